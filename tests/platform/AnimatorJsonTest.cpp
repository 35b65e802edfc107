// Loading animation graphs: a valid document, a table of broken ones (each
// refused with one clear line), zero-time loops, and random damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "AnimatorTestSupport.h"

namespace pltest {
namespace {

using pl::AnimatorLoadResult;
using pl::LoadAnimatorController;

// The tests below read this document by position and number: "SitIdle" is the second state,
// "Crouch" the third parameter, and three different bones are named. The file test writes it to
// disk and the fuzz test damages copies of it, so an edit here reaches all of them.
const char* kValid = R"({
  "_": "a comment",
  "parameters": [
    { "name": "Fly", "type": "bool" },
    { "name": "Trick", "type": "int", "default": 0 },
    { "name": "Crouch", "type": "float", "default": 1 },
    { "name": "WheelSpeed", "type": "float" }
  ],
  "clips": {
    "Sit":   { "loop": true, "length": 2, "keys": [
        { "t": 0, "bones": { "rig/body/ORG-hips": { "rot": [0, 0, 0], "pos": [0, 1, 0] } } },
        { "t": 1, "bones": { "rig/body/ORG-hips": { "q": [0, 0, 0, 2] } } } ] },
    "Tuck":  { "keys": [ { "t": 0, "bones": { "rig/body/ORG-hips/ORG-spine": { "rot": [40, 0, 0] } } } ] }
  },
  "playBlend": 0.05,
  "defaultState": "SitIdle",
  "states": [
    { "name": "Fly", "clip": "Tuck", "transitions": [ { "to": "SitIdle", "conditions": ["!Fly"], "duration": 0 } ] },
    { "name": "SitIdle", "blend": { "parameter": "Crouch", "motions": [
        { "clip": "Tuck", "threshold": 0.45 }, { "clip": "Sit", "threshold": 1 } ] },
      "transitions": [ { "to": "Fly", "conditions": ["Fly"] } ] },
    { "name": "Grab", "tag": "Trick", "clip": "Tuck", "speed": 2, "loop": true, "playBlend": 0,
      "transitions": [ { "to": "Fly", "conditions": [ { "parameter": "Trick", "mode": "Equals", "value": 0 } ],
                         "exitTime": 0.5, "duration": 0.25, "offset": 0.1 } ] }
  ],
  "anyState": [ { "to": "Grab", "conditions": ["Trick == 3", "Fly"], "duration": 0.1, "canTransitionToSelf": false } ],
  "drivers": [ { "bone": "rig/Bike/WheelFront", "parameter": "WheelSpeed", "axis": [1, 0, 0], "mode": "spin", "scale": 170 } ]
})";

