// The map format: what a good document builds, and how every kind of bad
// document is refused with one log line naming the file, the JSON path and
// the fault, leaving the scene empty.
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MapTestSupport.h"
#include "content/maps/MapDocument.h"
#include "content/maps/RampMaterials.h"
#include "platform/Light.h"
#include "platform/RenderSettings.h"
#include "rider/CopingScript.h"
#include "rider/SlideObjScript.h"

namespace {

using map_test::MapWorld;
using parkline::MapParseResult;
using parkline::ParseMapDocument;

// A document with one piece, whose JSON text is `piece`.
std::string WithPiece(const std::string& piece) {
    // The text goes between the brackets as it stands, so a comma-separated run of objects makes
    // several pieces. TooManyPiecesIsAFault relies on that.
    return R"({ "format": 1, "spawn": { "position": [0, 1, 0] }, "pieces": [ )" + piece + " ] }";
}
// `extra` is one or more members written as "key": value, without a leading comma. The required
// members are already there and valid, so a fault reported for the result comes from `extra`.
std::string WithTop(const std::string& extra) {
    return R"({ "format": 1, "spawn": { "position": [0, 1, 0] }, "pieces": [], )" + extra + " }";
}
// Puts `depth` arrays inside one another under a key that starts with an underscore. Such keys are
// otherwise accepted as comments, so the depth is the only thing left to refuse. Nested(40) makes
// 41 levels with the outer object, well past the limit of 24.
std::string Nested(int depth) {
    return R"({ "format": 1, "spawn": { "position": [0, 1, 0] }, "pieces": [], "_deep": )" +
           std::string(depth, '[') + std::string(depth, ']') + " }";
}
// Only the first spot takes the caller's tricks; the other three are valid. The count of four is
// therefore right, and a fault has to be reported under skate.spots[0].
std::string FourSpots(const std::string& firstTricks) {
    std::string spots;
    for (int i = 0; i < 4; ++i) {
        spots += std::string(i ? ", " : "") + R"({ "position": [0, 1, 0], "tricks": )" +
                 (i == 0 ? firstTricks : R"([["A"], ["B"], ["C"], ["D"], ["E"]])") + " }";
    }
    return WithTop(R"("skate": { "spots": [ )" + spots + " ] }");
}

// One refused document. `what` labels the row when a check fails, and `text` is handed to both the
// parser and the builder.
struct Broken {
    const char* what;
    std::string text;
    std::string line;  // the whole log line after "test.json: "
};

// The rows on proportions use values that pass the plain range check, so that the rule between two
// parameters is what refuses them. A kicker of length 1 may be 0.95 high and asks for 2; a quarter
// pipe of radius 2 may be 2 + 1 = 3 high and asks for 4; a hubba of length 1 rising from 0.3 may
// reach 1.3 and asks for 2. 1e300 is still a double and fails the range, while 1e400 is not and
// fails as JSON. Long values are quoted cut short: the opening quote, 39 characters, then three
// dots.
const Broken kBroken[] = {
    {"not JSON", "{ \"format\": 1, ", "not valid JSON"},
    {"an array at the top", "[1, 2]", "expected an object, found [1,2]"},
    {"no format", R"({ "spawn": { "position": [0, 1, 0] }, "pieces": [] })", "missing \"format\""},
    {"a later format", R"({ "format": 2, "spawn": { "position": [0, 1, 0] }, "pieces": [] })",
     "format: 2 is not 1"},
    {"no spawn", R"({ "format": 1, "pieces": [] })", "missing \"spawn\""},
    {"no pieces", R"({ "format": 1, "spawn": { "position": [0, 1, 0] } })", "missing \"pieces\""},
    {"unknown key at the top", WithTop(R"("pices": [])"), "unknown key \"pices\""},
    {"a key written twice",
     R"({ "format": 1, "format": 1, "spawn": { "position": [0, 1, 0] }, "pieces": [] })",
     "key \"format\" written twice"},
    {"hostile nesting", Nested(40), "nested deeper than 24 levels"},
    {"spawn without a position", R"({ "format": 1, "spawn": { "euler": [0, 0, 0] }, "pieces": [] })",
     "spawn: missing \"position\""},
    {"pieces not a list", R"({ "format": 1, "spawn": { "position": [0, 1, 0] }, "pieces": {} })",
     "pieces: expected an array, found {}"},
    {"a piece that is a number", WithPiece("5"), "pieces[0]: expected an object, found 5"},
    {"unknown kind", WithPiece(R"({ "kind": "halfpipe", "position": [0, 0, 0] })"),
     "pieces[0].kind: unknown piece kind \"halfpipe\""},
    {"kind not text", WithPiece(R"({ "kind": 3, "position": [0, 0, 0] })"),
     "pieces[0].kind: unknown piece kind 3"},
    {"piece without a position", WithPiece(R"({ "kind": "bank" })"), "pieces[0]: missing \"position\""},
    {"position of two numbers", WithPiece(R"({ "kind": "bank", "position": [0, 0] })"),
     "pieces[0].position: expected [x, y, z], found [0,0]"},
    {"position far away", WithPiece(R"({ "kind": "bank", "position": [1e6, 0, 0] })"),
     "pieces[0].position[0]: 1000000.0 is outside -10000 .. 10000"},
    {"a number too large for a float", WithPiece(R"({ "kind": "bank", "position": [0, 1e300, 0] })"),
     "pieces[0].position[1]: 1e+300 is outside -10000 .. 10000"},
    {"a number beyond any double", WithPiece(R"({ "kind": "bank", "position": [0, 1e400, 0] })"),
     "not valid JSON"},
    {"text for a number", WithPiece(R"({ "kind": "bank", "position": [0, "up", 0] })"),
     "pieces[0].position[1]: expected a number, found \"up\""},
    {"euler beyond a turn", WithPiece(R"({ "kind": "bank", "position": [0, 0, 0], "euler": [0, 400, 0] })"),
     "pieces[0].euler[1]: 400 is outside -360 .. 360"},
    {"layer out of range", WithPiece(R"({ "kind": "bank", "position": [0, 0, 0], "layer": 32 })"),
     "pieces[0].layer: 32 is outside 0 .. 31"},
    {"layer not whole", WithPiece(R"({ "kind": "bank", "position": [0, 0, 0], "layer": 1.5 })"),
     "pieces[0].layer: expected a whole number, found 1.5"},
    {"a name with a slash", WithPiece(R"({ "kind": "bank", "name": "a/b", "position": [0, 0, 0] })"),
     "pieces[0].name: \"/\" separates child paths and cannot be part of a name"},
    {"a reserved name", WithPiece(R"({ "kind": "bank", "name": "SpawnPos", "position": [0, 0, 0] })"),
     "pieces[0].name: \"SpawnPos\" is the name of an object the loader makes itself"},
    {"a name too long",
     WithPiece(R"({ "kind": "bank", "name": ")" + std::string(65, 'n') + R"(", "position": [0, 0, 0] })"),
     "pieces[0].name: expected non-empty text of at most 64 printable characters, found "
     "\"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn..."},
    {"a control character in a tag",
     WithPiece(R"({ "kind": "bank", "tag": "a\u0001", "position": [0, 0, 0] })"),
     "pieces[0].tag: expected non-empty text of at most 64 printable characters, found \"a\\u0001\""},
    {"unknown piece key", WithPiece(R"({ "kind": "bank", "position": [0, 0, 0], "colour": 1 })"),
     "pieces[0]: unknown key \"colour\""},
    {"params not an object", WithPiece(R"({ "kind": "bank", "position": [0, 0, 0], "params": [1] })"),
     "pieces[0].params: expected an object, found [1]"},
    {"unknown parameter",
     WithPiece(R"({ "kind": "kicker", "position": [0, 0, 0], "params": { "hieght": 1 } })"),
     "pieces[0].params: unknown key \"hieght\""},
    {"a parameter of another kind",
     WithPiece(R"({ "kind": "bank", "position": [0, 0, 0], "params": { "radius": 2 } })"),
     "pieces[0].params: unknown key \"radius\""},
    {"parameter out of range",
     WithPiece(R"({ "kind": "kicker", "position": [0, 0, 0], "params": { "height": 9 } })"),
     "pieces[0].params.height: 9 is outside 0.2 .. 2.5"},
    {"kicker steeper than its length allows",
     WithPiece(R"({ "kind": "kicker", "position": [0, 0, 0], "params": { "height": 2, "length": 1 } })"),
     "pieces[0].params.height: 2 is more than 0.95 x length (0.95)"},
    {"quarter pipe taller than its radius allows",
     WithPiece(R"({ "kind": "quarterPipe", "position": [0, 0, 0], "params": { "height": 4, "radius": 2 } })"),
     "pieces[0].params.height: 4 is more than radius + 1 (3)"},
    {"segments not whole",
     WithPiece(R"({ "kind": "kicker", "position": [0, 0, 0], "params": { "segments": 2.5 } })"),
     "pieces[0].params.segments: expected a whole number, found 2.5"},
    {"a flag that is not a flag",
     WithPiece(R"({ "kind": "quarterPipe", "position": [0, 0, 0], "params": { "coping": 1 } })"),
     "pieces[0].params.coping: expected true or false, found 1"},
    {"unknown rail shape",
     WithPiece(R"({ "kind": "rail", "position": [0, 0, 0], "params": { "shape": "oval" } })"),
     "pieces[0].params.shape: expected one of \"round\", \"square\", found \"oval\""},
    {"rail rising steeper than it is long",
     WithPiece(R"({ "kind": "rail", "position": [0, 0, 0], "params": { "length": 2, "rise": 1.5 } })"),
     "pieces[0].params.rise: 1.5 is more than half the length (1) either way"},
    {"weightless box", WithPiece(R"({ "kind": "looseBox", "position": [0, 0, 0], "params": { "mass": 0 } })"),
     "pieces[0].params.mass: 0 is outside 0.1 .. 1000"},
    {"colour channel above one",
     WithPiece(R"({ "kind": "looseBox", "position": [0, 0, 0], "params": { "color": [1, 2, 0] } })"),
     "pieces[0].params.color[1]: 2 is outside 0 .. 1"},
    {"volume of no size",
     WithPiece(R"({ "kind": "respawnVolume", "position": [0, 0, 0], "params": { "size": [0, 1, 1] } })"),
     "pieces[0].params.size[0]: 0 is outside 0.1 .. 5000"},
    {"a tilted quarter pipe",
     WithPiece(R"({ "kind": "quarterPipe", "position": [0, 0, 0], "euler": [10, 0, 0] })"),
     "pieces[0].euler: a piece with copings turns about y only (a coping's up axis is world up)"},
    {"more coping entries than copings",
     WithPiece(R"({ "kind": "quarterPipe", "position": [0, 0, 0], "copings": [{}, {}] })"),
     "pieces[0].copings: 2 entries, but this quarterPipe has 1 coping line(s)"},
    {"rail values on a kicker", WithPiece(R"({ "kind": "kicker", "position": [0, 0, 0], "rails": [{}] })"),
     "pieces[0].rails: 1 entries, but this kicker has 0 rail line(s)"},
    {"unknown coping value",
     WithPiece(R"({ "kind": "quarterPipe", "position": [0, 0, 0], "copings": [{ "AmIcorner": true }] })"),
     "pieces[0].copings[0]: unknown key \"AmIcorner\""},
    {"corner angle beyond the corner",
     WithPiece(
         R"({ "kind": "cornerQuarterPipe", "position": [0, 0, 0], "copings": [{ "CornerAngle": 120 }] })"),
     "pieces[0].copings[0].CornerAngle: 120 is outside 0 .. 90"},
    {"rail width as text",
     WithPiece(R"({ "kind": "rail", "position": [0, 0, 0], "rails": [{ "RailWidth": "wide" }] })"),
     "pieces[0].rails[0].RailWidth: expected a number, found \"wide\""},
    {"fourth texture pack", WithTop(R"("surroundings": { "texturePack": 3 })"),
     "surroundings.texturePack: 3 is outside 0 .. 2"},
    {"fog ending before it starts", WithTop(R"("surroundings": { "fog": { "start": 100, "end": 50 } })"),
     "surroundings.fog.end: 50 is not beyond start (100)"},
    {"flat area wider than the terrain",
     WithTop(R"("surroundings": { "terrain": { "size": 100, "flatHalfWidth": 60 } })"),
     "surroundings.terrain.flatHalfWidth: 60 is more than half the size (50)"},
    {"unknown sky colour", WithTop(R"("surroundings": { "sky": { "zenith": [0, 0, 1] } })"),
     "surroundings.sky: unknown key \"zenith\""},
    {"camera looking at itself", WithTop(R"("camera": { "position": [1, 2, 3], "lookAt": [1, 2, 3] })"),
     "camera.lookAt: is the camera's own position"},
    {"three S-K-A-T-E spots",
     WithTop(R"("skate": { "spots": [ { "position": [0, 1, 0], "tricks": [] }, {}, {} ] })"),
     "skate.spots: 3 entries, expected 4"},
    {"a spot with four tricks", FourSpots(R"([["A"], ["B"], ["C"], ["D"]])"),
     "skate.spots[0].tricks: 4 entries, expected 5"},
    {"a trick of four texts", FourSpots(R"([["A", "B", "C", "D"], ["B"], ["C"], ["D"], ["E"]])"),
     "skate.spots[0].tricks[0]: expected 1 to 3 trick-label texts, found [\"A\",\"B\",\"C\",\"D\"]"},
    {"a hubba falling towards its high end",
     WithPiece(R"({ "kind": "hubba", "position": [0, 0, 0], "params": { "lowHeight": 1, "highHeight": 0.5 } })"),
     "pieces[0].params.highHeight: 0.5 is below lowHeight (1)"},
    {"a hubba steeper than 45 degrees",
     WithPiece(
         R"({ "kind": "hubba", "position": [0, 0, 0], "params": { "length": 1, "lowHeight": 0.3, "highHeight": 2 } })"),
     "pieces[0].params.highHeight: 2 is steeper than 45 degrees over length 1 (at most 1.3)"},
    {"a description without its lines", WithTop(R"("description": { "feel": "Small and friendly." })"),
     "description: missing \"bestLines\""},
    {"a description of two lines",
     WithTop(R"("description": { "feel": "Small and friendly.", "bestLines": ["One line", "Two lines"] })"),
     "description.bestLines: 2 entries, expected 3"},
    {"a description feel too long for the menu",
     WithTop(R"("description": { "feel": ")" + std::string(201, 'a') +
             R"(", "bestLines": ["One", "Two", "Three"] })"),
     "description.feel: expected non-empty text of at most 200 printable characters, found \"" +
         std::string(39, 'a') + "..."},
    {"a trick starting with an empty text", FourSpots(R"([["", "B"], ["B"], ["C"], ["D"], ["E"]])"),
     "skate.spots[0].tricks[0][0]: expected non-empty text of at most 64 printable characters, found \"\""},
};

