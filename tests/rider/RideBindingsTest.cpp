// The riding controls table: defaults, rebinding with swaps, the stored
// strings and what falls back to the defaults.
#include <gtest/gtest.h>

#include <set>

#include "platform/Input.h"
#include "platform/PrefsStore.h"
#include "rider/RideBindings.h"
#include "save/PrefKeys.h"

namespace {

using pl::KeyCode;
using rider::RideAction;
using Kind = rider::PadControl::Kind;
using Outcome = rider::BindResult::Outcome;

// Exercises the table that ties each riding action to its keys and pad controls. Binding changes a
// table in place and reports what happened, including which action took part in a swap. The table
// then goes two ways: as text into the preference store and back, or into the input, where it
// drives the axes. The rule kept throughout is that no two actions clash, apart from the one pair
// that may share a key. Tests start from a fresh copy of the defaults, so any difference comes
// from the calls they make.
rider::PadControl PadButton(pl::PadButton b) {
    return {Kind::Button, static_cast<int>(b), 0};
}

}  // namespace

TEST(RideBindings, DefaultsAreTheRidersOwnKeysWithoutAClash) {
    const rider::RideBindings b = rider::DefaultRideBindings();
    // Front flip and drop in both sit on Y in this table, so Clashes must not report that pair.
    EXPECT_TRUE(rider::Clashes(b).empty());
    EXPECT_EQ(b.Key(RideAction::Jump), KeyCode::Space);
    EXPECT_EQ(b.Key(RideAction::Trick8), KeyCode::Alpha8);
    EXPECT_EQ(b.Key(RideAction::TrickSetLower), KeyCode::RightShift);
    EXPECT_EQ(b.Key(RideAction::BackFlip), KeyCode::H);
    EXPECT_EQ(b.Key(RideAction::FrontFlip), KeyCode::Y);
    EXPECT_EQ(b.Key(RideAction::DropIn), KeyCode::Y);  // shared on purpose
    EXPECT_EQ(b.Key(RideAction::Manual), KeyCode::Q);
    EXPECT_EQ(b.Key(RideAction::SlowMotion), KeyCode::N);
    EXPECT_EQ(b.Key(RideAction::Pause), KeyCode::Escape);
    // The title joins the keys in the order they are stored, first key first. The swap tests below
    // use this to tell which of the two slots changed.
    EXPECT_EQ(rider::ActionKeysTitle(b, RideAction::Pedal), "Up / W");
    EXPECT_EQ(rider::ActionPadTitle(b, RideAction::SteerLeft), "Left Stick Left / D-Pad Left");
    EXPECT_EQ(rider::ActionPadTitle(b, RideAction::Trick3), "Right Stick Left / X");
    EXPECT_EQ(rider::ActionPadTitle(b, RideAction::Pedal), "Right Trigger");
}

TEST(RideBindings, TheDefaultPadHoldsTheKeysItAlwaysHeld) {
    // What a pad ride (and its replays) relies on: each control, its key.
    std::set<std::pair<std::string, KeyCode>> held;
    // This is the list the platform layer works from, one control with one key per entry. Each is
    // turned back into a PadControl so that PadControlId can name it.
    for (const pl::PadBinding& p : rider::PadBindingsFor(rider::DefaultRideBindings())) {
        rider::PadControl c{p.kind == pl::PadBinding::Kind::Button      ? Kind::Button
                            : p.kind == pl::PadBinding::Kind::AxisAbove ? Kind::AxisAbove
                            : p.kind == pl::PadBinding::Kind::AxisBelow ? Kind::AxisBelow
                                                                        : Kind::StickSector,
                            p.control, p.sector};
        // The set holds pairs, so a control that drives several keys keeps an entry for each of
        // them.
        held.insert({rider::PadControlId(c), p.key});
    }
    // Sector n of the right stick holds the key of trick n + 1: RightStick4 gives Alpha5. Some
    // keys are reached from two controls, such as Alpha1 from Y and from RightStick0.
    const std::pair<std::string, KeyCode> expected[] = {
        {"LeftX-", KeyCode::LeftArrow},
        {"LeftX+", KeyCode::RightArrow},
        {"TriggerRight+", KeyCode::UpArrow},
        {"TriggerLeft+", KeyCode::DownArrow},
        {"A", KeyCode::Space},
        {"Y", KeyCode::Alpha1},
        {"X", KeyCode::Alpha3},
        {"LeftShoulder", KeyCode::LeftShift},
        {"RightShoulder", KeyCode::RightShift},
        {"DpadUp", KeyCode::Y},
        {"DpadDown", KeyCode::H},
        {"LeftStick", KeyCode::Q},
        {"RightStick", KeyCode::E},
        {"DpadLeft", KeyCode::LeftArrow},
        {"DpadRight", KeyCode::RightArrow},
        {"Start", KeyCode::Escape},
        {"B", KeyCode::Escape},
        {"RightStick0", KeyCode::Alpha1},
        {"RightStick4", KeyCode::Alpha5},
        {"RightStick7", KeyCode::Alpha8},
    };
    // Asks only that these pairs are present; further pairs in the table do not fail the test.
    for (const auto& e : expected)
        EXPECT_TRUE(held.count(e)) << e.first;
}