// Checks what the loader makes of each kind of entry in kValid: given values, values left out, and
// names turned into indexes.
TEST(AnimatorJson, LoadsAValidGraph) {
    AnimatorLoadResult r = LoadAnimatorController(kValid, "rider graph");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_TRUE(r.error.empty());
    const pl::AnimatorController& c = *r.controller;
    ASSERT_EQ(c.parameters().size(), 4u);
    EXPECT_EQ(c.parameters()[2].type, pl::AnimatorParameterType::Float);
    EXPECT_FLOAT_EQ(c.parameters()[2].defaultFloat, 1.0f);
    ASSERT_EQ(c.states().size(), 3u);
    // "defaultState" names "SitIdle", which stands second in the list, so the index is 1. A loader
    // that ignored the key and took the first state would give 0.
    EXPECT_EQ(c.defaultState(), 1);

    // FindState takes the full path with its layer name here and the bare name "Fly" further down;
    // both forms have to work.
    const pl::AnimatorState& grab = c.states()[static_cast<size_t>(c.FindState("Base Layer.Grab"))];
    EXPECT_EQ(grab.fullPathHash, pl::Animator::StringToHash("Base Layer.Grab"));
    EXPECT_EQ(grab.tagHash, pl::Animator::StringToHash("Trick"));
    EXPECT_FLOAT_EQ(grab.speed, 2.0f);
    EXPECT_TRUE(grab.loop);
    ASSERT_EQ(grab.transitions.size(), 1u);
    const pl::AnimatorTransition& t = grab.transitions[0];
    EXPECT_EQ(t.destination, c.FindState("Fly"));
    EXPECT_TRUE(t.hasExitTime);
    EXPECT_FLOAT_EQ(t.exitTime, 0.5f);
    EXPECT_FLOAT_EQ(t.duration, 0.25f);
    EXPECT_FLOAT_EQ(t.offset, 0.1f);
    ASSERT_EQ(t.conditions.size(), 1u);
    // This condition is written as an object with a "mode", while the others in kValid are strings
    // such as "Trick == 3". Both ways of writing are accepted.
    EXPECT_EQ(t.conditions[0].mode, pl::AnimatorConditionMode::Equals);

    const pl::AnimatorState& sit = c.states()[1];
    EXPECT_EQ(sit.blend.size(), 2u);
    EXPECT_FALSE(sit.loop);  // a blend loops like its first motion's clip, and "Tuck" does not
    // The document's own "playBlend" of 0.05 applies to states that give none. "Grab" gives 0,
    // which must count as a given value and not as a missing one.
    EXPECT_FLOAT_EQ(sit.playBlend, 0.05f);
    EXPECT_FLOAT_EQ(grab.playBlend, 0.0f);
    // A written duration of 0 stays 0 and does not fall back to the default checked on the next
    // line.
    EXPECT_FLOAT_EQ(c.states()[0].transitions[0].duration, 0.0f);
    EXPECT_FLOAT_EQ(sit.transitions[0].duration, 0.1f);  // the default

    ASSERT_EQ(c.anyStateTransitions().size(), 1u);
    EXPECT_EQ(c.anyStateTransitions()[0].conditions.size(), 2u);

    const auto& sitClip = *c.clips()[static_cast<size_t>(c.FindClip("Sit"))];
    // The given length of 2 wins, although the clip's last key is at 1.
    EXPECT_FLOAT_EQ(sitClip.length(), 2.0f);
    EXPECT_TRUE(sitClip.loop());
    // The quaternion key was normalized.
    EXPECT_FLOAT_EQ(sitClip.tracks()[0].rotation[1].value.w, 1.0f);
    // The hips are keyed at two times in "Sit" but stand in the list once.
    EXPECT_EQ(c.bones().size(), 3u);  // hips, spine, the driven wheel
}

// With a "boneRoot" every bone path of the document is below that child of
// the model, and the empty path is the child itself.
TEST(AnimatorJson, BonePathsAreBelowTheBoneRoot) {
    // The empty path appears both as a clip's bone and as a driver's bone, since the two are
    // resolved in different parts of the document.
    AnimatorLoadResult r = LoadAnimatorController(R"({
  "boneRoot": "rig",
  "parameters": [ { "name": "Turn", "type": "float" } ],
  "clips": { "Lean": { "keys": [ { "t": 0, "bones": {
      "": { "pos": [0, 0.1, 0] }, "body/ORG-hips": { "rot": [0, 10, 0] } } } ] } },
  "states": [ { "name": "Idle", "clip": "Lean" } ],
  "drivers": [ { "bone": "", "parameter": "Turn", "axis": [0, 0, 1], "mode": "angle", "scale": -7 },
               { "bone": "Steer", "parameter": "Turn", "axis": [0, 1, 0], "mode": "angle", "scale": 28 } ]
})",
                                                  "rooted graph");
    ASSERT_TRUE(r.ok()) << r.error;
    const pl::AnimatorController& c = *r.controller;
    ASSERT_EQ(c.clips().size(), 1u);
    std::vector<std::string> tracks;
    for (const auto& t : c.clips()[0]->tracks())
        tracks.push_back(t.path);
    EXPECT_EQ(tracks, (std::vector<std::string>{"rig", "rig/body/ORG-hips"}));
    ASSERT_EQ(c.drivers().size(), 2u);
    // A driver holds an index into the controller's bone list, so the path is looked up there.
    // This bone is also keyed by the clip, and both uses give "rig".
    EXPECT_EQ(c.bones()[static_cast<size_t>(c.drivers()[0].bone)], "rig");
    EXPECT_EQ(c.bones()[static_cast<size_t>(c.drivers()[1].bone)], "rig/Steer");

    // Without a root the empty path names nothing; an empty root is refused.
    AnimatorLoadResult noRoot = LoadAnimatorController(R"({
  "parameters": [ { "name": "Turn", "type": "float" } ],
  "states": [ { "name": "Idle" } ],
  "drivers": [ { "bone": "", "parameter": "Turn", "axis": [0, 0, 1], "mode": "angle", "scale": 1 } ] })",
                                                       "g");
    EXPECT_FALSE(noRoot.ok());
    // The error names the place in the document, so this also shows that the driver's bone was
    // refused and not something else.
    EXPECT_NE(noRoot.error.find("drivers[0].bone"), std::string::npos) << noRoot.error;
    AnimatorLoadResult emptyRoot =
        LoadAnimatorController(R"({ "boneRoot": "", "states": [ { "name": "Idle" } ] })", "g");
    EXPECT_FALSE(emptyRoot.ok());
    EXPECT_NE(emptyRoot.error.find("boneRoot"), std::string::npos) << emptyRoot.error;
}