// Sends each row through ParseMapDocument, then through BuildMapFromJson with a new world, and
// wants the same error from both. The parser's messages are compared in full, so a change to their
// wording has to be made in kBroken as well.
TEST(MapLoader, BrokenDocumentsAreReportedOnOneLogLineAndBuildNothing) {
    for (const Broken& b : kBroken) {
        SCOPED_TRACE(b.what);
        // The log is shared between rows, so without this the count of one line below would
        // include what earlier rows logged.
        pl::Log::ClearRecent();
        // The second argument is only the name put in front of the error; the document itself
        // comes from the text, and no test.json has to exist.
        MapParseResult parsed = ParseMapDocument(b.text, "test.json");
        EXPECT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error, std::string("test.json: ") + b.line);
        const std::vector<std::string> logged = pl::Log::Recent();
        // Stops the test here when the count is wrong, because the next check reads logged[0].
        // Exactly one line means that the first fault ends the parse and is not logged again on
        // the way out.
        ASSERT_EQ(logged.size(), 1u);
        // Looks for the error inside the line instead of comparing the whole, which leaves room
        // for anything the log puts around it.
        EXPECT_NE(logged[0].find(parsed.error), std::string::npos) << logged[0];

        // The world is made and built into only after the log has been checked, so lines logged by
        // the build do not disturb the count.
        pl::World world;
        // Comparing with the count taken beforehand means the check does not depend on a new world
        // holding no objects. A loader that made the spawn point first and found the fault later
        // would fail it.
        const size_t before = world.objectCount();
        parkline::MapBuildResult built = parkline::BuildMapFromJson(world, b.text, "test.json");
        EXPECT_FALSE(built.ok);
        EXPECT_EQ(built.error, parsed.error);
        EXPECT_EQ(world.objectCount(), before);
    }
}