TEST(RideBindings, BindingAKeySwapsItWithTheActionThatHadIt) {
    struct Case {
        RideAction action;
        KeyCode key;
        Outcome outcome;
        // Empty when no other action had to give up the key, which includes the refused and the
        // unchanged cases.
        std::optional<RideAction> swapped;
        std::string mine, theirs;  // the two actions' keys afterwards
        // True when the other action got nothing in return: drop in takes H, and back flip ends
        // with no key, shown as "-".
        bool otherLeftWithout = false;
    };
    // A swap works on the one slot that held the key. Trick 1 takes W from pedal, whose keys were
    // Up / W, and the old 1 lands in that second slot, giving "Up / 1".
    const Case cases[] = {
        // A free key: nothing else moves.
        {RideAction::Jump, KeyCode::J, Outcome::Bound, std::nullopt, "J", ""},
        // Another action's key: it gets the old one.
        {RideAction::Jump, KeyCode::Alpha1, Outcome::Bound, RideAction::Trick1, "1", "Space"},
        {RideAction::Trick1, KeyCode::W, Outcome::Bound, RideAction::Pedal, "W", "Up / 1"},
        // An action's own second key: it keeps that one alone.
        {RideAction::Pedal, KeyCode::W, Outcome::Bound, std::nullopt, "W", ""},
        // Pause keeps Escape and swaps its own second key.
        {RideAction::Pause, KeyCode::N, Outcome::Bound, RideAction::SlowMotion, "Escape / N", "P"},
        // Drop in's Y is front flip's too: the back flip cannot take it over.
        {RideAction::DropIn, KeyCode::H, Outcome::Bound, RideAction::BackFlip, "H", "-", true},
        // The partners may share.
        {RideAction::FrontFlip, KeyCode::Y, Outcome::Unchanged, std::nullopt, "Y", ""},
        // The menus' keys stay theirs.
        {RideAction::Trick2, KeyCode::Escape, Outcome::Reserved, std::nullopt, "2", ""},
        {RideAction::Jump, KeyCode::Return, Outcome::Reserved, std::nullopt, "Space", ""},
        {RideAction::Jump, KeyCode::Tab, Outcome::Reserved, std::nullopt, "Space", ""},
    };
    for (const Case& c : cases) {
        // A new table for every case, so an earlier swap cannot change what a later case finds.
        rider::RideBindings b = rider::DefaultRideBindings();
        const rider::BindResult r = rider::BindKey(b, c.action, c.key);
        const std::string what =
            std::string(rider::ActionId(c.action)) + " <- " + std::string(pl::KeyName(c.key));
        EXPECT_EQ(r.outcome, c.outcome) << what;
        EXPECT_EQ(r.swappedWith, c.swapped) << what;
        EXPECT_EQ(r.otherLeftWithout, c.otherLeftWithout) << what;
        EXPECT_EQ(rider::ActionKeysTitle(b, c.action), c.mine) << what;
        // Without a swap there is no second action to look at, and the empty text in the table is
        // not used.
        if (c.swapped) {
            EXPECT_EQ(rider::ActionKeysTitle(b, *c.swapped), c.theirs) << what;
        }
        // Checked after refused bindings too, since a refusal must leave the table as valid as it
        // was.
        EXPECT_TRUE(rider::Clashes(b).empty()) << what;
    }
}