TEST(AnimatorJson, SingleKeyClipLastsOneSecondAndKeyOrderDoesNotMatter) {
    AnimatorLoadResult r = LoadAnimatorController(R"({ "clips": {
        "Pose": { "keys": [ { "t": 0, "bones": { "a": { "rot": [0, 10, 0] } } } ] },
        "Two":  { "keys": [ { "t": 0.5, "bones": { "a": { "rot": [0, 10, 0] } } },
                            { "t": 0.25, "bones": { "a": { "rot": [0, 5, 0] } } } ] } },
      "states": [ { "name": "A", "clip": "Pose" } ] })");
    ASSERT_TRUE(r.ok()) << r.error;
    // With no "length" and its only key at 0, the last key's time would give a clip of no
    // duration, so one second is used.
    EXPECT_FLOAT_EQ(r.controller->clips()[0]->length(), 1.0f);
    const auto& two = *r.controller->clips()[1];
    // "Two" gives no length either and ends at its last key, 0.5. The keys are written as 0.5 and
    // then 0.25, and the track must hold them in rising time, so the first is 0.25.
    EXPECT_FLOAT_EQ(two.length(), 0.5f);
    EXPECT_FLOAT_EQ(two.tracks()[0].rotation[0].time, 0.25f);
}

// One row of the table of refused documents. The document is a std::string because some are built
// by code and one contains a zero byte, which a C string would end at. The name is only for the
// failure message.
struct BrokenCase {
    const char* name;
    std::string document;
    const char* expected;  // part of the error line
};

// Wraps state objects into a whole document with a bool "Fly", an int "Trick" and a float "Turn",
// so that a case can show just the part that matters. The second argument goes after the closing
// bracket of "states" and has to bring its own comma, as in , "defaultState": "B".
std::string States(const std::string& states, const std::string& more = "") {
    return R"({ "parameters": [ { "name": "Fly", "type": "bool" }, { "name": "Trick", "type": "int" },
                               { "name": "Turn", "type": "float" } ], "states": [ )" +
           states + " ]" + more + " }";
}

// Opens and closes the given number of arrays. Deep(100) is well-formed JSON, so it is the nesting
// limit that must refuse it.
std::string Deep(int depth) {
    return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']');
}

// Builds states named S0 to S(n-1). The callback returns the inside of state i's transition array,
// and an empty string gives a state without transitions.
std::string ManyStates(int n, const std::function<std::string(int)>& transitions) {
    std::string states;
    for (int i = 0; i < n; ++i)
        states +=
            pl::Str(i ? ", " : "", R"({ "name": "S)", i, R"(", "transitions": [ )", transitions(i), " ] }");
    return States(states);
}

