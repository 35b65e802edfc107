#pragma once
// A headless game world for the main menu's tests: the run tests' world
// (physics, silent audio, the GUI on a recorder, the scene table) with a
// preference store in a folder of its own, so the progress backup file is
// real. Scene 0 is loaded as the game loads it; presses go through the
// recorder onto what the last GUI pass drew.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menu/MenuScript.h"
#include "platform/Application.h"
#include "run/RunWorld.h"
#include "save/PrefKeys.h"
#include "save/ProgressBackup.h"

namespace menutest {

class MenuWorld : public runtest::RunWorld {
public:
    std::filesystem::path dir;
    pl::Application app;

    MenuWorld() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("parkline-menu-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
               std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = pl::PrefsStore::Open(dir);
        world.SetPrefs(prefs.get());
        world.SetService<pl::Application>(&app);
    }
    ~MenuWorld() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Loads scene 0 and runs the two frames of the menu's start sequence.
    MenuScript& StartMenu() {
        world.LoadSceneNow(0);
        RunFrames(2);
        return Menu();
    }
    MenuScript& Menu() {
        pl::GameObject* cam = world.Find("Main Camera");
        EXPECT_NE(cam, nullptr);
        MenuScript* m = cam ? cam->GetComponent<MenuScript>() : nullptr;
        EXPECT_NE(m, nullptr);
        return *m;
    }

    // Presses the control drawn with `text` and runs the frames the press takes.
    bool Press(const std::string& text) {
        if (!recorder.Click(text))
            return false;
        RunFrames(2);
        return true;
    }
    const pl::GuiItem* Drawn(pl::GuiControlKind kind, const std::string& text) const {
        return recorder.Find(kind, text);
    }
    bool Enabled(const std::string& buttonText) const {
        const pl::GuiItem* b = recorder.Find(pl::GuiControlKind::Button, buttonText);
        EXPECT_NE(b, nullptr) << "no button " << buttonText;
        return b && b->enabled;
    }
    void SetScreen(float w, float h) { gui->SetScreenSize(w, h); }

    ProgressBackup Backup() { return ProgressBackup(*prefs, dir); }
};

}  // namespace menutest
