// The how-to page names the riding controls in force: its marked cells are
// filled from the table, the rest of the page is left as it is.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/DataFolder.h"
#include "content/menu/HowToPage.h"

// Runs FillHowToPage on short fragments, with no file involved. Jump is moved to J and to the
// pad's X button first, so a cell that keeps its old text fails.
TEST(HowToPage, MarkedCellsNameTheControlsInForce) {
    rider::RideBindings b = rider::DefaultRideBindings();
    rider::BindKey(b, rider::RideAction::Jump, pl::KeyCode::J);
    rider::BindPad(b, rider::RideAction::Jump,
                   {rider::PadControl::Kind::Button, static_cast<int>(pl::PadButton::X), 0});
    struct Case {
        const char* page;
        const char* filled;
    };
    // The rows are, in order: a key cell, a pad cell, a list of two actions, a name that is no
    // action, a span without a mark, and a span that is never closed. In a list, commas part the
    // actions and a slash parts one action's keys, so "Pedal,Brake" becomes "Up / W, Down / S".
    // The unknown name empties its cell, and the last two rows come back unchanged.
    const Case cases[] = {
        {R"(<td><span data-keys="Jump">hold Space</span></td>)",
         R"(<td><span data-keys="Jump">J</span></td>)"},
        {R"(<span data-pads="Jump">A</span>)", R"(<span data-pads="Jump">X</span>)"},
        {R"(<span data-keys="Pedal,Brake">x</span>)",
         R"(<span data-keys="Pedal,Brake">Up / W, Down / S</span>)"},
        {R"(<span data-keys="Nobody">x</span>)", R"(<span data-keys="Nobody"></span>)"},
        {R"(<span class="a">kept</span>)", R"(<span class="a">kept</span>)"},
        {R"(<span data-keys="Jump">cut off)", R"(<span data-keys="Jump">cut off)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parkline::FillHowToPage(c.page, b), c.filled) << c.page;
}

TEST(HowToPage, TheShippedPageIsWrittenForThePlayerAndOpened) {
    const std::filesystem::path shipped = parkline::GameDataFolder() / "menu" / "howto.html";
    std::ifstream in(shipped);
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_NE(text.str().find("data-keys=\"Jump\""), std::string::npos) << "the riding table is marked";

    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("parkline-howto-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    rider::RideBindings b = rider::DefaultRideBindings();
    // The page written below has to show this key in its SlowMotion cell, which ties the copy to
    // the bindings handed in.
    rider::BindKey(b, rider::RideAction::SlowMotion, pl::KeyCode::F2);
    const std::string link = parkline::HowToPageFor("file://" + shipped.string(), b, dir);
    // The link leads to the filled copy in dir, which keeps the shipped file's name.
    EXPECT_EQ(link, "file://" + (dir / "howto.html").string());
    std::ifstream written(dir / "howto.html");
    std::stringstream page;
    page << written.rdbuf();
    EXPECT_NE(page.str().find(R"(<span data-keys="SlowMotion">F2</span>)"), std::string::npos);
    // Without a folder, or for a link that is no file, the shipped link.
    EXPECT_EQ(parkline::HowToPageFor("file://" + shipped.string(), b, {}), "file://" + shipped.string());
    EXPECT_EQ(parkline::HowToPageFor("https://example.org/a", b, dir), "https://example.org/a");
    EXPECT_EQ(parkline::HowToPageFor("file:///no/such/page.html", b, dir), "file:///no/such/page.html");
    std::filesystem::remove_all(dir);
}