// The expected texts also fix which check speaks first when a document has more than one fault.
// "clip and blend at once" names a clip that does not exist and has an empty blend as well, yet
// the clash has to be reported. 1e999 does not fit a double and fails as JSON, while 1e300 does
// fit and is refused by the range check with its place. 4097 states are just one over the limit.
std::vector<BrokenCase> BrokenCases() {
    // A zero-time loop is refused when all its conditions can hold at once, because the graph
    // could then go round without any time passing. With "Fly" true and "Trick" at 1, A goes to B
    // and B back to A. In the case through any state, "Trick != 1" and "Trick != 2" both hold for
    // 3.
    return {
        {"empty text", "", "not valid JSON"},
        {"truncated", R"({ "states": [ { "name": "A" )", "not valid JSON"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"no states", "{}", "needs \"states\""},
        {"empty states", R"({ "states": [] })", "at least one state"},
        {"unknown top-level key", R"({ "states": [ { "name": "A" } ], "stats": 1 })",
         "unknown key \"stats\""},
        {"misspelt transition key",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "duraton": 1, "conditions": ["Fly"] } ] })"),
         "states[0].transitions[0]: unknown key \"duraton\""},
        {"state without a name", States(R"({ "tag": "x" })"), "states[0]: needs \"name\""},
        {"state name not a string", States(R"({ "name": 5 })"), "states[0].name: must be a string"},
        {"dot in a state name", States(R"({ "name": "Base.Fly" })"), "must not contain"},
        {"duplicate state", States(R"({ "name": "A" }, { "name": "A" })"), "a second state named \"A\""},
        {"transition to a missing state",
         States(R"({ "name": "A", "transitions": [ { "to": "B", "conditions": ["Fly"] } ] })"),
         "states[0].transitions[0].to: no state named \"B\""},
        {"unknown parameter in a condition",
         States(
             R"({ "name": "A" }, { "name": "B", "transitions": [ { "to": "A", "conditions": ["Fly", "Trik == 2"] } ] })"),
         "states[1].transitions[0].conditions[1]: unknown parameter \"Trik\""},
        {"unknown parameter in an object condition",
         States(
             R"({ "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "Nope", "mode": "If" } ] } ] })"),
         "unknown parameter \"Nope\""},
        {"float compared for equality",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "conditions": ["Turn == 1"] } ] })"),
         "takes only > and <"},
        {"int compared with a fraction",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "conditions": ["Trick > 1.5"] } ] })"),
         "not a whole number"},
        {"int tested like a bool",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "conditions": ["Trick"] } ] })"),
         "needs ==, !=, > or <"},
        {"bool compared with a number",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "conditions": ["Fly > 0"] } ] })"),
         "is tested as"},
        {"comparison without a value",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "conditions": ["Trick =="] } ] })"),
         "no value"},
        {"unknown condition mode",
         States(
             R"({ "name": "A", "transitions": [ { "to": "A", "conditions": [ { "parameter": "Trick", "mode": "Equal", "value": 1 } ] } ] })"),
         "must be If, IfNot"},
        {"int value out of range",
         States(
             R"({ "name": "A", "transitions": [ { "to": "A", "conditions": ["Trick == 99999999999"] } ] })"),
         "not a whole number in range"},
        {"transition without conditions or exit time",
         States(R"({ "name": "A", "transitions": [ { "to": "A" } ] })"), "needs conditions or an exit time"},
        {"negative duration",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "exitTime": 1, "duration": -1 } ] })"),
         "duration: must be a number from 0"},
        {"number beyond double",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "exitTime": 1e999 } ] })"), "not valid JSON"},
        {"number out of range",
         States(R"({ "name": "A", "transitions": [ { "to": "A", "exitTime": 1e300 } ] })"),
         "states[0].transitions[0].exitTime: must be a number from 0 to"},
        {"negative state speed", States(R"({ "name": "A", "speed": -1 })"), "states[0].speed"},
        {"self re-entry flag outside anyState",
         States(
             R"({ "name": "A", "transitions": [ { "to": "A", "conditions": ["Fly"], "canTransitionToSelf": true } ] })"),
         "belongs to \"anyState\""},
        {"missing clip", States(R"({ "name": "A", "clip": "Nowhere" })"),
         "states[0].clip: no clip named \"Nowhere\""},
        {"clip and blend at once", States(R"({ "name": "A", "clip": "x", "blend": {} })"),
         "both \"clip\" and \"blend\""},
        {"blend by a bool", States(R"({ "name": "A", "blend": { "parameter": "Fly", "motions": [] } })"),
         "float or int parameter"},
        {"blend thresholds not rising",
         R"({ "parameters": [ { "name": "C", "type": "float" } ], "clips": { "P": { "keys": [ { "t": 0, "bones": { "a": { "rot": [0,0,0] } } } ] } },
              "states": [ { "name": "A", "blend": { "parameter": "C", "motions": [ { "clip": "P", "threshold": 1 }, { "clip": "P", "threshold": 1 } ] } } ] })",
         "above the previous motion's"},
        {"parameter of an unknown type",
         R"({ "parameters": [ { "name": "X", "type": "double" } ], "states": [ { "name": "A" } ] })",
         "must be \"float\", \"int\" or \"bool\""},
        {"duplicate parameter",
         R"({ "parameters": [ { "name": "X", "type": "int" }, { "name": "X", "type": "bool" } ], "states": [ { "name": "A" } ] })",
         "a second parameter named \"X\""},
        {"bool default of the wrong type",
         R"({ "parameters": [ { "name": "X", "type": "bool", "default": 1 } ], "states": [ { "name": "A" } ] })",
         "parameters[0].default: must be true or false"},
        {"missing default state", States(R"({ "name": "A" })", R"(, "defaultState": "B")"),
         "defaultState: no state named \"B\""},
        {"clip without keys", R"({ "clips": { "P": { "keys": [] } }, "states": [ { "name": "A" } ] })",
         "clips.P.keys"},
        {"zero quaternion",
         R"({ "clips": { "P": { "keys": [ { "t": 0, "bones": { "a": { "q": [0, 0, 0, 0] } } } ] } }, "states": [ { "name": "A" } ] })",
         "zero quaternion"},
        {"rotation with two numbers",
         R"({ "clips": { "P": { "keys": [ { "t": 0, "bones": { "a": { "rot": [0, 0] } } } ] } }, "states": [ { "name": "A" } ] })",
         "clips.P.keys[0].bones.a.rot: must be an array of 3 numbers"},
        {"rot and q at once",
         R"({ "clips": { "P": { "keys": [ { "t": 0, "bones": { "a": { "rot": [0,0,0], "q": [0,0,0,1] } } } ] } }, "states": [ { "name": "A" } ] })",
         "both \"rot\" and \"q\""},
        {"key after the end",
         R"({ "clips": { "P": { "length": 1, "keys": [ { "t": 2, "bones": { "a": { "rot": [0,0,0] } } } ] } }, "states": [ { "name": "A" } ] })",
         "after the clip's length"},
        {"bone keyed twice at once",
         R"({ "clips": { "P": { "keys": [ { "t": 0, "bones": { "a": { "rot": [0,0,0] } } }, { "t": 0, "bones": { "a": { "rot": [0,1,0] } } } ] } }, "states": [ { "name": "A" } ] })",
         "keyed twice"},
        {"driver by a bool",
         States(
             R"({ "name": "A" })",
             R"(, "drivers": [ { "bone": "b", "parameter": "Fly", "axis": [1,0,0], "mode": "angle", "scale": 1 } ])"),
         "drivers[0].parameter: must be a float or int parameter"},
        {"driver about no axis",
         States(
             R"({ "name": "A" })",
             R"(, "drivers": [ { "bone": "b", "parameter": "Turn", "axis": [0,0,0], "mode": "angle", "scale": 1 } ])"),
         "zero vector"},
        {"zero-time loop",
         States(R"({ "name": "A", "transitions": [ { "to": "B", "conditions": ["Fly"], "duration": 0 } ] },
                                     { "name": "B", "transitions": [ { "to": "A", "conditions": ["Trick > 0"], "duration": 0 } ] })"),
         "loop without end: \"A\" -> \"B\" -> \"A\""},
        {"zero-time loop through exit time 0",
         States(R"({ "name": "A", "transitions": [ { "to": "B", "exitTime": 0, "duration": 0 } ] },
                                     { "name": "B", "transitions": [ { "to": "A", "exitTime": 0, "duration": 0 } ] })"),
         "loop without end"},
        {"zero-time any-state re-entry",
         States(
             R"({ "name": "A" })",
             R"(, "anyState": [ { "to": "A", "conditions": ["Fly"], "duration": 0, "canTransitionToSelf": true } ])"),
         "loop without end: \"A\" -> \"A\""},
        {"zero-time loop through any state",
         States(
             R"({ "name": "A", "transitions": [ { "to": "B", "conditions": ["Trick != 1"], "duration": 0 } ] }, { "name": "B" })",
             R"(, "anyState": [ { "to": "A", "conditions": ["Trick != 2"], "duration": 0 } ])"),
         "loop without end"},
        {"too deep", Deep(100), "nested deeper than 64"},
        {"too many states", ManyStates(4097, [](int) { return std::string(); }), "states: more than 4096"},
        {"nul byte", std::string("{\"states\": [ { \"name\": \"A") + '\0' + "\" } ] }", "not valid JSON"},
    };
}

