#pragma once
// A development scene that puts the park editor on a camera as the main
// menu will ("Main Camera" with CreateCostumMapScript enabled), so parks can
// be built, saved and played before the menu exists. A small stand-in for
// the menu (DevMenuPort) takes the editor's reports: when the editor closes
// it offers "Custom Maps" to open it again, and "Play park" launches the
// run of the custom park scene as the menu's "Play Map" would.
#include "editor/MenuPort.h"
#include "platform/Behaviour.h"
#include "platform/World.h"

namespace parkline {

inline constexpr int kParkEditorScene = 120;

void BuildParkEditorScene(pl::World& world);

// The custom park scene's bare base: "SpawnPos" and "Directional light".
// Registered by the editor scene only while no scene 11 is registered.
void BuildBareCustomParkScene(pl::World& world);

class DevMenuPort : public pl::Behaviour, public MenuPort {
    PL_COMPONENT(DevMenuPort)
public:
    bool menuShown = false;
    void ShowMenuAgain() override;
    void LoadMap(int scene) override;
    void OnGUI() override;
};

}  // namespace parkline