// Goes one past the limit and expects the count itself to be refused. The expected text spells out
// 4001 and 4000, so a change to kMaxMapPieces must be followed here.
TEST(MapLoader, TooManyPiecesIsAFault) {
    std::string pieces;
    // The bound is inclusive, which gives kMaxMapPieces + 1 entries: 0 to 4000 is 4001 pieces. The
    // first has no comma before it, since a leading comma would make the text invalid JSON and
    // hide the fault being tested.
    for (int i = 0; i <= parkline::kMaxMapPieces; ++i)
        pieces += std::string(i ? "," : "") + R"({"kind":"marking","position":[0,0,0]})";
    MapParseResult parsed = ParseMapDocument(WithPiece(pieces), "test.json");
    EXPECT_EQ(parsed.error, "test.json: pieces: 4001 entries, expected 0 .. 4000");
}

// Covers the faults that come before parsing, a missing file and an oversized one, then reads a
// good file to show that the same path works. Errors here begin with the full path that was passed
// in.
TEST(MapLoader, FilesThatCannotBeReadAreFaultsToo) {
    // The process id keeps parallel test processes from writing and deleting each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("parkline_map_loader_test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The folder exists and only the file is absent, so the message is about the file itself.
    MapParseResult missing = parkline::ReadMapFile(dir / "nothing.json");
    EXPECT_EQ(missing.error, (dir / "nothing.json").string() + ": no such file");

    const auto big = dir / "big.json";
    {
        // The inner block closes the stream before the file is read back. Otherwise part of the
        // text could still be in the buffer and the file would look shorter than it is.
        std::ofstream out(big, std::ios::binary);
        // 4 << 20 is 4,194,304 bytes, or 4 MiB, and the extra space makes it one byte too long.
        // Spaces alone are no JSON document either, so getting the size message shows that the
        // size is judged before the content.
        out << std::string((4u << 20) + 1, ' ');
    }
    EXPECT_EQ(parkline::ReadMapFile(big).error, big.string() + ": larger than 4 MiB");

    const auto good = dir / "good.json";
    {
        // Closed at the end of its block for the same reason as the big file.
        std::ofstream out(good, std::ios::binary);
        out << WithPiece(R"({ "kind": "bank", "position": [1, 0, 2] })");
    }
    MapParseResult read = parkline::ReadMapFile(good);
    // Has to stop the test on failure, because the next line dereferences read.map, which holds a
    // document only after a successful read.
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.map->pieces.size(), 1u);
    std::filesystem::remove_all(dir);
}

