// What the menu scene is built with: its texts, its lists and its pictures.
#include <gtest/gtest.h>

#include <set>

#include "camera/SmoothFollow.h"
#include "content/menu/MenuPictures.h"
#include "content/menu/MenuScene.h"
#include "content/menu/MenuTexts.h"
#include "editor/CreateCostumMapScript.h"
#include "menu/MenuWorld.h"

namespace {

TEST(MenuContent, TheShippedTextsHaveThreeModesTwentyTipsAndSixSkills) {
    const parkline::MenuTexts& t = parkline::SharedMenuTexts();
    ASSERT_EQ(t.gameModeTitles.size(), 3u);
    EXPECT_EQ(t.gameModeTitles[1], "S-K-A-T-E");
    ASSERT_EQ(t.gameModeText.size(), 3u);
    EXPECT_GE(t.tips.size(), 20u);
    EXPECT_EQ(std::set<std::string>(t.tips.begin(), t.tips.end()).size(), t.tips.size()) << "a tip twice";
    for (const auto& name : t.skillNames)
        EXPECT_FALSE(name.empty());
    for (const std::string* link : {&t.howToLink, &t.privacyLink, &t.ratingLink}) {
        ASSERT_EQ(link->rfind("file://", 0), 0u) << *link;
        EXPECT_TRUE(std::filesystem::exists(link->substr(7))) << *link;
    }
}

TEST(MenuContent, BrokenTextsAreRefusedWithAReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    for (
        Case c :
        {Case{"[1, 2]", "not a JSON object"}, Case{"{", "not a JSON object"},
         Case{
             R"({"gameModeTitles":["a"],"gameModeText":["a"],"tips":["t"],"skillNames":["1","2","3","4","5","6"]})",
             "three game mode titles"},
         Case{
             R"({"gameModeTitles":["a","b","c"],"gameModeText":["a","b","c"],"tips":[],"skillNames":["1","2","3","4","5","6"]})",
             "at least one tip"},
         Case{
             R"({"gameModeTitles":["a","b","c"],"gameModeText":["a","b","c"],"tips":["t"],"skillNames":["1"]})",
             "six names"},
         Case{R"({"gameModeTitles":["a","b",3],"gameModeText":["a","b","c"],"tips":["t"],"skillNames":[]})",
              "every entry must be a text"},
         Case{"[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]", "nested too deeply"}}) {
        parkline::MenuTexts out;
        std::string error;
        EXPECT_FALSE(parkline::ParseMenuTexts(c.text, "/pages", out, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(MenuContent, TrickListsComeFromTheTrickPage) {
    const std::string page =
        "# T\n## Trick inputs\n\n| Input | Keys | Pad | Trick | Kind | Points |\n|---|---|---|---|---|---|\n"
        "| 1 | 1 | up | X-Up | grab | 120 |\n| 9 | Left Shift + 1 | special 1, up | Lookback | grab | 180 "
        "|\n\n"
        "Text after.\n## Manuals\n| Kind | Keys / button | Riding forward | Riding fakie | Points "
        "|\n|-|-|-|-|-|\n"
        "| 1 | Q, lower half | Manual | Fakie Manual | 120 / 180 |\n"
        "## Grind poses\n| Pose | When | Grind | Points |\n|-|-|-|-|\n| 1 | straight on | Double Peg | 120 "
        "|\n";
    const parkline::TrickListLines lines = parkline::TrickListLinesFrom(page);
    EXPECT_EQ(lines.tricks, (std::vector<std::string>{"X-Up   1   120", "Lookback   Left Shift + 1   180"}));
    EXPECT_EQ(lines.grinds, (std::vector<std::string>{"Manual / Fakie Manual   Q   120 / 180",
                                                      "Double Peg   straight on   120"}));
    EXPECT_TRUE(parkline::MarkdownTable(page, "No such heading").empty());

    const parkline::TrickListLines& shipped = parkline::SharedTrickListLines();
    EXPECT_EQ(shipped.tricks.size(), 24u);
    EXPECT_GE(shipped.grinds.size(), 16u);
}

TEST(MenuContent, PicturesAreLargeEnoughForBigScreensAndMapCoversLeaveTheLowerThirdClear) {
    const parkline::MenuPictures& p = parkline::SharedMenuPictures();
    for (int k = 1; k <= 6; ++k) {
        ASSERT_TRUE(p.rightMenu[static_cast<size_t>(k)]);
        EXPECT_GE(p.rightMenu[static_cast<size_t>(k)]->width(), 180);  // 0.125 h at 1440 lines
    }
    for (const auto& cover : {p.mapLocked, p.mapComingSoon, p.mapPlaceholder}) {
        ASSERT_TRUE(cover);
        EXPECT_EQ(cover->width(), cover->height());
        EXPECT_GE(cover->width(), 700);
        EXPECT_GT(cover->GetPixel(cover->width() / 2, cover->height() / 3).a, 0.0f);
        EXPECT_EQ(cover->GetPixel(cover->width() / 2, cover->height() * 9 / 10).a, 0.0f);
    }
    EXPECT_EQ(p.fiveStars->width(), 5 * p.fiveStars->height());
}

TEST(MenuContent, TheMenuSceneCarriesItsCameraControllerChaseCameraAndModel) {
    menutest::MenuWorld game;
    game.world.LoadSceneNow(0);
    pl::GameObject* cam = game.world.FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->name, "Main Camera");
    MenuScript* menu = cam->GetComponent<MenuScript>();
    ASSERT_NE(menu, nullptr);
    auto* follow = cam->GetComponent<SmoothFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_FALSE(follow->enabled);
    EXPECT_TRUE(menu->MenuToMapPfb);
    EXPECT_TRUE(menu->click && menu->click->clip);
    ASSERT_TRUE(menu->CustomMapController) << "the park editor shares the camera";
    EXPECT_EQ(menu->CustomMapController.get(), cam->GetComponent<CreateCostumMapScript>());
    EXPECT_FALSE(menu->CustomMapController->enabled);
    for (const auto& picture : menu->MapTextures)
        EXPECT_TRUE(picture);
    ASSERT_NE(game.world.Find(parkline::kMenuModelName), nullptr);
    EXPECT_NE(game.world.Find("Directional light"), nullptr);
}

}  // namespace
