// Every state of the rider's animation graph drawn on one sheet, for a
// person to look over: the rider and bike posed in each state half-way
// through its clip, nine to a row in the graph's order (the list beside the
// picture names them). The test checks that each cell shows the rider.
// The sheet goes to $PARKLINE_POSE_SHEET, else the temporary folder, with
// the names listed beside it (.txt) and each cell in a folder of its name.
#include "RenderFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "content/rider/PlayerTemplate.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderAnimator.h"
#include "content/rider/RiderMaterials.h"
#include "platform/Animator.h"
#include "platform/AnimatorController.h"
#include "platform/Screenshot.h"

using namespace pl;
using rendertest::RenderTest;

namespace {

constexpr int kColumns = 9;

}  // namespace

TEST_F(RenderTest, EveryRiderStateOnOneSheet) {
    const Color background{0.55f, 0.68f, 0.80f, 1.0f};
    AddCamera({1.75f, 1.45f, 1.35f}, {0.0f, 0.95f, 0.05f}, background);
    AddSun({40.0f, -30.0f, 0.0f});
    GameObject* floor = AddBox("Floor", {0.0f, -0.05f, 0.0f}, {8.0f, 0.1f, 8.0f}, Unlit({0.42f, 0.42f, 0.45f, 1.0f}));
    ASSERT_NE(floor, nullptr);
    GameObject* model = parkline::BuildRiderModel(world, nullptr, parkline::SharedRiderMaterials());
    ASSERT_NE(model, nullptr);
    parkline::DressModel(model->transform(), parkline::DefaultItemNamesEnabled());
    Animator* anim = model->GetComponent<Animator>();
    std::shared_ptr<const AnimatorController> graph = parkline::RiderAnimatorController();
    ASSERT_TRUE(anim && graph);

    const auto& states = graph->states();
    const int rows = (static_cast<int>(states.size()) + kColumns - 1) / kColumns;
    Texture sheet("RiderPoseSheet", kW * kColumns, kH * rows);
    const char* env = std::getenv("PARKLINE_POSE_SHEET");
    const std::filesystem::path file =
        env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path() / "rider-pose-sheet.png";
    std::ofstream names(std::filesystem::path(file).replace_extension(".txt"));
    // Each cell on its own too, to look at one pose closely.
    const std::filesystem::path cells = std::filesystem::path(file).replace_extension("");
    std::filesystem::create_directories(cells);
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        anim->SetController(graph);  // no fade from the state before
        anim->SetFloat("Crouch", 1.0f);
        anim->Play(s.fullPathHash, 0.5f);
        Texture cell = Frame();
        int rider = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Color c = At(cell, x, y);
                rider += std::fabs(c.r - background.r) + std::fabs(c.g - background.g) + std::fabs(c.b - background.b) >
                                 0.15f &&
                             y < kH * 3 / 4;
                sheet.SetPixel(static_cast<int>(i % kColumns) * kW + x, static_cast<int>(i / kColumns) * kH + y, c);
            }
        EXPECT_GT(rider, kW * kH / 40) << s.name << ": the rider is not in the picture";
        SavePng(cell, cells / (s.name + ".png"));
        names << (i / kColumns + 1) << "," << (i % kColumns + 1) << " " << s.name << "\n";
    }
    EXPECT_TRUE(SavePng(sheet, file)) << file;
}
