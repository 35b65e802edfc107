/*
 * Turns the trick table and the rider's key bindings into two list pictures, one of tricks and one
 * of grinds. The work runs in two stages: section builders look up table states and describe them
 * as rows of plain data, and the painter lays those rows out in two columns without looking at the
 * table again. The same row data also forms the key of the cached picture, so anything newly drawn
 * from a row has to enter that key as well. SharedTrickListPictures is the way in for screens and
 * keeps one pair of pictures per set of keys.
 */
#include "content/TrickListPictures.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "content/PictureCanvas.h"
#include "platform/CacheFile.h"
#include "platform/Format.h"
#include "platform/Log.h"

namespace parkline {

namespace {

// Trick inputs are numbered in blocks of eight pad directions: 1 to 8 plain, 9 to 16 with the
// upper special, 17 to 24 with the lower one.
constexpr int kSpecialStride = 8;

// The same accents as the touch controls: the pad's modifier colours, the flip buttons'.
constexpr pl::Color kModifierAccent[3] = {
    {0.55f, 0.86f, 1.0f, 1.0f},
    {1.0f, 0.62f, 0.20f, 1.0f},
    {0.84f, 0.48f, 1.0f, 1.0f},
};
constexpr pl::Color kFlipAccent{0.36f, 0.92f, 1.0f, 1.0f};
constexpr pl::Color kManualAccent{0.38f, 1.0f, 0.48f, 1.0f};
constexpr pl::Color kGrindAccent{0.36f, 0.95f, 0.78f, 1.0f};
constexpr pl::Color kWallAccent{1.0f, 0.88f, 0.30f, 1.0f};

// Index of the first state whose metadata satisfies `pick`, or -1.
template <typename Pick>
int FindState(const TrickTable& table, Pick pick) {
    // Stops at the shorter of the two lists, so an index returned from here is valid for
    // TrickNames as well, which RowFor relies on. When several states match, the first one wins.
    for (size_t i = 0; i < table.meta.size() && i < table.TrickNames.size(); ++i)
        if (pick(table.meta[i]))
            return static_cast<int>(i);
    return -1;
}

// Copies what the table knows about a state; the caller adds keys, words and icon data. A negative
// index gives a blank row. The points and grab lists may be shorter than the names, and a state
// beyond their end counts as 0 points and not held.
TrickListRow RowFor(const TrickTable& table, int index) {
    TrickListRow row;
    if (index < 0)
        return row;
    const size_t i = static_cast<size_t>(index);
    row.name = table.TrickNames[i];
    row.points = i < table.TrickPoints.size() ? table.TrickPoints[i] : 0;
    row.held = i < table.IsGrab.size() && table.IsGrab[i];
    return row;
}

const char* ModifierWords(int modifier) {
    switch (modifier) {
        case 1:
            return "special upper half + ";
        case 2:
            return "special lower half + ";
        default:
            return "";
    }
}

// How each grind pose is met. The pose numbers are the rider's own (the
// animation parameter "Slide"); the names come from the table.
struct PoseWay {
    int pose;
    // A marker, not the text shown: Q stands for the Manual and E for the Nose Manual, and
    // PoseSection replaces it with the key bound to that action. Empty means no manual is needed.
    const char* keys;
    const char* how;
    // Degrees for the icon's arrow, clockwise on screen with 0 along the rail to the right: 90
    // points down the picture and -90 points up.
    float heading;
};
constexpr PoseWay kStraight[] = {
    {1, "", "straight onto the rail", 0.0f},      {5, "Q", "straight, in a Manual", 0.0f},
    {6, "E", "straight, in a Nose Manual", 0.0f}, {2, "", "straight, riding backwards", 180.0f},
    {11, "Q", "backwards, in a Manual", 180.0f},  {12, "E", "backwards, in a Nose Manual", 180.0f},
};
constexpr PoseWay kAcross[] = {
    {3, "", "bike across, turned right", 90.0f},
    {4, "", "bike across, turned left", -90.0f},
};
constexpr PoseWay kAngled[] = {
    {10, "Q", "slight angle, Manual or ledge", 55.0f},
    {9, "Q", "steep angle, Manual or ledge", 125.0f},
    {8, "E", "slight angle, Nose Manual", 55.0f},
    {7, "E", "steep angle, Nose Manual", 125.0f},
};
// The same four angles as kAngled turned by half a circle: 55 becomes 235 and 125 becomes 305.
constexpr PoseWay kAngledBack[] = {
    {16, "Q", "slight angle, Manual or ledge", 235.0f},
    {15, "Q", "steep angle, Manual or ledge", 305.0f},
    {14, "E", "slight angle, Nose Manual", 235.0f},
    {13, "E", "steep angle, Nose Manual", 305.0f},
};

// A key as the list prints it: short, so a row keeps its width.
std::string ListKey(pl::KeyCode key) {
    if (key == pl::KeyCode::LeftShift)
        return "LShift";
    if (key == pl::KeyCode::RightShift)
        return "RShift";
    // An action with no key bound shows a dash, so its key chip is still drawn; DrawRow leaves the
    // chip out just for an empty string.
    return key == pl::KeyCode::None ? "-" : rider::KeyTitle(key);
}

// Kind 1 is the Manual and any other value the Nose Manual, so callers must deal with "no manual"
// themselves.
std::string ManualKeys(const rider::RideBindings& controls, int kind) {
    return ListKey(controls.Key(kind == 1 ? rider::RideAction::Manual : rider::RideAction::NoseManual));
}

// Keeps the order of `ways`, not that of the table. A pose the table lacks is left out, and the
// section is returned even if it ends up empty.
template <size_t N>
TrickListSection PoseSection(const TrickTable& table, std::string title, const PoseWay (&ways)[N],
                             const rider::RideBindings& controls) {
    TrickListSection section{std::move(title), {}};
    for (const PoseWay& way : ways) {
        const int index = FindState(table, [&](const TrickMeta& m) { return m.pose == way.pose; });
        if (index < 0)
            continue;
        TrickListRow row = RowFor(table, index);
        row.touch = way.how;
        row.hint = TouchHint::Rail;
        row.heading = way.heading;
        // An empty marker has the terminating zero as its first character, so it falls through to
        // modifier 0.
        row.modifier = way.keys[0] == 'Q' ? 1 : way.keys[0] == 'E' ? 2 : 0;
        row.keys = row.modifier == 0 ? std::string{} : ManualKeys(controls, row.modifier);
        section.rows.push_back(row);
    }
    return section;
}

}  // namespace

// Directions count from 1 at the top and go anticlockwise, in the same order as the angles in
// PadAngle. A number outside 1 to 8 gives an empty name.
std::string PadDirectionName(int direction) {
    static const char* const kNames[8] = {"up",   "up-left",    "left",  "down-left",
                                          "down", "down-right", "right", "up-right"};
    return direction >= 1 && direction <= 8 ? kNames[direction - 1] : "";
}

// Splits an input number into a trick key and an optional set key. Input 12, for example, gives
// (12 - 1) % 8 + 1 = 4 and (12 - 1) / 8 = 1, which is Trick4 together with TrickSetUpper. Numbers
// outside 1 to 24 give an empty string.
std::string TrickInputKeys(int input, const rider::RideBindings& controls) {
    if (input < 1 || input > 3 * kSpecialStride)
        return {};
    const int digit = (input - 1) % kSpecialStride + 1;
    const int modifier = (input - 1) / kSpecialStride;
    // Counts on from Trick1, so the eight trick actions must stay next to each other and in order
    // in RideAction.
    const auto trick = static_cast<rider::RideAction>(static_cast<int>(rider::RideAction::Trick1) + digit - 1);
    std::string keys = ListKey(controls.Key(trick));
    if (modifier == 0)
        return keys;
    const rider::RideAction set = modifier == 1 ? rider::RideAction::TrickSetUpper : rider::RideAction::TrickSetLower;
    // Two names in one chip: Space shortened so that the pair fits.
    if (keys == "Space")
        keys = "Spc";
    return ListKey(controls.Key(set)) + " " + keys;
}

// Returns four sections in a fixed order, empty ones included, because PaintTrickListPictures
// splits the columns by section number.
std::vector<TrickListSection> TrickListSections(const TrickTable& table, const rider::RideBindings& controls) {
    static const char* const kTitles[3] = {"Trick pad", "Special, upper half  (Left Shift)",
                                           "Special, lower half  (Right Shift)"};
    std::vector<TrickListSection> sections;
    for (int modifier = 0; modifier < 3; ++modifier) {
        TrickListSection section{kTitles[modifier], {}};
        for (int direction = 1; direction <= 8; ++direction) {
            // The reverse of the split in TrickInputKeys: modifier 2 with direction 3 gives 8 * 2
            // + 3 = 19.
            const int input = kSpecialStride * modifier + direction;
            const int index = FindState(table, [&](const TrickMeta& m) { return m.input == input; });
            if (index < 0)
                continue;
            TrickListRow row = RowFor(table, index);
            row.keys = TrickInputKeys(input, controls);
            row.touch.assign(ModifierWords(modifier));
            row.touch.append("pad ");
            row.touch.append(PadDirectionName(direction));
            row.hint = TouchHint::Pad;
            row.direction = direction;
            row.modifier = modifier;
            section.rows.push_back(row);
        }
        sections.push_back(section);
    }

    TrickListSection more{"Flips and manuals", {}};
    // A flip is not a state of the table: it writes "Flip" before the trick names.
    for (int back = 0; back < 2; ++back) {
        TrickListRow row;
        row.name = back ? "Back Flip" : "Front Flip";
        row.keys = ListKey(controls.Key(back ? rider::RideAction::BackFlip : rider::RideAction::FrontFlip));
        row.touch = back ? "back flip button, in the air" : "front flip button, in the air";
        row.points = 250;
        row.hint = TouchHint::FlipButton;
        // Here direction is not a pad direction: 2 tells DrawIcon to draw the back flip's arrow,
        // and 1 the front flip's.
        row.direction = back ? 2 : 1;
        more.rows.push_back(row);
    }
    // Both riding-forwards manuals come first, then the two backwards ones, each pair with the
    // Manual before the Nose Manual.
    for (int fakie = 0; fakie < 2; ++fakie)
        for (int kind = 1; kind <= 2; ++kind) {
            const int index = FindState(
                table, [&](const TrickMeta& m) { return m.manualKind == kind && m.fakie == (fakie == 1); });
            if (index < 0)
                continue;
            TrickListRow row = RowFor(table, index);
            row.keys = ManualKeys(controls, kind);
            row.touch.assign("manual button, ");
            row.touch.append(kind == 1 ? "lower half" : "upper half");
            if (fakie)
                row.touch.append(", riding backwards");
            row.hint = TouchHint::ManualButton;
            // For manuals the modifier carries the kind, which DrawIcon uses to put the bar in the
            // lower half (1) or the upper half (2).
            row.modifier = kind;
            more.rows.push_back(row);
        }
    sections.push_back(more);
    return sections;
}

// Returns five sections in a fixed order. The wall rides are added even when the table has none,
// so the right column still begins at the fourth section.
std::vector<TrickListSection> GrindListSections(const TrickTable& table, const rider::RideBindings& controls) {
    std::vector<TrickListSection> sections;
    sections.push_back(PoseSection(table, "Straight on", kStraight, controls));
    sections.push_back(PoseSection(table, "Across the rail", kAcross, controls));
    TrickListSection walls{"Wall rides", {}};
    for (int fakie = 0; fakie < 2; ++fakie) {
        // In the table 1 marks a wall ride going forwards and 2 one riding backwards.
        const int index = FindState(table, [&](const TrickMeta& m) { return m.wallRide == (fakie ? 2 : 1); });
        if (index < 0)
            continue;
        TrickListRow row = RowFor(table, index);
        row.touch = fakie ? "jump into a wall, riding backwards" : "jump into a wall, along it";
        row.hint = TouchHint::Wall;
        row.heading = fakie ? 180.0f : 0.0f;
        walls.rows.push_back(row);
    }
    sections.push_back(walls);
    sections.push_back(PoseSection(table, "At an angle", kAngled, controls));
    sections.push_back(PoseSection(table, "At an angle, riding backwards", kAngledBack, controls));
    return sections;
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1024;
constexpr float kColumnWidth = 920.0f;
// With a width of 920 the columns span 74 to 994 and 1054 to 1974, which leaves 74 at both outer
// edges and puts the 60 gap around the picture's middle at 1024.
constexpr float kColumnX[2] = {74.0f, 1054.0f};
constexpr float kTop = 160.0f;
constexpr float kHeaderHeight = 56.0f;
constexpr float kSectionGap = 8.0f;
// Rows are this high when the longer column fits; a shorter list gets
// taller rows (and larger letters), up to the largest.
constexpr float kRowHeight = 44.0f;
constexpr float kLargestRow = 62.0f;

const pl::Color kText{1.0f, 1.0f, 1.0f, 1.0f};
const pl::Color kMuted{0.72f, 0.76f, 0.84f, 1.0f};
const pl::Color kCapFace{1.0f, 1.0f, 1.0f, 0.13f};
const pl::Color kCapRim{1.0f, 1.0f, 1.0f, 0.35f};

pl::Color WithAlpha(pl::Color c, float a) {
    c.a = a;
    return c;
}

// Pad rows are coloured by their modifier, with an unexpected modifier taking the plain pad's
// colour. The other kinds have one colour each.
pl::Color AccentOf(const TrickListRow& row) {
    switch (row.hint) {
        case TouchHint::Pad:
            return kModifierAccent[row.modifier >= 0 && row.modifier < 3 ? row.modifier : 0];
        case TouchHint::FlipButton:
            return kFlipAccent;
        case TouchHint::ManualButton:
            return kManualAccent;
        case TouchHint::Rail:
            return kGrindAccent;
        case TouchHint::Wall:
            return kWallAccent;
    }
    return kText;
}

// Screen angle (degrees clockwise from +x, y down) of pad direction d.
float PadAngle(int d) {
    // Falls by 45 degrees per direction, because the directions go anticlockwise while screen
    // angles grow clockwise.
    static const float kAngles[8] = {270.0f, 225.0f, 180.0f, 135.0f, 90.0f, 45.0f, 0.0f, 315.0f};
    return d >= 1 && d <= 8 ? kAngles[d - 1] : 0.0f;
}

// The point `length` away from `c`. Because y grows downwards, 90 degrees lies below `c` and 270
// above it.
pl::Vector2 Along(pl::Vector2 c, float angleDeg, float length) {
    const float a = angleDeg * 3.14159265f / 180.0f;
    return {c.x + std::cos(a) * length, c.y + std::sin(a) * length};
}

// The shaft ends 2.2 widths before the tip so that it does not show beside the point of the head.
// With length 25 and width 4.5 the neck sits at 15.1, and the head is 9.9 long and 14.4 wide. The
// length has to stay above 2.2 widths, or the neck falls behind the start.
void Arrow(PictureCanvas& canvas, pl::Vector2 from, float angle, float length, float width,
           pl::Color colour) {
    const pl::Vector2 tip = Along(from, angle, length);
    const pl::Vector2 neck = Along(from, angle, length - width * 2.2f);
    canvas.Segment(from, neck, width, colour);
    canvas.Triangle(tip, Along(neck, angle + 90.0f, width * 1.6f), Along(neck, angle - 90.0f, width * 1.6f),
                    colour);
}

// Draws around the centre `c`, with every size multiplied by `k`, so the icon grows and shrinks
// with its row. Which of the row's fields matter depends on its hint: direction for pad and flip,
// modifier for manuals, heading for rails and walls.
void DrawIcon(PictureCanvas& canvas, const TrickListRow& row, pl::Vector2 c, float k) {
    const float r = 17.0f * k;
    const pl::Color accent = AccentOf(row);
    switch (row.hint) {
        case TouchHint::Pad: {
            canvas.FillCircle(c, r, {0.0f, 0.0f, 0.0f, 0.35f});
            canvas.Ring(c, r, 2.5f * k, WithAlpha(accent, 0.9f));
            canvas.FillCircle(c, 3.5f * k, WithAlpha(kText, 0.5f));
            // Sits 0.62 of the radius out: at scale 1 the dot reaches 10.5 + 5.5 = 16 from the
            // centre, just inside the ring's radius of 17.
            canvas.FillCircle(Along(c, PadAngle(row.direction), r * 0.62f), 5.5f * k, accent);
            break;
        }
        case TouchHint::FlipButton: {
            canvas.FillCircle(c, r, {0.0f, 0.0f, 0.0f, 0.35f});
            canvas.Ring(c, r, 2.5f * k, WithAlpha(accent, 0.9f));
            // Round the arrow goes: over the top forwards, under the bottom backwards.
            const bool back = row.direction == 2;
            for (int step = 0; step < 10; ++step) {
                // Ten pieces of 22 degrees make an open arc of 220 degrees, each piece starting
                // where the one before it ended.
                const float a0 =
                    (back ? 200.0f : 160.0f) + (back ? 1.0f : -1.0f) * static_cast<float>(step) * 22.0f;
                const float a1 = a0 + (back ? 22.0f : -22.0f);
                canvas.Segment(Along(c, a0, 9.0f * k), Along(c, a1, 9.0f * k), 3.0f * k, accent);
            }
            break;
        }
        case TouchHint::ManualButton: {
            canvas.FillCircle(c, r, {0.0f, 0.0f, 0.0f, 0.35f});
            canvas.Ring(c, r, 2.5f * k, WithAlpha(accent, 0.9f));
            // Adding to y moves down the screen, so kind 1 lands in the lower half.
            const float y = row.modifier == 1 ? c.y + 6.0f * k : c.y - 6.0f * k;
            canvas.FillRoundRect({c.x - 10.0f * k, y - 5.0f * k, 20.0f * k, 10.0f * k}, 4.0f * k, accent);
            break;
        }
        case TouchHint::Rail: {
            // Seen from above: the rail across, travel to the right, the bike's heading as an arrow.
            canvas.Segment({c.x - 21.0f * k, c.y}, {c.x + 21.0f * k, c.y}, 4.5f * k, WithAlpha(kMuted, 0.9f));
            // Starts 12 behind the centre and runs 25 forward, so the arrow stays centred on the
            // rail whatever the heading.
            Arrow(canvas, Along(c, row.heading + 180.0f, 12.0f * k), row.heading, 25.0f * k, 4.5f * k,
                  accent);
            break;
        }
        case TouchHint::Wall: {
            canvas.FillRoundRect({c.x - 20.0f * k, c.y - 14.0f * k, 6.0f * k, 28.0f * k}, 2.0f * k,
                                 WithAlpha(kMuted, 0.9f));
            // Both arrows cover the same stretch right of the wall: forwards runs from -8 to 16,
            // backwards from 16 to -8.
            Arrow(canvas, {c.x + (row.heading > 90.0f ? 16.0f : -8.0f) * k, c.y}, row.heading, 24.0f * k,
                  4.5f * k, accent);
            break;
        }
    }
}

// Draws one row in one of two forms: with points it is a single line with the score at the right
// edge, without them the name has the row's touch text beneath it.
void DrawRow(PictureCanvas& canvas, const TrickListRow& row, float x, float top, float height,
             bool withPoints) {
    // Icon, key chip and letters scale with the row height up to 1.3, reached at 57.2. The column
    // width is fixed, so beyond that a taller row only gains space.
    const float k = std::min(height / kRowHeight, 1.3f);
    const float mid = top + height * 0.5f;
    const float em = 30.0f * k;
    // Text is placed by its baseline, so half a capital's height below the middle centres the
    // capitals in the row.
    const float baseline = mid + canvas.CapHeight(em) * 0.5f;
    DrawIcon(canvas, row, {x + 22.0f * k, mid}, k);

    if (!row.keys.empty()) {
        // At scale 1 the chip covers 54 to 204 from the row's left edge, clear of the icon before
        // it and of the name at 222.
        const pl::Rect cap{x + 54.0f * k, mid - 17.0f * k, 150.0f * k, 34.0f * k};
        canvas.FillRoundRect(cap, 8.0f * k, kCapFace);
        canvas.StrokeRoundRect(cap, 8.0f * k, 1.5f, kCapRim);
        const float kem = 24.0f * k;
        const float w = canvas.TextWidth(row.keys, kem, FontWeight::Bold);
        canvas.Text(row.keys, cap.x + (cap.width - w) * 0.5f, mid + canvas.CapHeight(kem) * 0.5f, kem, kText,
                    FontWeight::Bold);
    }
    const float right = x + kColumnWidth - 8.0f;
    if (withPoints) {
        canvas.Text(row.name, x + 222.0f * k, baseline, em, kText);
        const std::string points = pl::Str(row.points);
        const float pem = 26.0f * k;
        const float pw = canvas.TextWidth(points, pem, FontWeight::Bold);
        canvas.Text(points, right - pw, baseline, pem, WithAlpha(AccentOf(row), 0.95f), FontWeight::Bold);
        if (row.held) {
            // The points are aligned to the right, so this word is measured and set to the left of
            // whatever width they take.
            const float hw = canvas.TextWidth("held ", 22.0f * k);
            canvas.Text("held ", right - pw - hw - 4.0f, baseline, 22.0f * k, kMuted);
        }
    } else {
        // The name, and under it how the grind is met.
        const float nameEm = std::min(em, height * 0.54f);
        // Both baselines are shares of the row height so that the two lines fit: a row of 44 puts
        // them at 20.2 and 39.6, with the name at size 23.8 and the line below it at 19.
        canvas.Text(row.name, x + 222.0f * k, top + height * 0.46f, nameEm, kText);
        canvas.Text(row.touch, x + 222.0f * k, top + height * 0.90f, nameEm * 0.8f,
                    {0.80f, 0.84f, 0.90f, 1.0f});
    }
    // A faint rule between rows keeps a long line readable across.
    canvas.FillRoundRect({x + 54.0f * k, top + height - 1.0f, kColumnWidth - 54.0f * k - 8.0f, 1.0f}, 0.0f,
                         {1.0f, 1.0f, 1.0f, 0.06f});
}

// Returns where the next section in the column starts. The height used is the header, the rows and
// the gap, and PaintList adds up the same parts to find the row height, so the two must change
// together.
float DrawSection(PictureCanvas& canvas, const TrickListSection& section, float x, float top, float rowHeight,
                  bool withPoints) {
    // The section takes its first row's colour; an empty section has none to ask and uses the
    // plain text colour.
    const pl::Color accent = section.rows.empty() ? kText : AccentOf(section.rows.front());
    canvas.FillRoundRect({x, top + 16.0f, 8.0f, 30.0f}, 3.0f, accent);
    canvas.Text(section.title, x + 22.0f, top + 42.0f, 30.0f, accent, FontWeight::Bold);
    float y = top + kHeaderHeight;
    for (const TrickListRow& row : section.rows) {
        DrawRow(canvas, row, x, y, rowHeight, withPoints);
        y += rowHeight;
    }
    return y + kSectionGap;
}

pl::TexturePtr PaintList(const std::string& name, const std::string& title, const std::string& legend,
                         const std::vector<TrickListSection>& sections, size_t firstOfRightColumn,
                         bool withPoints) {
    // Everything the picture shows comes from these (the trick table's data
    // among them), so they key its cached copy.
    std::string inputs = title + '\n' + legend + '\n' + std::to_string(firstOfRightColumn) + (withPoints ? "p" : "-");
    for (const TrickListSection& section : sections) {
        // The line breaks and tabs keep neighbouring values apart, so 1 followed by 23 does not
        // give the same text as 12 followed by 3.
        inputs += "\n#" + section.title;
        for (const TrickListRow& r : section.rows)
            inputs += pl::Str('\n', r.keys, '\t', r.touch, '\t', r.name, '\t', r.points, '\t', r.held, '\t',
                              static_cast<int>(r.hint), '\t', r.direction, '\t', r.modifier, '\t', r.heading);
    }
    const uint64_t cacheInputs = pl::CacheHash(inputs.data(), inputs.size());
    // The drawing may run long after this call has returned, while the sections passed in are
    // temporaries, so the lambda captures by value.
    return PictureCanvas::Lazy(
        name, static_cast<int>(kWidth), static_cast<int>(kHeight), [=](PictureCanvas& canvas) {
            const pl::Rect panel{6.0f, 6.0f, kWidth - 12.0f, kHeight - 12.0f};
            canvas.FillRoundRect(panel, 40.0f, {0.11f, 0.14f, 0.20f, 0.97f}, {0.05f, 0.06f, 0.09f, 0.97f});
            canvas.StrokeRoundRect(panel, 40.0f, 3.0f, {1.0f, 1.0f, 1.0f, 0.16f});
            canvas.Text(title, 74.0f, 112.0f, 64.0f, kText, FontWeight::Bold);
            const float lw = canvas.TextWidth(legend, 28.0f);
            canvas.Text(legend, kWidth - 74.0f - lw, 106.0f, 28.0f, kMuted);
            canvas.FillRoundRect({74.0f, 140.0f, kWidth - 148.0f, 3.0f}, 1.5f, {1.0f, 0.62f, 0.20f, 0.85f});
            // The two columns, with a quiet divider between them.
            canvas.FillRoundRect({kWidth * 0.5f - 1.0f, kTop + 10.0f, 2.0f, kHeight - kTop - 50.0f}, 1.0f,
                                 {1.0f, 1.0f, 1.0f, 0.08f});
            // One row height for both columns: what the fuller one allows.
            float rowHeight = kLargestRow;
            for (int col = 0; col < 2; ++col) {
                float fixed = 0.0f;
                int rows = 0;
                for (size_t i = 0; i < sections.size(); ++i)
                    if ((i < firstOfRightColumn ? 0 : 1) == col) {
                        // The part of a column that does not stretch: 64 for each section's header
                        // and gap.
                        fixed += kHeaderHeight + kSectionGap;
                        rows += static_cast<int>(sections[i].rows.size());
                    }
                // Shares out what is left of 840. A left column of two sections with 16 rows has
                // 840 - 128 = 712, so 44.5 a row; a right column of 14 rows would allow 50.9, and
                // the smaller value is used for both. A column without rows is skipped, which
                // avoids dividing by zero.
                if (rows > 0)
                    rowHeight =
                        std::min(rowHeight, (kHeight - kTop - 24.0f - fixed) / static_cast<float>(rows));
            }
            float y[2] = {kTop, kTop};
            for (size_t i = 0; i < sections.size(); ++i) {
                const int col = i < firstOfRightColumn ? 0 : 1;
                y[col] = DrawSection(canvas, sections[i], kColumnX[col], y[col], rowHeight, withPoints);
            }
        },
        cacheInputs);
}

}  // namespace

// The numbers 2 and 3 are the first sections of the right column, so they depend on the order in
// which the section builders return theirs.
TrickListPictures PaintTrickListPictures(const TrickTable& table, const rider::RideBindings& controls) {
    TrickListPictures pictures;
    pictures.trickList =
        PaintList("TrickList", "TRICK LIST", "keys   \xC2\xB7   touch pad   \xC2\xB7   points",
                  TrickListSections(table, controls), 2, true);
    pictures.grindList =
        PaintList("GrindList", "GRIND LIST", "land on a rail, ledge or coping in line with it",
                  GrindListSections(table, controls), 3, false);
    return pictures;
}

// The reference points into a cache that a later call may empty, so callers copy the texture
// pointers out at once, as the run manager's template does.
const TrickListPictures& SharedTrickListPictures(const rider::RideBindings& controls) {
    // Loaded on the first call and kept for the rest of the program, a failure included. The error
    // is then logged once, and the lists are painted from an empty table, which leaves the two
    // flips as the only rows.
    static const TrickTableLoadResult loaded = [] {
        TrickTableLoadResult r = LoadCheckedTrickTable();
        if (!r.ok())
            pl::Log::Error("the trick lists have no trick table to show: " + r.error);
        return r;
    }();
    // A few sets of keys at most in a session; each is painted once, and
    // pictures a screen still holds stay alive through their own pointers.
    static std::map<std::string, TrickListPictures> painted;
    const std::string keys = rider::EncodeKeys(controls);
    auto it = painted.find(keys);
    if (it == painted.end()) {
        // A fifth set of keys drops all four earlier ones; going back to one of those builds its
        // pictures again.
        if (painted.size() >= 4)
            painted.clear();
        it = painted.emplace(keys, PaintTrickListPictures(loaded.ok() ? *loaded.table : TrickTable{}, controls)).first;
    }
    return it->second;
}

}  // namespace parkline
