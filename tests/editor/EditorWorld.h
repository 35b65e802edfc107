#pragma once
// A headless world with the park editor on its camera, as the development
// scene puts it there: physics, the GUI on a recorder, an in-memory store.
// Pointer scripts are played in input pixels (from the bottom-left) on a
// 1280 x 720 screen; presses on drawn controls go through the recorder.
#include <gtest/gtest.h>

#include "content/editor/ParkEditorScene.h"
#include "editor/CreateCostumMapScript.h"
#include "editor/ParkRecord.h"
#include "platform/GuiRecorder.h"
#include "run/RunWorld.h"

namespace editortest {

inline constexpr float kW = 1280.0f, kH = 720.0f;

class EditorWorld : public runtest::RunWorld {
public:
    CreateCostumMapScript* editor = nullptr;
    using runtest::RunWorld::Tap;

    // The editor scene, started: the park list is drawn.
    CreateCostumMapScript& Open() {
        world.LoadSceneNow(parkline::kParkEditorScene);
        pl::GameObject* cam = world.Find("Main Camera");
        EXPECT_NE(cam, nullptr);
        editor = cam ? cam->GetComponent<CreateCostumMapScript>() : nullptr;
        EXPECT_NE(editor, nullptr);
        RunFrames(2);
        return *editor;
    }
    // A new park on the editing screen, its content spawned.
    CreateCostumMapScript& OpenNewPark() {
        Open();
        editor->NewPark();
        RunFrames(2);
        return *editor;
    }

    pl::Transform& Camera() { return editor->transform(); }

    // Pointer events on the next frames (bottom-left pixels).
    void PointerDown(pl::Vector2 at) {
        input.Add(frame(), pl::PointerEvent{pl::PointerEvent::Kind::Down, at});
    }
    void PointerMove(pl::Vector2 at) {
        input.Add(frame(), pl::PointerEvent{pl::PointerEvent::Kind::Move, at});
    }
    void PointerUp(pl::Vector2 at) { input.Add(frame(), pl::PointerEvent{pl::PointerEvent::Kind::Up, at}); }
    // Down at `from`, `steps` moves of one frame each to `to`, up there.
    void DragPointer(pl::Vector2 from, pl::Vector2 to, int steps) {
        PointerDown(from);
        RunFrames(1);
        for (int i = 1; i <= steps; ++i) {
            PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            RunFrames(1);
        }
        PointerUp(to);
        RunFrames(1);
    }
    void Tap(pl::Vector2 at) {
        PointerDown(at);
        RunFrames(1);
        PointerUp(at);
        RunFrames(1);
    }
    // A press on the control drawn with that text, played out.
    bool Press(std::string_view text) {
        if (!recorder.Click(text))
            return false;
        RunFrames(3);
        return true;
    }
    bool PressPicture(const pl::TexturePtr& picture) {
        const pl::GuiItem* item = recorder.FindTexture(picture->name);
        if (!item)
            return false;
        recorder.Click(item->visibleRect);
        RunFrames(3);
        return true;
    }
    const pl::GuiItem* Drawn(pl::GuiControlKind kind, std::string_view text) {
        return recorder.Find(kind, text);
    }

    // Parks written straight into the store, as if saved earlier.
    void StoreParks(int n) {
        for (int i = 0; i < n; ++i) {
            ParkRecord r;
            r.Park = 1 + i % 3;
            r.Sur = 1 + i % 4;
            r.RampMat = i % 3;
            r.Kinds = {i % 5};
            r.Positions = {pl::Vector3{300.0f + static_cast<float>(i), 0.1f, 300.0f}};
            r.EulerAngles = {pl::Vector3{270.0f, 45.0f * static_cast<float>(i), 0.0f}};
            WriteParkRecord(*prefs, i, r);
        }
    }
};

}  // namespace editortest