// Checks the parsed document alone, without a world. The text gives some values and leaves others
// out, so that both reading and defaults are covered; what a build makes of such values is checked
// in the MapBuild tests.
TEST(MapLoader, ReadsEveryPartOfAGoodDocument) {
    // "_note" at the top and "_why" inside spawn would be refused as unknown keys if the
    // underscore rule did not hold at both levels.
    const std::string text = R"({
      "_note": "comments are keys starting with an underscore, anywhere",
      "format": 1, "name": "Yard",
      "spawn": { "position": [1, 2, 3], "euler": [0, 90, 0], "_why": "x" },
      "surroundings": { "light": { "color": [1, 0.5, 0.25], "euler": [40, 10, 0] }, "texturePack": 2,
                        "fog": { "start": 10, "end": 20 } },
      "camera": { "position": [0, 10, -10], "lookAt": [0, 0, 0], "fieldOfView": 50 },
      "pieces": [
        { "kind": "kicker", "position": [5, 0, 6], "euler": [0, 45, 0], "tag": "Ramps", "params": { "height": 1.1 } },
        { "kind": "looseBox", "name": "Crate", "position": [0, 0, 9], "params": { "mass": 12.5 } },
        { "kind": "quarterPipe", "name": "QP", "position": [0, 0, 20], "layer": 13,
          "copings": [ { "layer": 12, "CornerAngle": 10 } ] }
      ],
      "skate": { "spots": [
        { "position": [0, 1, 0], "tricks": [["Tailwhip"], ["X-Up", "", "Barspin"], ["C"], ["D"], ["E"]] },
        { "name": "Corner", "position": [1, 1, 0], "euler": [0, 180, 0], "tricks": [["A"], ["B"], ["C"], ["D"], ["E"]] },
        { "position": [2, 1, 0], "tricks": [["A"], ["B"], ["C"], ["D"], ["E"]] },
        { "position": [3, 1, 0], "tricks": [["A"], ["B"], ["C"], ["D"], ["E"]] } ] }
    })";
    MapParseResult parsed = ParseMapDocument(text, "yard.json");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const parkline::MapDocument& m = *parsed.map;
    EXPECT_EQ(m.name, "Yard");
    EXPECT_TRUE(map_test::Near(m.spawnPosition, {1, 2, 3}, 1e-6f));
    EXPECT_TRUE(map_test::Near(m.spawnEuler, {0, 90, 0}, 1e-6f));
    // 2 is the highest pack the format accepts; the table of broken documents has 3 refused.
    EXPECT_EQ(m.surroundings.texturePack, 2);
    // Fog is given and terrain is not. A section left out stays empty instead of being filled with
    // defaults, so the two cases can be told apart later.
    EXPECT_TRUE(m.surroundings.fog.has_value());
    EXPECT_FALSE(m.surroundings.terrain.has_value());
    // The file gives three channels and alpha becomes 1. These values are exact in binary, so the
    // colours can be compared without a tolerance.
    EXPECT_EQ(m.surroundings.light.color, (pl::Color{1, 0.5f, 0.25f, 1}));
    ASSERT_TRUE(m.camera.has_value());
    EXPECT_EQ(m.camera->fieldOfView, 50.0f);

    // The pieces are indexed below, so a wrong count must end the test. They keep the order of the
    // document: kicker, crate, quarter pipe.
    ASSERT_EQ(m.pieces.size(), 3u);
    EXPECT_EQ(m.pieces[0].kind, parkline::PieceKind::Kicker);
    EXPECT_EQ(m.pieces[0].name, "Kicker");  // the kind's name when none is given
    EXPECT_EQ(m.pieces[0].tag, "Ramps");
    // std::get throws when the variant holds another type, so this also checks that the parameters
    // match the kind. The height is allowed: 0.95 x the default length of 1.8 is 1.71.
    EXPECT_EQ(std::get<parkline::rampkit::KickerParams>(m.pieces[0].params).height, 1.1f);
    EXPECT_EQ(std::get<parkline::rampkit::KickerParams>(m.pieces[0].params).length, 1.8f);  // default kept
    EXPECT_EQ(m.pieces[1].layer, parkline::kLooseObjectLayer);  // loose objects default to layer 17
    EXPECT_EQ(m.pieces[1].mass, 12.5f);
    EXPECT_EQ(m.pieces[2].layer, 13);
    ASSERT_EQ(m.pieces[2].copings.size(), 1u);
    // A coping has a layer of its own, 12 here, while the quarter pipe it belongs to is on 13.
    EXPECT_EQ(m.pieces[2].copings[0].layer, 12);
    // The entry sets only layer and CornerAngle. A value not written stays unset instead of
    // turning into false, so "not given" and "false" remain different.
    EXPECT_FALSE(m.pieces[2].copings[0].AmICorner.has_value());

    ASSERT_TRUE(m.skate.has_value());
    // Spots are indexed from 0 but their default names count from 1, so the first unnamed spot is
    // SkateSpot1.
    EXPECT_EQ((*m.skate)[0].name, "SkateSpot1");
    EXPECT_EQ((*m.skate)[1].name, "Corner");
    // A trick always ends up with three texts; the ones not written are empty.
    EXPECT_EQ((*m.skate)[0].tricks[0], (parkline::SkateTrick{"Tailwhip", "", ""}));
    // An empty text is accepted after the first place, where it keeps "Barspin" third. In first
    // place it is a fault, as the last row of kBroken shows.
    EXPECT_EQ((*m.skate)[0].tricks[1], (parkline::SkateTrick{"X-Up", "", "Barspin"}));
}

