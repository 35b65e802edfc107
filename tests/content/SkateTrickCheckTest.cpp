// The rule that refuses S-K-A-T-E tricks no line of trick labels can write,
// the loader that applies it, and every shipped map held to it.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/TrickTable.h"
#include "content/maps/MapLoader.h"
#include "content/maps/SkateTrickCheck.h"
#include "content/maps/TestPark.h"
#include "platform/World.h"

namespace {

// The table is loaded once, on the first call, and the statics keep it alive for the rest of the
// run, so the returned reference stays good. A failed load is reported on each call, and the empty
// table stands in for it so that callers never dereference a table that is not there.
const parkline::TrickTable& Table() {
    static const parkline::TrickTableLoadResult loaded = parkline::LoadCheckedTrickTable();
    EXPECT_TRUE(loaded.ok()) << loaded.error;
    static const parkline::TrickTable empty;
    return loaded.ok() ? *loaded.table : empty;
}

TEST(SkateTrickCheck, LabelsTheRiderCanWrite) {
    const char* good[] = {
        "Tailwhip",
        "X-Up",
        "Double Peg",       // a grind whose name starts like a repeat word
        "Double Tailwhip",  // repeated
        "Quadruple Tailwhip",
        "180 Tailwhip",
        "360 Double Flip X-Up",
        "Flip Can Can to Double Can Can",
        "Tabletop to Superman",
        "Icepick to Manual",  // a manual may end a label
        "Nose Manual",
        "Fakie Wallride",
        "540 Bike Flip",
    };
    // An empty answer means the label can be written; any other text is the reason it cannot.
    for (const char* label : good)
        EXPECT_EQ(parkline::WhyNoLabelReads(Table(), label), "") << label;
}

TEST(SkateTrickCheck, LabelsNoLineCanWriteSayWhy) {
    struct Case {
        const char* label;
        const char* why;
    };
    // The reasons are compared word for word, so rewording a message means editing this list. 270
    // is one and a half half turns, and 0 is refused too although it divides evenly. "Tailwhip to
    // " leaves an empty name behind the join, which is why its reason quotes nothing.
    const Case bad[] = {
        {"Tailwip", "\"Tailwip\" names no trick"},
        {"tailwhip", "\"tailwhip\" names no trick"},
        {"Double X-Up", "\"X-Up\" is never repeated, so nothing reads \"Double X-Up\""},
        {"270 Tailwhip", "a spin of \"270\" is not a whole number of half turns"},
        {"0 Tailwhip", "a spin of \"0\" is not a whole number of half turns"},
        {"Manual to Double Peg", "a manual's label is never extended, so nothing follows \"Manual\""},
        {"Tailwhip to ", "\"\" names no trick"},
        {"Flip ", "no trick after the spin and flips"},
        {"Triple Flip Tailwhip", "\"Triple Flip Tailwhip\" names no trick"},
        {"Salto", "\"Salto\" names no trick"},
        {"Tailwhip and Barspin", "\"Tailwhip and Barspin\" names no trick"},
        {"0", "\"0\" names no trick"},  // an alias entry's index, not a name
    };
    for (const Case& c : bad)
        EXPECT_EQ(parkline::WhyNoLabelReads(Table(), c.label), c.why) << c.label;
}

TEST(SkateTrickCheck, EveryMapInTheMapsFolderAsksOnlyForWritableTricks) {
    // The folder is taken from the test park's own path, so a map added beside it is checked
    // without touching this test.
    const std::filesystem::path folder = parkline::MapFilePath(parkline::kTestParkFile).parent_path();
    int maps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json")
            continue;
        ++maps;
        SCOPED_TRACE(entry.path().filename().string());
        const parkline::MapParseResult parsed = parkline::ReadMapFile(entry.path());
        // Stops here on a file that does not parse, because the next line dereferences the map.
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        for (const std::string& fault : parkline::ImpossibleSkateTricks(*parsed.map, Table()))
            ADD_FAILURE() << entry.path().filename().string() << ": " << fault;
    }
    // Without this, an empty folder would pass with nothing checked.
    EXPECT_GE(maps, 1);
}

TEST(SkateTrickCheck, TheLoaderRefusesAMapWithAnImpossibleTrick) {
    // The process id keeps two runs at the same time from writing over each other's map.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("parkline-skate-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "yard.json";
    // Each spot gets the same five tricks except for the second, so a fault reported as trick 2
    // comes from the argument.
    const auto spot = [](const char* name, const char* second) {
        return std::string(R"({ "name": ")") + name +
               R"(", "position": [0, 1, 0], "tricks": [["Tailwhip"], [")" + second +
               R"("], ["X-Up"], ["Barspin"], ["Manual", "", "Double Peg"]] })";
    };
    {
        // The stream lives in its own block so that it is closed, and the file written out, before
        // LoadMap reads it.
        std::ofstream out(file);
        out << R"({ "format": 1, "spawn": { "position": [0, 1, 0] },
                   "pieces": [ { "kind": "ground", "position": [0, 0, 0] } ],
                   "skate": { "spots": [ )"
            << spot("A", "X-Up") << ", " << spot("B", "Feble") << ", " << spot("C", "Double Barspin") << ", "
            << spot("D", "Smith") << " ] } }";
    }
    pl::World world;
    const parkline::MapBuildResult built = parkline::LoadMap(world, file);
    EXPECT_FALSE(built.ok);
    // The message counts spots from 0 and tricks from 1: A is spots[0], so B is spots[1], and
    // "Feble" is the second entry of its list.
    EXPECT_EQ(
        built.error,
        "yard.json: skate.spots[1] (B), trick 2: \"Feble\" is no trick label: \"Feble\" names no trick");
    EXPECT_EQ(world.Find("SpawnPos"), nullptr) << "nothing is built";
    // The checks above do not end the test when they fail, so the folder is still removed.
    std::filesystem::remove_all(dir);
}

}  // namespace
