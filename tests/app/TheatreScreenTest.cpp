// The theatre screen run headless on its own stage, its controls drawn to
// the GUI recorder and pressed through it: every speed and camera, the keys,
// the HUD, the picture request, and a replay refused with its one line.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ReplayStateHash.h"
#include "app/TheatreScreen.h"
#include "app/TheatreStage.h"
#include "platform/Camera.h"
#include "platform/InputScript.h"
#include "platform/World.h"

namespace {

using namespace parkline;

constexpr float kDt = 1.0f / 60.0f;

ReplayData Fixture() {
    ReplayData replay;
    const auto file = std::filesystem::path(__FILE__).parent_path() / "fixtures" / "testpark-timed-ride.replay";
    EXPECT_TRUE(LoadReplay(file, replay).ok);
    replay.header.version = PARKLINE_VERSION;
    return replay;
}

// A theatre on the fixture ride, with its controls on a 1280 x 720 stage.
struct Theatre {
    TheatreScreen screen;
    std::unique_ptr<TheatreStage> stage;
    pl::InputScript keys;

    explicit Theatre(ReplayData replay) {
        screen.Open(std::move(replay), AppOptions{});
        stage = std::make_unique<TheatreStage>(screen, 1280.0f, 720.0f);
        stage->recorder().SetInner(&keys);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) stage->RunFrame(kDt);
    }
    bool Press(const std::string& text) {
        if (!stage->recorder().Click(text)) return false;
        Frames(2);
        return true;
    }
    // A key down on the next frame and up on the one after.
    void Tap(pl::KeyCode key) {
        const int at = stage->world().time().frameCount();
        keys.Add(at, pl::KeyEvent{key, true});
        keys.Add(at + 1, pl::KeyEvent{key, false});
        Frames(2);
    }
    const pl::GuiItem* Button(const std::string& text) const {
        return stage->recorder().Find(pl::GuiControlKind::Button, text);
    }
    pl::Transform& RunCamera() { return pl::Camera::main(screen.player().world())->gameObject().transform(); }
    pl::Transform& Rider() {
        return FindSceneObject(screen.player().world(), kRiderObjectName)->transform();
    }
};

TEST(TheatreScreen, EverySpeedButtonPlaysAtItsRate) {
    Theatre t(Fixture());
    ASSERT_TRUE(t.screen.open()) << t.screen.problem();
    const std::pair<const char*, float> speeds[] = {{"0.25x", 0.25f}, {"0.5x", 0.5f}, {"2x", 2.0f}, {"1x", 1.0f}};
    for (auto [text, speed] : speeds) {
        ASSERT_TRUE(t.Press(text)) << text;
        EXPECT_EQ(t.screen.speed(), speed);
        // The chosen speed is drawn inactive from the next pass on.
        const int before = t.screen.player().frame();
        t.Frames(40);
        EXPECT_NEAR(t.screen.player().frame() - before, 40 * speed, 1.0) << text;
        EXPECT_FALSE(t.Button(text)->enabled) << text;
    }
    // Pause stops the playback; Play goes on.
    ASSERT_TRUE(t.Press("Pause"));
    const int paused = t.screen.player().frame();
    t.Frames(20);
    EXPECT_EQ(t.screen.player().frame(), paused);
    EXPECT_NE(t.Button("Play"), nullptr);
    ASSERT_TRUE(t.Press("Play"));
    t.Frames(5);
    EXPECT_GT(t.screen.player().frame(), paused);
}