// Gives the build tests a suite name of their own. The world and the Build and Find helpers they
// use come from MapWorld.
class MapBuild : public MapWorld {};

// Builds one document that touches each section, then looks the results up in the world by name,
// tag or child path, the way other code would find them.
TEST_F(MapBuild, BuildsSurroundingsSpawnPointPiecesAndSpots) {
    // The spots stand at x = 0, 1, 2 and 3 so that the loop at the end can work out each expected
    // position from its index. Only the second one is turned.
    const std::string text = R"({ "format": 1,
      "spawn": { "position": [1, 1, -4], "euler": [0, 90, 0] },
      "surroundings": { "sky": { "top": [0.1, 0.2, 0.9] }, "light": { "color": [1, 0.5, 0.25], "intensity": 0.7 },
                        "texturePack": 1, "terrain": { "size": 200, "cells": 10, "flatHalfWidth": 40, "flatHalfLength": 40 } },
      "camera": { "position": [0, 10, -10], "lookAt": [0, 0, 0] },
      "pieces": [
        { "kind": "quarterPipe", "name": "QP", "position": [0, 0, 20], "layer": 13, "tag": "Ramps",
          "copings": [ { "layer": 12, "AmICorner": true, "CornerAngle": 10 } ] },
        { "kind": "rail", "position": [5, 0, 0], "rails": [ { "RightSideOnly": true } ] }
      ],
      "skate": { "spots": [
        { "position": [0, 1, 0], "tricks": [["A"], ["B"], ["C"], ["D"], ["E"]] },
        { "position": [1, 1, 0], "euler": [0, 180, 0], "tricks": [["A"], ["B"], ["C"], ["D"], ["E"]] },
        { "position": [2, 1, 0], "tricks": [["A"], ["B"], ["C"], ["D"], ["E"]] },
        { "position": [3, 1, 0], "tricks": [["A"], ["B"], ["C"], ["D"], ["E"]] } ] }
    })";
    parkline::MapBuildResult built = Build(text);
    // Everything below looks for built objects, so a refused document ends the test here and shows
    // its error.
    ASSERT_TRUE(built.ok) << built.error;

    pl::GameObject* spawn = world.Find("SpawnPos");
    ASSERT_NE(spawn, nullptr);
    // The result hands back the very object that a search by name finds, not a second one.
    EXPECT_EQ(spawn, built.spawn);
    EXPECT_TRUE(map_test::Near(spawn->transform().position(), {1, 1, -4}, 1e-5f));
    // A turn of 90 degrees about y takes forward from +z to +x.
    EXPECT_TRUE(map_test::Near(spawn->transform().forward(), {1, 0, 0}, 1e-5f));

    pl::GameObject* sun = world.Find("Directional light");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->GetComponent<pl::Light>(), nullptr);
    EXPECT_EQ(sun->GetComponent<pl::Light>()->color, (pl::Color{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(sun->GetComponent<pl::Light>()->intensity, 0.7f);
    pl::RenderSettings* rs = pl::RenderSettings::Find(world);
    ASSERT_NE(rs, nullptr);
    ASSERT_NE(rs->skybox, nullptr);
    // The sky's "top" colour arrives in the skybox material as _SkyColor, with alpha 1 added.
    EXPECT_EQ(rs->skybox->GetColor("_SkyColor"), (pl::Color{0.1f, 0.2f, 0.9f, 1}));
    // The document has no fog section, and that has to leave fog switched off.
    EXPECT_FALSE(rs->fog);
    EXPECT_NE(world.Find("Terrain"), nullptr);
    EXPECT_EQ(world.FindWithTag("MainCamera"), world.Find("Main Camera"));

    parkline::RampMaterials& mats = parkline::RampMaterials::Of(world);
    EXPECT_EQ(mats.texturePack(), 1);
    // The texture's index is not the pack's number: with pack 1, Ramp1Mat shows RampTextures[2].
    EXPECT_EQ(mats.Ramp1Mat->mainTexture(), mats.RampTextures[2]);

    // Lists the two entries of "pieces" only. Their coping and rail children, the terrain and the
    // spots are not counted.
    ASSERT_EQ(built.pieces.size(), 2u);
    pl::GameObject* qp = Find("QP");
    ASSERT_NE(qp, nullptr);
    EXPECT_EQ(qp->layer, 13);
    EXPECT_EQ(qp->tag, "Ramps");
    // Coping lines are children of their piece, numbered from 0 and reached by a path with a
    // slash. This is why the parser refuses a slash inside a name.
    pl::GameObject* coping = Find("QP/Coping0");
    ASSERT_NE(coping, nullptr);
    // The coping entry's layer wins for this child, while the piece keeps 13.
    EXPECT_EQ(coping->layer, 12);
    ASSERT_NE(coping->GetComponent<CopingScript>(), nullptr);
    // Both values come from the "copings" entry in the document and must reach the component that
    // the game reads them from.
    EXPECT_TRUE(coping->GetComponent<CopingScript>()->AmICorner);
    EXPECT_EQ(coping->GetComponent<CopingScript>()->CornerAngle, 10.0f);
    // The rail has no name in the document, so the path starts with its kind's name.
    pl::GameObject* rail = Find("Rail/Rail0");
    ASSERT_NE(rail, nullptr);
    ASSERT_NE(rail->GetComponent<SlideObjScript>(), nullptr);
    EXPECT_TRUE(rail->GetComponent<SlideObjScript>()->RightSideOnly);
    EXPECT_FLOAT_EQ(rail->GetComponent<SlideObjScript>()->RailWidth, 0.2f);  // the rail's own value kept

    pl::GameObject* skate = world.Find("SKATE-Parent");
    ASSERT_NE(skate, nullptr);
    // GetChild is called with 0 to 3 below, so the count has to be right first.
    ASSERT_EQ(skate->transform().childCount(), 4);
    for (int i = 0; i < 4; ++i) {
        pl::Transform* spot = skate->transform().GetChild(i);
        // No spot here has a name, so each one gets the default for its index.
        EXPECT_EQ(spot->gameObject().name, parkline::DefaultSkateSpotName(i));
        EXPECT_TRUE(map_test::Near(spot->position(), {static_cast<float>(i), 1, 0}, 1e-5f));
    }
    // Half a turn about y makes forward point to -z. This shows that a spot's euler angles are
    // applied as well as its position.
    EXPECT_TRUE(map_test::Near(skate->transform().GetChild(1)->forward(), {0, 0, -1}, 1e-5f));
}

// The parser refuses more "copings" or "rails" entries than a piece has lines. If these counts
// drifted from the geometry, an entry could be accepted with no line to apply it to, or refused
// although its line exists.
TEST_F(MapBuild, LineCountsAgreeWithTheGeometryOfEveryKind) {
    // Kinds whose parameters change the number of lines appear more than once: coping switched
    // off, a corner with five coping pieces, a funbox with a rail, and stairs with no, one or both
    // handrails. The list is written by hand, so a new kind or such a parameter needs its own row.
    const char* kinds[] = {
        R"({ "kind": "ground", "position": [0, 0, 0] })",
        R"({ "kind": "kicker", "position": [0, 0, 0] })",
        R"({ "kind": "bank", "position": [0, 0, 0] })",
        R"({ "kind": "quarterPipe", "position": [0, 0, 0] })",
        R"({ "kind": "quarterPipe", "position": [0, 0, 0], "params": { "coping": false } })",
        R"({ "kind": "cornerQuarterPipe", "position": [0, 0, 0], "params": { "copingPieces": 5 } })",
        R"({ "kind": "spine", "position": [0, 0, 0] })",
        R"({ "kind": "dropInDeck", "position": [0, 0, 0] })",
        R"({ "kind": "funbox", "position": [0, 0, 0] })",
        R"({ "kind": "funbox", "position": [0, 0, 0], "params": { "rail": true } })",
        R"({ "kind": "pyramid", "position": [0, 0, 0] })",
        R"({ "kind": "ledge", "position": [0, 0, 0] })",
        R"({ "kind": "hubba", "position": [0, 0, 0] })",
        R"({ "kind": "wall", "position": [0, 0, 0] })",
        R"({ "kind": "stairs", "position": [0, 0, 0], "params": { "handrail": "none" } })",
        R"({ "kind": "stairs", "position": [0, 0, 0], "params": { "handrail": "left" } })",
        R"({ "kind": "stairs", "position": [0, 0, 0], "params": { "handrail": "both" } })",
        R"({ "kind": "rail", "position": [0, 0, 0], "params": { "shape": "square", "rise": 1 } })",
        R"({ "kind": "looseBox", "position": [0, 0, 0] })",
        R"({ "kind": "cone", "position": [0, 0, 0] })",
    };
    for (const char* k : kinds) {
        SCOPED_TRACE(k);
        MapParseResult parsed = ParseMapDocument(WithPiece(k), "kinds.json");
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // A reference into parsed, which stays alive until the end of this turn of the loop.
        const parkline::PieceSpec& piece = parsed.map->pieces[0];
        // The geometry is made straight from the parsed piece, with no world or scene objects
        // needed.
        const parkline::rampkit::PieceGeometry g = parkline::MakePieceGeometry(piece);
        EXPECT_EQ(parkline::CopingLineCount(piece), static_cast<int>(g.copings.size()));
        EXPECT_EQ(parkline::RailLineCount(piece), static_cast<int>(g.rails.size()));
        // Without this, a piece that produced nothing at all could still pass, since 0 lines would
        // agree with 0 lines.
        EXPECT_FALSE(g.Meshes().empty());
    }
}

}  // namespace