TEST(RideBindings, BindingAPadControlSwapsTooAndKnowsAStickDirectionByEitherName) {
    rider::RideBindings b = rider::DefaultRideBindings();
    // X was trick 3's second control: it gets the jump's A in its place.
    rider::BindResult r = rider::BindPad(b, RideAction::Jump, PadButton(pl::PadButton::X));
    EXPECT_EQ(r.swappedWith, RideAction::Trick3);
    EXPECT_EQ(rider::ActionPadTitle(b, RideAction::Jump), "X");
    // Only the slot that held X changed; the stick direction in the first slot stays.
    EXPECT_EQ(rider::ActionPadTitle(b, RideAction::Trick3), "Right Stick Left / A");
    // The left stick pushed left is the steering's "LeftX below zero".
    r = rider::BindPad(b, RideAction::Trick1, {Kind::StickSector, 0, 2});
    // Sector 2 points left, so stick 0 in sector 2 and the axis LeftX below zero are the same
    // push. Comparing kind and number alone would miss this and leave two actions on one movement.
    EXPECT_EQ(r.swappedWith, RideAction::SteerLeft);
    EXPECT_TRUE(rider::Clashes(b).empty());
    // B is the back button.
    r = rider::BindPad(b, RideAction::Jump, PadButton(pl::PadButton::B));
    EXPECT_EQ(r.outcome, Outcome::Reserved);
    // The refused B leaves the X from the first binding in place; it does not go back to the
    // default A.
    EXPECT_EQ(rider::ActionPadTitle(b, RideAction::Jump), "X");
}