TEST(AnimatorJson, BrokenDocumentsAreRefusedWithOneClearLine) {
    pl::Log::SetStderrEcho(false);
    for (const BrokenCase& c : BrokenCases()) {
        // The second argument is the name that the error line has to start with, as checked below.
        AnimatorLoadResult r = LoadAnimatorController(c.document, "graph.json");
        // These are EXPECT_ checks, so one failing case does not hide the others, and the loop
        // gets to its end, where the echo is turned on again.
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.controller, nullptr) << c.name;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << c.name << ": " << r.error;
        // rfind with position 0 can only match at the very start, so this asks whether the line
        // begins with the document's name.
        EXPECT_EQ(r.error.rfind("graph.json: ", 0), 0u) << c.name << ": " << r.error;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
    }
    pl::Log::SetStderrEcho(true);
}

TEST(AnimatorJson, TheErrorLineGoesToTheLog) {
    pl::Log::SetStderrEcho(false);
    // Lines logged by earlier tests are dropped, so that the last recent line comes from the load
    // below.
    pl::Log::ClearRecent();
    AnimatorLoadResult r = LoadAnimatorController("{", "rider.json");
    // The echo goes back on before the checks, because a failed ASSERT_ leaves the test at once.
    pl::Log::SetStderrEcho(true);
    auto lines = pl::Log::Recent();
    ASSERT_FALSE(lines.empty());
    // The log line may carry more than the error itself, so it is searched for the text and not
    // compared with it.
    EXPECT_NE(lines.back().find(r.error), std::string::npos);
}