TEST(TheatreScreen, EachCameraLooksFromItsPlaceAndLeavesTheRunAsItWas) {
    Theatre watched(Fixture());
    Theatre plain(Fixture());
    ASSERT_TRUE(watched.screen.open());
    watched.Frames(120);
    plain.Frames(120);

    ASSERT_TRUE(watched.Press("First person"));
    EXPECT_EQ(watched.screen.camera(), TheatreCamera::FirstPerson);
    watched.Frames(1);
    const pl::Vector3 eye = watched.Rider().position() + watched.Rider().up() * 1.55f;
    EXPECT_LT((watched.RunCamera().position() - eye).magnitude(), 0.5f);

    ASSERT_TRUE(watched.Press("Tripod"));
    EXPECT_EQ(watched.screen.camera(), TheatreCamera::Tripod);
    const pl::Vector3 stand = watched.RunCamera().position();
    watched.Frames(90);
    // It stays put and turns to the rider.
    EXPECT_LT((watched.RunCamera().position() - stand).magnitude(), 1e-3f);
    const pl::Vector3 toRider = (watched.Rider().position() + pl::Vector3::up() - stand).normalized();
    EXPECT_GT(pl::Vector3::Dot(watched.RunCamera().forward(), toRider), 0.999f);

    ASSERT_TRUE(watched.Press("Free"));
    EXPECT_EQ(watched.screen.camera(), TheatreCamera::Free);
    watched.Frames(1);
    const pl::Vector3 freeFrom = watched.RunCamera().position();
    const pl::Vector3 ahead = watched.RunCamera().forward();
    // W moves it the way it looks, a drag across the picture turns it.
    const int at = watched.stage->world().time().frameCount();
    watched.keys.Add(at, pl::KeyEvent{pl::KeyCode::W, true});
    watched.keys.Add(at + 30, pl::KeyEvent{pl::KeyCode::W, false});
    watched.Frames(32);
    EXPECT_GT(pl::Vector3::Dot(watched.RunCamera().position() - freeFrom, ahead), 2.0f);
    watched.stage->recorder().Drag({300.0f, 200.0f}, {600.0f, 200.0f}, 10);
    watched.Frames(13);
    EXPECT_LT(pl::Vector3::Dot(watched.RunCamera().forward(), ahead), 0.9f);

    ASSERT_TRUE(watched.Press("Chase"));
    watched.Frames(1);
    EXPECT_EQ(watched.screen.camera(), TheatreCamera::Chase);

    // Whatever the cameras did, the run rode on exactly as without them.
    plain.Frames(watched.screen.player().frame() - plain.screen.player().frame());
    ASSERT_EQ(plain.screen.player().frame(), watched.screen.player().frame());
    EXPECT_EQ(StateHash(plain.screen.player().world()), StateHash(watched.screen.player().world()));
}

TEST(TheatreScreen, KeysHudAndPicture) {
    Theatre t(Fixture());
    ASSERT_TRUE(t.screen.open());
    t.Tap(pl::KeyCode::Space);
    EXPECT_FALSE(t.screen.playing());
    const int at = t.screen.player().frame();
    t.Tap(pl::KeyCode::RightArrow);
    EXPECT_EQ(t.screen.player().frame(), at + 300);
    t.Tap(pl::KeyCode::LeftArrow);
    EXPECT_EQ(t.screen.player().frame(), at);
    const std::pair<pl::KeyCode, float> speeds[] = {{pl::KeyCode::Alpha1, 0.25f},
                                                    {pl::KeyCode::Alpha2, 0.5f},
                                                    {pl::KeyCode::Alpha4, 2.0f},
                                                    {pl::KeyCode::Alpha3, 1.0f}};
    for (auto [key, speed] : speeds) {
        t.Tap(key);
        EXPECT_EQ(t.screen.speed(), speed);
    }
    const TheatreCamera order[] = {TheatreCamera::FirstPerson, TheatreCamera::Free, TheatreCamera::Tripod,
                                   TheatreCamera::Chase};
    for (TheatreCamera c : order) {
        t.Tap(pl::KeyCode::C);
        EXPECT_EQ(t.screen.camera(), c);
    }

    // The run's HUD (its clock) is shown over the picture until hidden.
    t.Tap(pl::KeyCode::Space);
    t.Frames(3);
    EXPECT_FALSE(t.screen.hud().empty());
    EXPECT_NE(t.Button("Hide HUD"), nullptr);
    t.Tap(pl::KeyCode::H);
    EXPECT_TRUE(t.screen.hudHidden());
    ASSERT_TRUE(t.Press("Show HUD"));
    EXPECT_FALSE(t.screen.hudHidden());

    // A picture is asked for by P and the button; where it went is said in one line.
    t.Tap(pl::KeyCode::P);
    EXPECT_TRUE(t.screen.TakePictureRequest());
    EXPECT_FALSE(t.screen.TakePictureRequest());
    ASSERT_TRUE(t.Press("Save Picture"));
    EXPECT_TRUE(t.screen.TakePictureRequest());
    t.screen.NotePicture(std::filesystem::path("screenshots") / "screenshot-1.png");
    t.Frames(1);
    EXPECT_NE(t.stage->recorder().Find(pl::GuiControlKind::Label,
                                       "Picture saved to " + (std::filesystem::path("screenshots") /
                                                              "screenshot-1.png").string()),
              nullptr);

    EXPECT_FALSE(t.screen.closeRequested());
    ASSERT_TRUE(t.Press("Back"));
    EXPECT_TRUE(t.screen.closeRequested());
}