TEST(RideBindings, TheStoredStringsReadBackAndBadOnesFallBackToTheDefaults) {
    rider::RideBindings b = rider::DefaultRideBindings();
    rider::BindKey(b, RideAction::Jump, KeyCode::J);
    rider::BindKey(b, RideAction::Pause, KeyCode::F5);
    rider::BindPad(b, RideAction::Manual, {Kind::AxisAbove, static_cast<int>(pl::PadAxis::TriggerLeft), 0});
    // The target starts from the defaults, so the equality below holds only if the two texts
    // carried every change made above.
    rider::RideBindings read = rider::DefaultRideBindings();
    ASSERT_TRUE(rider::DecodeKeys(rider::EncodeKeys(b), read));
    ASSERT_TRUE(rider::DecodePads(rider::EncodePads(b), read));
    EXPECT_EQ(read, b);

    // Some entries are malformed and some break a rule of the table: Pedal=Space clashes with the
    // jump's default key, Pedal=Escape takes a menu key, Nobody is no action, and the last names
    // Jump twice.
    const char* const badKeys[] = {
        "garbage",      "Pedal=NoSuchKey", "Pedal=Escape", "Pedal=Space",   "Pedal=UpArrow,W,S",
        "Pause=Return", "Pause=P,N",       "Nobody=A",     "Jump=J;Jump=K",
    };
    for (const char* text : badKeys) {
        rider::RideBindings out = rider::DefaultRideBindings();
        std::string error;
        EXPECT_FALSE(rider::DecodeKeys(text, out, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        // Decoding is all or nothing. In "Jump=J;Jump=K" the first half would be valid alone, yet
        // the table must not keep J.
        EXPECT_EQ(out, rider::DefaultRideBindings()) << text;
    }
    // Q is a key and no pad control, B is reserved, the stick's sectors end at 7, and X already
    // belongs to trick 3.
    const char* const badPads[] = {"Jump=Q", "Jump=B", "Jump=TriggerLeft-", "Jump=RightStick8", "Jump=X"};
    for (const char* text : badPads) {
        rider::RideBindings out = rider::DefaultRideBindings();
        EXPECT_FALSE(rider::DecodePads(text, out)) << text;
        EXPECT_EQ(out, rider::DefaultRideBindings()) << text;
    }
    // A text that names only some actions (an older build's) keeps the others' defaults.
    rider::RideBindings some = rider::DefaultRideBindings();
    ASSERT_TRUE(rider::DecodeKeys("Jump=J", some));
    EXPECT_EQ(some.Key(RideAction::Jump), KeyCode::J);
    EXPECT_EQ(some.Key(RideAction::Trick1), KeyCode::Alpha1);
    // An action a swap left without a key is stored and read back so.
    ASSERT_TRUE(rider::DecodeKeys("BackFlip=", some));
    // An action named with nothing after the equals sign has no key, while an action that the text
    // leaves out keeps its default.
    EXPECT_EQ(some.Key(RideAction::BackFlip), KeyCode::None);
}

TEST(RideBindings, AStoredRebindingReloadsAndResetsToTheDefaults) {
    auto prefs = pl::PrefsStore::OpenInMemory();
    // An empty store is no error and loads as the defaults.
    EXPECT_EQ(rider::LoadRideBindings(prefs.get()), rider::DefaultRideBindings());
    rider::RideBindings b = rider::DefaultRideBindings();
    rider::BindKey(b, RideAction::Jump, KeyCode::Alpha1);  // swapped with trick 1
    rider::SaveRideBindings(prefs.get(), b);
    const rider::RideBindings again = rider::LoadRideBindings(prefs.get());
    EXPECT_EQ(again, b);
    // The swap is stored as well: the jump took 1, so trick 1 comes back with Space.
    EXPECT_EQ(again.Key(RideAction::Trick1), KeyCode::Space);

    // A value spoilt in the store: that kind rides on its defaults, the other is kept.
    prefs->SetString(PrefKeys::RideKeys.name, "Jump=Space;Pedal=Space");
    rider::BindPad(b, RideAction::Jump, PadButton(pl::PadButton::Y));
    rider::SaveRideBindings(prefs.get(), b);
    // Written after the save, because saving stores the key text too and would replace the spoilt
    // one.
    prefs->SetString(PrefKeys::RideKeys.name, "Jump=Space;Pedal=Space");
    const rider::RideBindings spoilt = rider::LoadRideBindings(prefs.get());
    // The saved table had the jump on 1, so Space shows that the default was used and not the
    // earlier binding.
    EXPECT_EQ(spoilt.Key(RideAction::Jump), KeyCode::Space);
    EXPECT_EQ(spoilt.Key(RideAction::Pedal), KeyCode::UpArrow);
    // The pad controls are stored under their own name, so the saved Y survives although the key
    // text was refused.
    EXPECT_EQ(rider::ActionPadTitle(spoilt, RideAction::Jump), "Y");
    // A value of another type reads as missing.
    prefs->SetInt(PrefKeys::RidePadControls.name, 3);
    // The saved pad control was Y, so equality with the default shows that the integer was ignored
    // and nothing older was used in its place.
    EXPECT_EQ(rider::LoadRideBindings(prefs.get())[RideAction::Jump].pads,
              rider::DefaultRideBindings()[RideAction::Jump].pads);

    rider::ResetRideBindings(prefs.get());
    EXPECT_EQ(rider::LoadRideBindings(prefs.get()), rider::DefaultRideBindings());
    // A reset removes the stored value and does not write the defaults out as text.
    EXPECT_FALSE(prefs->HasKey(PrefKeys::RideKeys.name));
}

TEST(RideBindings, TheAxesFollowTheSteeringAndPedalKeys) {
    rider::RideBindings b = rider::DefaultRideBindings();
    rider::BindKey(b, RideAction::SteerRight, KeyCode::L);
    rider::BindKey(b, RideAction::Pedal, KeyCode::I);
    pl::Input input;
    rider::ApplyRideBindings(input, b);
    // Both keys go down in a step of 0.1 seconds. The raw axes jump to 1 at once, while the
    // smoothed one climbs at 3 per second and so reaches 0.3.
    input.BeginFrame(0.1f, {pl::KeyEvent{KeyCode::L, true}, pl::KeyEvent{KeyCode::I, true}});
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 1.0f);
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.3f, 1e-6f);
    // The old keys steer no more; the left side still has its two.
    input.BeginFrame(0.1f, {pl::KeyEvent{KeyCode::L, false}, pl::KeyEvent{KeyCode::I, false},
                            pl::KeyEvent{KeyCode::RightArrow, true}, pl::KeyEvent{KeyCode::UpArrow, true}});
    // The new keys go up and the old arrows go down in the same step, so a 0 here means that the
    // arrows no longer count.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Vertical"), 0.0f);
    input.BeginFrame(0.1f, {pl::KeyEvent{KeyCode::A, true}});
    // Steering left was not rebound, so A still gives the full negative value.
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), -1.0f);
}

TEST(RideBindings, TextsNameTheControlsInForce) {
    rider::RideBindings b = rider::DefaultRideBindings();
    rider::BindKey(b, RideAction::Jump, KeyCode::J);
    struct Case {
        const char* text;
        bool pad;
        const char* filled;
    };
    // A plain name follows the pad flag, while the pad: prefix asks for the pad control even when
    // the flag is false. Rebinding the jump's key leaves its pad control A alone. An unknown name
    // or an unclosed brace stays in the text as written.
    const Case cases[] = {
        {"Hold {Jump} to crouch", false, "Hold J to crouch"},
        {"Hold {Jump} to crouch", true, "Hold A to crouch"},
        {"{pad:Pause} or {Pause}", false, "Start or Escape / P"},
        {"{Trick1} to {Trick8}", false, "1 to 8"},
        {"{Nobody} {", false, "{Nobody} {"},
        {"no marks", false, "no marks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rider::FillBindingNames(c.text, b, c.pad), c.filled) << c.text;
}