TEST(AnimatorJson, ZeroTimeLoopsWithExclusiveConditionsAreFine) {
    // The opposite of the loop cases in BrokenCases: each pair here leads back to its start, but
    // no single moment lets it go all the way round. "Trick > 2" and "Trick < 3" exclude each
    // other only because an int has no value between 2 and 3; a float would have 2.5.
    const char* cases[] = {
        // Back and forth on one int.
        R"({ "name": "A", "transitions": [ { "to": "B", "conditions": ["Trick == 1"], "duration": 0 } ] },
           { "name": "B", "transitions": [ { "to": "A", "conditions": ["Trick == 0"], "duration": 0 } ] })",
        // A bool and its negation.
        R"({ "name": "A", "transitions": [ { "to": "B", "conditions": ["Fly"], "duration": 0 } ] },
           { "name": "B", "transitions": [ { "to": "A", "conditions": ["!Fly"], "duration": 0 } ] })",
        // Float ranges that do not meet.
        R"({ "name": "A", "transitions": [ { "to": "B", "conditions": ["Turn > 0.5"], "duration": 0 } ] },
           { "name": "B", "transitions": [ { "to": "A", "conditions": ["Turn < 0.2"], "duration": 0 } ] })",
        // Int ranges that leave nothing between.
        R"({ "name": "A", "transitions": [ { "to": "B", "conditions": ["Trick > 2"], "duration": 0 } ] },
           { "name": "B", "transitions": [ { "to": "A", "conditions": ["Trick < 3"], "duration": 0 } ] })",
        // A loop with time in it: one leg blends.
        R"({ "name": "A", "transitions": [ { "to": "B", "conditions": ["Fly"], "duration": 0 } ] },
           { "name": "B", "transitions": [ { "to": "A", "conditions": ["Fly"], "duration": 0.1 } ] })",
    };
    for (const char* states : cases) {
        AnimatorLoadResult r = LoadAnimatorController(States(states));
        EXPECT_TRUE(r.ok()) << r.error;
    }
    // Many any-state transitions into trick states, each keyed to its own input.
    std::string states =
        R"({ "name": "Fly", "transitions": [ { "to": "Fly", "conditions": ["Trick == 0"], "exitTime": 1 } ] })";
    // Collects the any-state transitions while the same loop adds the trick states to the list
    // above.
    std::string any;
    // Trick t is entered on "Trick == t" and left on "Trick == 0", both in zero time. For T3 the
    // way in needs 3 and the way out 0, so the loop through "Fly" cannot close.
    // "canTransitionToSelf" is left out on purpose for the test: set to true, it would let T3
    // enter itself again while "Trick" stays 3, like the re-entry case that BrokenCases expects to
    // be refused.
    for (int t = 1; t <= 24; ++t) {
        // The list of states already starts with "Fly", so each addition brings a comma, while the
        // any-state list starts empty and needs one only from its second entry.
        states += pl::Str(
            R"(, { "name": "T)", t,
            R"(", "transitions": [ { "to": "Fly", "conditions": ["Trick == 0"], "duration": 0 } ] })");
        any += pl::Str(t > 1 ? ", " : "", R"({ "to": "T)", t, R"(", "conditions": ["Trick == )", t,
                       R"("], "duration": 0 })");
    }
    AnimatorLoadResult r = LoadAnimatorController(States(states, R"(, "anyState": [ )" + any + " ]"));
    EXPECT_TRUE(r.ok()) << r.error;
}