TEST(TheatreScreen, TheKeyboardFocusWorksTheButtons) {
    Theatre t(Fixture());
    ASSERT_TRUE(t.screen.open());
    const auto focused = [&t]() -> std::string {
        for (const pl::GuiItem& item : t.stage->recorder().items())
            if (item.focused) return item.text;
        return "";
    };
    for (int i = 0; i < 30 && focused() != "2x"; ++i) t.Tap(pl::KeyCode::Tab);
    ASSERT_EQ(focused(), "2x");
    // With the focus shown, Space presses the focused button instead of pausing.
    t.Tap(pl::KeyCode::Space);
    t.Frames(1);
    EXPECT_EQ(t.screen.speed(), 2.0f);
    EXPECT_TRUE(t.screen.playing());
    for (int i = 0; i < 30 && focused() != "Pause"; ++i) t.Tap(pl::KeyCode::Tab);
    ASSERT_EQ(focused(), "Pause");
    t.Tap(pl::KeyCode::Return);
    EXPECT_FALSE(t.screen.playing());
}

TEST(TheatreScreen, TheSeekBarLandsWhereItIsDragged) {
    Theatre t(Fixture());
    ASSERT_TRUE(t.screen.open());
    t.Tap(pl::KeyCode::Space);  // paused, so the frame stays where the bar put it
    const pl::GuiItem* bar = t.stage->recorder().FindAll(pl::GuiControlKind::HorizontalSlider).at(0);
    const pl::Rect r = bar->rect;
    t.stage->recorder().ClickAt({r.x + 0.5f * r.width, r.y + 0.5f * r.height});
    t.Frames(3);
    const int frames = t.screen.player().frames();
    EXPECT_NEAR(t.screen.player().frame(), frames / 2, frames / 20);
    // Back to a quarter: re-simulated, it lands on the state playing through reaches.
    t.stage->recorder().ClickAt({r.x + 0.25f * r.width, r.y + 0.5f * r.height});
    t.Frames(3);
    const int back = t.screen.player().frame();
    EXPECT_NEAR(back, frames / 4, frames / 20);
    TheatrePlayer through;
    std::string why;
    ASSERT_TRUE(through.Open(Fixture(), {}, &why)) << why;
    while (through.frame() < back) ASSERT_TRUE(through.Step());
    EXPECT_EQ(StateHash(through.world()), StateHash(t.screen.player().world()));
}

TEST(TheatreScreen, AReplayItCannotShowIsRefusedWithItsLine) {
    ReplayData other = Fixture();
    other.header.version = "0.0.9";
    Theatre t(std::move(other));
    EXPECT_FALSE(t.screen.open());
    const std::string line =
        "This replay was recorded by version 0.0.9 of the game, this is " PARKLINE_VERSION ": it cannot be shown.";
    EXPECT_EQ(t.screen.problem(), line);
    EXPECT_NE(t.stage->recorder().Find(pl::GuiControlKind::Label, line), nullptr);
    // Nothing plays; only the way back is offered.
    EXPECT_EQ(t.Button("Play"), nullptr);
    EXPECT_EQ(t.Button("Pause"), nullptr);
    ASSERT_TRUE(t.Press("Back"));
    EXPECT_TRUE(t.screen.closeRequested());
}

}  // namespace
