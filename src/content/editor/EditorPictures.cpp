/*
 * Paints the park editor's pictures in code, shape by shape, on a square canvas that is then
 * turned into a named texture. The painters keep no state between calls: each makes its own
 * canvas, and what is drawn later covers what came before, so the order of calls inside a picture
 * matters. Icons mostly go through one helper that lays a dark halo under a coloured fill, while
 * the landscape and floor tiles fill their shapes directly. Coordinates are canvas units with y
 * growing downwards.
 */
#include "content/editor/EditorPictures.h"

#include <cmath>
#include <string>

#include "content/rider/HudCanvas.h"

namespace parkline {

namespace {

using namespace hudshape;

// The shapes below are placed by fixed numbers for a 128 square with its middle at 64, so a new
// size here would not scale them.
constexpr int kIconSize = 128;
constexpr pl::Color kInk{1.0f, 1.0f, 1.0f, 0.95f};
constexpr pl::Color kHalo{0.0f, 0.0f, 0.0f, 0.35f};
constexpr pl::Color kAccent{1.0f, 0.66f, 0.20f, 1.0f};
constexpr pl::Color kGood{0.35f, 0.95f, 0.45f, 1.0f};
constexpr pl::Color kBad{1.0f, 0.25f, 0.22f, 1.0f};
// Turns degrees into the radians that cos and sin expect: 180 times this is pi.
constexpr float kDeg = 3.14159265f / 180.0f;

// Strokes are drawn with a soft dark halo so they read over any button.
void Ink(HudCanvas& c, const HudShape& s, pl::Color colour = kInk) {
    // The halo goes down first so that the fill covers its inner part. A shape inked later lays
    // its halo over the earlier ones, which sets it off from them.
    c.Glow(s, kHalo, 5.0f);
    c.Fill(s, colour);
}

HudPoint P(float x, float y) {
    return {x, y};
}

// Draws both zoom icons. The lens, handle and level bar are shared, and the upright bar that turns
// the minus into a plus is added on request.
void Magnifier(HudCanvas& c, bool plus) {
    Ink(c, Ring(P(54, 54), 30, 9));
    Ink(c, Segment(P(76, 76), P(106, 106), 13));
    Ink(c, Segment(P(40, 54), P(68, 54), 8), kAccent);
    if (plus)
        Ink(c, Segment(P(54, 40), P(54, 68), 8), kAccent);
}

// Builds a triangle from its tip backwards: size is its length and the base is 1.2 times as wide.
// At 0 degrees it points right, at 90 down. Tip (118, 64), 0 degrees and size 22 put the base
// corners at (96, 77.2) and (96, 50.8).
void Arrowhead(HudCanvas& c, HudPoint tip, float dirDeg, float size, pl::Color colour) {
    const float a = dirDeg * kDeg;
    const HudPoint back{tip.x - std::cos(a) * size, tip.y - std::sin(a) * size};
    const HudPoint side{-std::sin(a) * size * 0.6f, std::cos(a) * size * 0.6f};
    Ink(c, Polygon({tip, P(back.x + side.x, back.y + side.y), P(back.x - side.x, back.y - side.y)}), colour);
}

}  // namespace

pl::TexturePtr PaintEditorIcon(EditorIcon icon) {
    HudCanvas c(kIconSize, kIconSize);
    std::string name;
    // There is no default, so an enumerator without a case would reach the end with nothing drawn
    // and an empty name.
    switch (icon) {
        case EditorIcon::Ramps:  // a quarter pipe's profile and a plus
            name = "IconRamps";
            Ink(c, Polygon({P(18, 100), P(96, 100), P(96, 36), P(84, 36), P(80, 58), P(66, 80), P(44, 94)}));
            Ink(c, Segment(P(98, 18), P(98, 46), 8), kAccent);
            Ink(c, Segment(P(84, 32), P(112, 32), 8), kAccent);
            break;
        case EditorIcon::Select:  // a pointer arrow over a box
            name = "IconSelect";
            Ink(c, RoundRect(P(74, 80), 30, 22, 5));
            Ink(c, Polygon({P(28, 18), P(28, 84), P(44, 70), P(56, 96), P(66, 91), P(55, 66), P(76, 64)}),
                kAccent);
            break;
        case EditorIcon::IndoorOutdoor:  // a hall with a sun beside it
            name = "IconIndoorOutdoor";
            Ink(c, Circle(P(94, 32), 16), kAccent);
            Ink(c, Polygon({P(14, 62), P(56, 34), P(98, 62), P(98, 106), P(14, 106)}));
            Ink(c, RoundRect(P(56, 90), 12, 16, 2), pl::Color{0.15f, 0.2f, 0.3f, 1.0f});
            break;
        case EditorIcon::Surroundings:  // hills, a tree and the sun
            name = "IconSurroundings";
            Ink(c, Circle(P(36, 34), 14), kAccent);
            Ink(c, Polygon({P(8, 104), P(44, 64), P(70, 84), P(92, 58), P(120, 104)}));
            Ink(c, Circle(P(98, 40), 14), kGood);
            Ink(c, Segment(P(98, 50), P(98, 70), 6));
            break;
        case EditorIcon::ParkBase:  // a floor plan with its grid
            name = "IconParkBase";
            // The rectangles are given by centre and half size, so cutting 38 out of 46 leaves a
            // frame 8 thick. The grid lines run from 26 to 102, the edges of that hole.
            Ink(c, Subtract(RoundRect(P(64, 64), 46, 46, 6), RoundRect(P(64, 64), 38, 38, 3)));
            Ink(c, Segment(P(64, 26), P(64, 102), 5));
            Ink(c, Segment(P(26, 64), P(102, 64), 5));
            // Fills the middle of the lower left cell, which spans 26 to 64 across and 64 to 102
            // down.
            Ink(c, RoundRect(P(45, 83), 10, 10, 2), kAccent);
            break;
        case EditorIcon::RampTextures:  // three swatches
            name = "IconRampTextures";
            Ink(c, RoundRect(P(40, 44), 22, 22, 4), pl::Color{0.86f, 0.70f, 0.46f, 1.0f});
            Ink(c, RoundRect(P(88, 44), 22, 22, 4), pl::Color{0.72f, 0.74f, 0.76f, 1.0f});
            Ink(c, RoundRect(P(64, 92), 22, 22, 4), pl::Color{0.36f, 0.56f, 0.86f, 1.0f});
            break;
        case EditorIcon::ZoomIn:
            name = "IconZoomIn";
            Magnifier(c, true);
            break;
        case EditorIcon::ZoomOut:
            name = "IconZoomOut";
            Magnifier(c, false);
            break;
        case EditorIcon::Save:  // a disk
            name = "IconSave";
            Ink(c, Subtract(RoundRect(P(64, 64), 44, 44, 8), RoundRect(P(64, 40), 24, 14, 2)));
            Ink(c, RoundRect(P(64, 86), 26, 16, 3), kAccent);
            break;
        case EditorIcon::Exit:  // a door and an arrow out of it
            name = "IconExit";
            Ink(c, Subtract(RoundRect(P(46, 64), 28, 44, 4), RoundRect(P(46, 64), 20, 36, 2)));
            // The shaft starts inside the door and ends at 104, past the base of the head at 96,
            // so no gap shows between them.
            Ink(c, Segment(P(56, 64), P(104, 64), 10), kAccent);
            Arrowhead(c, P(118, 64), 0.0f, 22.0f, kAccent);
            break;
        case EditorIcon::Back:
            name = "IconBack";
            Ink(c, Segment(P(44, 64), P(104, 64), 12));
            // Pointing left with size 32, the head reaches from 20 to 52 and overlaps the shaft,
            // which starts at 44.
            Arrowhead(c, P(20, 64), 180.0f, 32.0f, kInk);
            break;
        case EditorIcon::Accept:
            name = "IconAccept";
            Ink(c, Polyline({P(24, 66), P(52, 94), P(106, 34)}, 16), kGood);
            break;
        case EditorIcon::Rotate:  // three quarters of a turn and its arrow
            name = "IconRotate";
            Ink(c, Arc(P(64, 66), 36, -80.0f, 190.0f, 11));
            Arrowhead(c, P(70, 22), 0.0f, 26.0f, kAccent);
            break;
        case EditorIcon::Delete:  // a bin
            name = "IconDelete";
            Ink(c, Polygon({P(36, 40), P(92, 40), P(86, 108), P(42, 108)}), kBad);
            Ink(c, RoundRect(P(64, 30), 36, 5, 2));
            Ink(c, RoundRect(P(64, 22), 10, 5, 2));
            break;
        case EditorIcon::RedRing:
            name = "RedRing";
            // Drawn without Ink, because the glow here is red instead of the dark halo.
            c.Glow(Ring(P(64, 64), 52, 10), pl::Color{1.0f, 0.1f, 0.1f, 0.5f}, 6.0f);
            c.Fill(Ring(P(64, 64), 52, 10), pl::Color{1.0f, 0.12f, 0.10f, 0.95f});
            c.Fill(Segment(P(30, 98), P(98, 30), 10), pl::Color{1.0f, 0.12f, 0.10f, 0.95f});
            break;
    }
    return c.ToTexture(name);
}

// Paints from back to front: sky, sun, far hills, near ground. Another order would let the sky
// hide the hills or the sun stand before them.
pl::TexturePtr PaintSurroundingsPicture(const std::string& name, pl::Color skyTop, pl::Color horizon,
                                        pl::Color ground, pl::Color light) {
    HudCanvas c(kIconSize, kIconSize);
    // The blend is a half at y 45 and would be complete at 90. The far hills cover the tile from
    // 74 down at the latest, so the sky in view stops at about 0.82 of the way.
    c.Fill(RoundRect(P(64, 64), 60, 60, 10),
           [&](HudPoint p) { return pl::Color::Lerp(skyTop, horizon, p.y / 90.0f); });
    c.Fill(Circle(P(88, 38), 13), light);
    c.Glow(Circle(P(88, 38), 13), pl::Color{light.r, light.g, light.b, 0.5f}, 10.0f);
    // The far hills take the ground colour at four fifths of its brightness, 0.5 becoming 0.4, so
    // the two ridges stay apart.
    const pl::Color far{ground.r * 0.8f, ground.g * 0.8f, ground.b * 0.8f, 1.0f};
    // The polygon runs past the tile to 0 and 128; intersecting it with the sky's own rounded
    // square keeps the corners round.
    c.Fill(Intersect(RoundRect(P(64, 64), 60, 60, 10), Polygon({P(0, 128), P(0, 70), P(30, 56), P(62, 74),
                                                                P(96, 60), P(128, 72), P(128, 128)})),
           far);
    c.Fill(Intersect(RoundRect(P(64, 64), 60, 60, 10),
                     Polygon({P(0, 128), P(0, 90), P(40, 80), P(80, 92), P(128, 84), P(128, 128)})),
           ground);
    return c.ToTexture("Surroundings" + name);
}

pl::TexturePtr PaintParkSizePicture(int size, int of) {
    HudCanvas c(kIconSize, kIconSize);
    // With three sizes the half side is 22, 39 or 56, so the largest floor ends at 120, inside the
    // canvas. The max keeps a single size from dividing by zero.
    const float half = 22.0f + 34.0f * static_cast<float>(size) / static_cast<float>(std::max(1, of - 1));
    const HudShape floor = RoundRect(P(64, 64), half, half, 4);
    c.Glow(floor, kHalo, 5.0f);
    c.Fill(floor, pl::Color{0.72f, 0.74f, 0.78f, 1.0f});
    // Draws the inner lines of 2 + size cells a side. Size 0 gets one line each way, through the
    // middle; size 2 gets three, at -28, 0 and 28 from it.
    for (int i = 1; i < 2 + size; ++i) {
        const float t = -half + 2.0f * half * static_cast<float>(i) / static_cast<float>(2 + size);
        c.Fill(Segment(P(64 + t, 64 - half), P(64 + t, 64 + half), 1.5f),
               pl::Color{0.5f, 0.52f, 0.56f, 1.0f});
        c.Fill(Segment(P(64 - half, 64 + t), P(64 + half, 64 + t), 1.5f),
               pl::Color{0.5f, 0.52f, 0.56f, 1.0f});
    }
    // The mark keeps its size on each tile, which gives the growing floor something to be measured
    // against.
    c.Fill(RoundRect(P(64, 64), 7, 7, 2), kAccent);
    return c.ToTexture("ParkSize" + std::to_string(size));
}

}  // namespace parkline
