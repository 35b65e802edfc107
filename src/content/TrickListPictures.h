#pragma once
// The trick list and grind list pictures of the pause menu, made from the
// rider's trick table so that they always name what the rider does: every
// air trick under the keys and the touch-pad direction of its trick input,
// the flips, the manuals, every grind pose and the wall rides.
//
// The rows are a pure function of the table (tested); the pictures paint
// them in two columns, 2:1 like the place the run manager draws them in.
#include <string>
#include <vector>

#include "content/TrickTable.h"
#include "rider/RideBindings.h"
#include "platform/Texture.h"

namespace parkline {

// Which picture of the touch controls a row shows beside its keys.
enum class TouchHint {
    Pad,           // the trick pad, `direction` 1..8, `modifier` 0..2 (plain, upper, lower special half)
    FlipButton,    // `direction` 1 forward, 2 back
    ManualButton,  // `modifier` 1 its lower half, 2 its upper half
    Rail,          // a grind: `heading` of the bike against the rail, degrees (0 straight on)
    Wall,
};

struct TrickListRow {
    std::string keys;   // "5", "LShift 3", "H", "Q"; empty when no key starts it
    std::string touch;  // in words: "pad down", "special upper half + pad left", ...
    std::string name;   // as the trick label writes it
    int points = 0;
    bool held = false;  // scores again while held
    TouchHint hint = TouchHint::Pad;
    int direction = 0;
    int modifier = 0;
    float heading = 0.0f;
};

struct TrickListSection {
    std::string title;
    std::vector<TrickListRow> rows;
};

// Pad direction d (1..8) in words: "up", "up-left", ... as the pad reads it.
std::string PadDirectionName(int direction);
// The keys of trick input t (1..24) under `controls`: by default digit
// (t - 1) % 8 + 1, with Left Shift for 9..16 and Right Shift for 17..24.
std::string TrickInputKeys(int input, const rider::RideBindings& controls = rider::DefaultRideBindings());

// The lists name the keys in force (`controls`).
// The trick list: the plain pad, the two special halves, flips and manuals.
std::vector<TrickListSection> TrickListSections(const TrickTable& table,
                                                const rider::RideBindings& controls = rider::DefaultRideBindings());
// The grind list: straight, sideways and angled poses, and the wall rides.
std::vector<TrickListSection> GrindListSections(const TrickTable& table,
                                                const rider::RideBindings& controls = rider::DefaultRideBindings());

struct TrickListPictures {
    pl::TexturePtr trickList;  // "TrickList"
    pl::TexturePtr grindList;  // "GrindList"
};
// Painted from `table` (a few tens of milliseconds).
TrickListPictures PaintTrickListPictures(const TrickTable& table,
                                         const rider::RideBindings& controls = rider::DefaultRideBindings());
// Painted from the shipped table for the controls in force, once per
// distinct set of keys; plain placeholders with one log line when the table
// does not load.
const TrickListPictures& SharedTrickListPictures(const rider::RideBindings& controls = rider::DefaultRideBindings());

}  // namespace parkline