// Guards the cost of the loop check: its time must not grow with the number of paths, nor its
// stack with the length of a loop.
TEST(AnimatorJson, ZeroTimeCheckCopesWithLargeGraphs) {
    // Every state hops on to every later one: no loop, but more paths than
    // could ever be walked one by one.
    AnimatorLoadResult dag = LoadAnimatorController(ManyStates(60, [](int i) {
        // From S0 to S59 each of the 58 states between can be visited or skipped, which makes 2^58
        // paths. The check has to deal with a state once and not once for each way of reaching it.
        std::string t;
        // Transitions lead only to higher numbers, so no way leads back. They have no conditions
        // that could rule a step out, so it is the shape alone that makes the graph acceptable.
        // S59 gets an empty list.
        for (int j = i + 1; j < 60; ++j)
            t += pl::Str(j > i + 1 ? ", " : "", R"({ "to": "S)", j, R"(", "exitTime": 0, "duration": 0 })");
        return t;
    }));
    EXPECT_TRUE(dag.ok()) << dag.error;

    // A ring of 2000 states is one long loop, found without running out of stack.
    pl::Log::SetStderrEcho(false);
    AnimatorLoadResult ring = LoadAnimatorController(ManyStates(2000, [](int i) {
        // The remainder sends S1999 back to S0 and closes the ring. All the steps wait for the
        // same "Fly", so they can all be taken in one moment. 2000 states stay below the limit of
        // 4096, which would otherwise refuse the document first.
        return pl::Str(R"({ "to": "S)", (i + 1) % 2000, R"(", "conditions": ["Fly"], "duration": 0 })");
    }));
    pl::Log::SetStderrEcho(true);
    EXPECT_FALSE(ring.ok());
    // The message spells out the loop state by state, so only its first 200 characters are printed
    // if the check fails.
    EXPECT_NE(ring.error.find("\"S1999\" -> \"S0\""), std::string::npos) << ring.error.substr(0, 200);
}

TEST(AnimatorJson, FilesLoadAndMissingFilesFail) {
    pl::Log::SetStderrEcho(false);
    // A folder in the build tree keeps the source tree unchanged; the test removes it at the end.
    const std::filesystem::path dir = std::filesystem::path(PARKLINE_BINARY_DIR) / "animator-json-test";
    std::filesystem::create_directories(dir);
    {
        // The stream lives in a block of its own, so that it is closed and the text is on disk
        // before the load.
        std::ofstream out(dir / "graph.json", std::ios::binary);
        out << kValid;
    }
    AnimatorLoadResult ok = pl::LoadAnimatorControllerFile(dir / "graph.json");
    EXPECT_TRUE(ok.ok()) << ok.error;
    AnimatorLoadResult missing = pl::LoadAnimatorControllerFile(dir / "missing.json");
    pl::Log::SetStderrEcho(true);
    EXPECT_FALSE(missing.ok());
    // A file that is not there is reported in the same form as a broken document, with the file's
    // name in front.
    EXPECT_NE(missing.error.find("missing.json: cannot be opened"), std::string::npos) << missing.error;
    std::filesystem::remove_all(dir);
}

// Damage of every kind must give a graph or one error line, never a crash; a
// graph that still loads must also play without trouble.
class AnimatorJsonFuzz : public AnimatorFixture {
protected:
    // Loads one damaged text and, if a graph comes out, plays it on the fixture's Animator. An
    // ASSERT_ that fails in here ends only this call, and the caller's loop goes on with the next
    // text.
    void Check(const std::string& text) {
        AnimatorLoadResult r = LoadAnimatorController(text, "fuzz");
        // A result must be either a graph without an error text or an error without a graph;
        // having both or neither fails here.
        ASSERT_EQ(r.ok(), r.error.empty()) << r.error;
        if (!r.ok()) {
            ASSERT_EQ(r.error.find('\n'), std::string::npos);
            return;
        }
        ++loaded;
        anim->SetController(r.controller);
        // Every parameter is set as a bool, an int and a float whatever its type, so calls that do
        // not fit the type must do no harm. True and 3 are what kValid's any-state transition into
        // "Grab" asks for.
        for (const auto& p : r.controller->parameters()) {
            anim->SetBool(p.name, true);
            anim->SetInteger(p.name, 3);
            anim->SetFloat(p.name, 0.7f);
        }
        // Five steps of 0.05 make a quarter of a second, longer than the 0.1 that kValid's blend
        // into "Grab" takes, so an undisturbed transition can also finish.
        for (int i = 0; i < 5; ++i)
            anim->Evaluate(0.05f);
        // Plays each state by name, since damage can leave states that no transition reaches.
        for (const auto& s : r.controller->states())
            anim->Play(s.name, 0.5f);
        anim->Evaluate(0.05f);
    }
    // Counts the texts that still gave a graph, over all calls of Check in one test; each test
    // gets a new fixture and starts again from 0.
    int loaded = 0;
};

TEST_F(AnimatorJsonFuzz, RandomBytesAndDamagedDocumentsNeverCrash) {
    pl::Log::SetStderrEcho(false);
    // With a fixed seed the same texts come up on every run, so a failure can be repeated.
    std::mt19937 rng(20240611u);
    // Gives a number from 0 to n - 1, and 0 when n is 0, where the remainder alone would divide by
    // zero.
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % (n ? n : 1)); };
    for (int i = 0; i < 1000; ++i) {
        // The length is 0 to 199, so the empty text can be among them. Bytes like these mostly
        // test the first steps of parsing; the edits below go deeper.
        std::string bytes(pick(200), '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        Check(bytes);
    }
    const std::string valid = kValid;
    // Pieces that mean something to the parser or the graph: brackets and quotes, words used in
    // kValid, an escaped zero character, and numbers that are too large, since 1e39 is beyond a
    // float and 9999999999 beyond a 32-bit int.
    const char* tokens[] = {"{",          "}",       "[",       "]",       ",",
                            ":",          "\"",      "0",       "-1",      "1e39",
                            "null",       "true",    "\"Fly\"", "\"to\"",  "\"Trick == 3\"",
                            "\"states\"", "\"rot\"", "\"A\"",   "\\u0000", "9999999999"};
    for (int i = 0; i < 3000; ++i) {
        // Each round starts from the whole document again, so damage does not pile up and many
        // texts stay close to a valid graph.
        std::string doc = valid;
        const int edits = 1 + static_cast<int>(pick(4));
        // One to four edits are made. The check for an empty text keeps the position picked below
        // inside the document.
        for (int e = 0; e < edits && !doc.empty(); ++e) {
            size_t at = pick(doc.size());
            switch (pick(5)) {
                case 0:
                    doc[at] = static_cast<char>(rng());
                    break;
                case 1:
                    // Takes out 1 to 40 characters; erase stops at the end of the text when fewer
                    // are left.
                    doc.erase(at, 1 + pick(40));
                    break;
                case 2:
                    doc.insert(at, tokens[pick(std::size(tokens))]);
                    break;
                case 3:
                    // Copies up to 59 characters from one place to another, which can repeat keys,
                    // names or brackets. substr makes its own copy first, so it does not matter if
                    // the two places overlap.
                    doc.insert(at, doc.substr(pick(doc.size()), pick(60)));
                    break;
                case 4: {
                    // Swap a digit for another, so that numbers and names shift but the text stays JSON.
                    size_t d = doc.find_first_of("0123456789", at);
                    // The search runs from the chosen position to the end, so there may be no
                    // digit left, and this edit then changes nothing.
                    if (d != std::string::npos)
                        doc[d] = static_cast<char>('0' + pick(10));
                    break;
                }
            }
        }
        // The text is checked once after all its edits, not after each one.
        Check(doc);
    }
    pl::Log::SetStderrEcho(true);
    EXPECT_GT(loaded, 50);  // the mutations also reach the Animator, not just the parser
}

}  // namespace
}  // namespace pltest
