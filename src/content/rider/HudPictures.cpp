#include "content/rider/HudPictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/rider/HudCanvas.h"
#include "rider/PlayerScript.h"
#include "platform/AssetCache.h"
#include "platform/StartupPhases.h"

namespace parkline {

namespace {

using namespace hudshape;

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Picture sizes in pixels. The pad and the jump button cover 0.3 of the
// screen width (576 pixels on a full-HD phone); mip maps take them down.
constexpr int kPadSize = 384;
constexpr int kButtonSize = 160;
constexpr int kManualSize = 256;
constexpr int kTallWidth = 160;  // the special and drop-down button, 0.08 by 0.14
constexpr int kTallHeight = 280;

// The look: a dark see-through face, a white rim, white icons with a soft
// dark halo so they read over a bright sky as well as over dark ramps.
constexpr pl::Color kFace{0.05f, 0.07f, 0.11f, 0.30f};
constexpr pl::Color kRim{1.0f, 1.0f, 1.0f, 0.82f};
constexpr pl::Color kIcon{1.0f, 1.0f, 1.0f, 0.94f};
constexpr pl::Color kHalo{0.0f, 0.0f, 0.0f, 0.30f};
constexpr pl::Color kGlowCore{1.0f, 0.92f, 0.50f, 1.0f};
constexpr pl::Color kGlowEdge{1.0f, 0.72f, 0.16f, 0.80f};

constexpr pl::Color kJumpAccent{1.0f, 0.72f, 0.22f, 1.0f};
constexpr pl::Color kModifierAccent[3] = {
    {0.55f, 0.86f, 1.0f, 1.0f},  // no modifier
    {1.0f, 0.62f, 0.20f, 1.0f},  // modifier 1
    {0.84f, 0.48f, 1.0f, 1.0f},  // modifier 2
};
constexpr pl::Color kFlipAccent{0.36f, 0.92f, 1.0f, 1.0f};
constexpr pl::Color kPedalAccent{0.38f, 1.0f, 0.48f, 1.0f};
constexpr pl::Color kBrakeAccent{1.0f, 0.38f, 0.32f, 1.0f};
constexpr pl::Color kTurnAccent{0.62f, 0.86f, 1.0f, 1.0f};
constexpr pl::Color kDropAccent{1.0f, 0.88f, 0.30f, 1.0f};

pl::Color WithAlpha(pl::Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// A rim a little tinted with the button's colour, so buttons are told apart
// at a glance without reading the icon.
pl::Color RimOf(pl::Color accent) {
    return WithAlpha(pl::Color::Lerp(pl::Color::white(), accent, 0.55f), kRim.a);
}

HudPoint Polar(HudPoint c, float radius, float deg) {
    return {c.x + radius * std::cos(deg * kDegToRad), c.y + radius * std::sin(deg * kDegToRad)};
}

// An icon with its halo.
void Icon(HudCanvas& c, const HudShape& shape, pl::Color colour, float haloReach) {
    c.Glow(shape, kHalo, haloReach);
    c.Fill(shape, colour);
}

// The face and rim of a round button filling the picture.
void RoundFace(HudCanvas& c, pl::Color accent) {
    const float s = static_cast<float>(c.width());
    const HudPoint m = c.centre();
    const float rimWidth = s * 0.05f;
    const float r = s * 0.5f - rimWidth * 0.5f - 1.5f;
    c.Fill(Circle(m, r), [m, r](HudPoint p) {
        // Slightly lighter towards the top, like a lit dome.
        const float t = std::clamp((p.y - (m.y - r)) / (2.0f * r), 0.0f, 1.0f);
        return pl::Color::Lerp({0.16f, 0.19f, 0.25f, kFace.a + 0.06f}, kFace, t);
    });
    c.Fill(Ring(m, r, rimWidth), RimOf(accent));
}

// The face and rim of a tall capsule filling the picture.
void CapsuleFace(HudCanvas& c, pl::Color accent) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    const float rimWidth = w * 0.05f;
    const float hw = w * 0.5f - rimWidth * 0.5f - 1.5f;
    const float hh = h * 0.5f - rimWidth * 0.5f - 1.5f;
    const HudShape outline = RoundRect(c.centre(), hw, hh, hw);
    c.Fill(outline, kFace);
    c.Fill(Subtract(Grow(outline, rimWidth * 0.5f), Grow(outline, -rimWidth * 0.5f)), RimOf(accent));
}

// A bright glow filling the picture, for a pressed button.
void GlowFace(HudCanvas& c, const HudShape& core, float reach) {
    c.Glow(core, kGlowEdge, reach);
    const HudPoint m = c.centre();
    const float span = static_cast<float>(std::max(c.width(), c.height())) * 0.5f;
    c.Fill(core, [m, span](HudPoint p) {
        const float d = std::sqrt((p.x - m.x) * (p.x - m.x) + (p.y - m.y) * (p.y - m.y)) / span;
        return pl::Color::Lerp(kGlowCore, kGlowEdge, std::clamp(d, 0.0f, 1.0f));
    });
}

// A triangle with rounded corners pointing along `dirDeg`, centred on `at`.
// `spreadDeg` places the back corners: 120 is equilateral, more is sharper.
HudShape Arrowhead(HudPoint at, float size, float dirDeg, float spreadDeg = 130.0f) {
    const float round = size * 0.12f;
    const float r = size * 0.5f - round;
    return Grow(
        Polygon({Polar(at, r, dirDeg), Polar(at, r, dirDeg + spreadDeg), Polar(at, r, dirDeg - spreadDeg)}),
        round);
}

HudShape Chevron(HudPoint tip, float halfWidth, float depth, float thickness) {
    return Polyline({{tip.x - halfWidth, tip.y + depth}, tip, {tip.x + halfWidth, tip.y + depth}}, thickness);
}

HudShape Star(HudPoint c, float outer, float inner) {
    std::vector<HudPoint> pts;
    for (int i = 0; i < 10; ++i)
        pts.push_back(Polar(c, i % 2 == 0 ? outer : inner, -90.0f + 36.0f * static_cast<float>(i)));
    return Grow(Polygon(std::move(pts)), outer * 0.06f);
}

// Dots in a row, centred on `c`.
HudShape Pips(HudPoint c, int count, float radius, float gap) {
    HudShape all = Circle({c.x - (count - 1) * gap * 0.5f, c.y}, radius);
    for (int i = 1; i < count; ++i)
        all = Union(all, Circle({c.x - (count - 1) * gap * 0.5f + gap * static_cast<float>(i), c.y}, radius));
    return all;
}

pl::TexturePtr Select() {
    HudCanvas c(kButtonSize, kButtonSize);
    const float s = static_cast<float>(kButtonSize);
    GlowFace(c, Circle(c.centre(), s * 0.38f), s * 0.11f);
    return c.ToTexture("HudSelect");
}

pl::TexturePtr Jump() {
    HudCanvas c(kPadSize, kPadSize);
    const float s = static_cast<float>(kPadSize);
    const HudPoint m = c.centre();
    RoundFace(c, kJumpAccent);
    // A double chevron: up and away.
    const float t = s * 0.055f;
    const HudShape chevrons = Union(Chevron({m.x, m.y - s * 0.17f}, s * 0.17f, s * 0.14f, t),
                                    Chevron({m.x, m.y - s * 0.03f}, s * 0.17f, s * 0.14f, t));
    Icon(c, chevrons, kIcon, s * 0.03f);
    // The ground it leaves.
    Icon(c, Segment({m.x - s * 0.16f, m.y + s * 0.2f}, {m.x + s * 0.16f, m.y + s * 0.2f}, s * 0.035f),
         WithAlpha(kJumpAccent, 0.95f), s * 0.02f);
    return c.ToTexture("HudJump");
}

pl::TexturePtr JumpCharge() {
    HudCanvas c(kPadSize, kPadSize);
    const float s = static_cast<float>(kPadSize);
    const HudShape ring = Ring(c.centre(), s * 0.455f, s * 0.045f);
    c.Glow(ring, WithAlpha(kJumpAccent, 0.45f), s * 0.035f);
    c.Fill(ring, {1.0f, 0.86f, 0.40f, 0.95f});
    return c.ToTexture("HudJumpCharge");
}

pl::TexturePtr Pad(int modifier) {
    HudCanvas c(kPadSize, kPadSize);
    const float s = static_cast<float>(kPadSize);
    const HudPoint m = c.centre();
    const pl::Color accent = kModifierAccent[modifier];
    RoundFace(c, accent);
    // The dead zone: touches this close to the centre choose nothing.
    c.Fill(Circle(m, s * 0.25f), {0.0f, 0.0f, 0.0f, 0.12f});
    c.Fill(Ring(m, s * 0.25f, s * 0.012f), WithAlpha(kRim, 0.45f));
    // Spokes between the eight directions.
    for (int i = 0; i < 8; ++i) {
        const float a = 22.5f + 45.0f * static_cast<float>(i);
        c.Fill(Segment(Polar(m, s * 0.27f, a), Polar(m, s * 0.44f, a), s * 0.01f), WithAlpha(kRim, 0.30f));
    }
    // An arrow in each direction; the straight ones a little larger.
    for (int i = 0; i < 8; ++i) {
        const float a = -90.0f + 45.0f * static_cast<float>(i);
        const float size = (i % 2 == 0) ? s * 0.11f : s * 0.09f;
        // Sharp, so the slanted ones still read as pointing outwards.
        Icon(c, Arrowhead(Polar(m, s * 0.36f, a), size, a, 148.0f),
             WithAlpha(pl::Color::Lerp(kIcon, accent, 0.4f), 0.95f), s * 0.015f);
    }
    // The modifier in use: none, one or two dots.
    if (modifier == 0)
        c.Fill(Circle(m, s * 0.03f), WithAlpha(kRim, 0.5f));
    else
        Icon(c, Pips(m, modifier, s * 0.035f, s * 0.1f), accent, s * 0.015f);
    return c.ToTexture("HudPad" + std::to_string(modifier));
}

// Pad direction d (1..8) lies 45 (d - 1) degrees anticlockwise from up on screen.
float PadDirectionDeg(int d) {
    return -90.0f - 45.0f * static_cast<float>(d - 1);
}

pl::TexturePtr PadHighlight(int d) {
    HudCanvas c(kPadSize, kPadSize);
    const float s = static_cast<float>(kPadSize);
    const HudPoint m = c.centre();
    const HudShape wedge = Intersect(Sector(m, PadDirectionDeg(d), 21.0f),
                                     Subtract(Circle(m, s * 0.455f), Circle(m, s * 0.265f)));
    c.Glow(wedge, kGlowEdge, s * 0.03f);
    c.Fill(wedge, kGlowCore);
    return c.ToTexture("HudPadHighlight" + std::to_string(d));
}

pl::TexturePtr Special() {
    HudCanvas c(kTallWidth, kTallHeight);
    const float w = static_cast<float>(kTallWidth);
    const float h = static_cast<float>(kTallHeight);
    CapsuleFace(c, pl::Color::white());
    c.Fill(Segment({w * 0.2f, h * 0.5f}, {w * 0.8f, h * 0.5f}, w * 0.025f), WithAlpha(kRim, 0.6f));
    // Each half a star in its modifier's colour, with its dots below.
    for (int half = 0; half < 2; ++half) {
        const float cy = h * (half == 0 ? 0.25f : 0.75f);
        const pl::Color accent = kModifierAccent[half + 1];
        Icon(c, Star({w * 0.5f, cy - h * 0.02f}, w * 0.24f, w * 0.105f), accent, w * 0.03f);
        Icon(c, Pips({w * 0.5f, cy + h * 0.14f}, half + 1, w * 0.04f, w * 0.13f), WithAlpha(kIcon, 0.9f),
             w * 0.02f);
    }
    return c.ToTexture("HudSpecial");
}

pl::TexturePtr SpecialSelect() {
    // One half of the special button: as wide as it, half as tall.
    HudCanvas c(kTallWidth, kTallHeight / 2);
    const float w = static_cast<float>(kTallWidth);
    const float h = static_cast<float>(kTallHeight / 2);
    GlowFace(c, RoundRect(c.centre(), w * 0.36f, h * 0.36f, w * 0.2f), w * 0.12f);
    return c.ToTexture("HudSpecialSelect");
}

// A round arrow about the centre, turning clockwise on screen, or
// anticlockwise when `mirrored`.
pl::TexturePtr Flip(bool mirrored, const char* name) {
    HudCanvas c(kButtonSize, kButtonSize);
    const float s = static_cast<float>(kButtonSize);
    const HudPoint m = c.centre();
    RoundFace(c, kFlipAccent);
    const float r = s * 0.22f;
    const float endDeg = 110.0f;  // the head, lower left; the tail starts 280 degrees before
    auto flipX = [m, mirrored](HudPoint p) { return mirrored ? HudPoint{2.0f * m.x - p.x, p.y} : p; };
    std::vector<HudPoint> pts;
    for (int i = 0; i <= 60; ++i)
        pts.push_back(flipX(Polar(m, r, endDeg - 280.0f + 280.0f * static_cast<float>(i) / 60.0f)));
    // The head points along the turn at its end.
    const HudPoint tip = Polar(m, r, endDeg);
    float headDeg = endDeg + 90.0f;
    if (mirrored)
        headDeg = 180.0f - headDeg;
    const HudShape arrow = Union(Polyline(std::move(pts), s * 0.075f),
                                 Arrowhead(Polar(flipX(tip), s * 0.04f, headDeg), s * 0.25f, headDeg));
    Icon(c, arrow, kIcon, s * 0.03f);
    // The rider at the middle of the turn.
    c.Fill(Circle(m, s * 0.05f), WithAlpha(kFlipAccent, 0.95f));
    return c.ToTexture(name);
}

pl::TexturePtr Triangle(float dirDeg, pl::Color accent, const char* name) {
    HudCanvas c(kButtonSize, kButtonSize);
    const float s = static_cast<float>(kButtonSize);
    const HudPoint m = c.centre();
    RoundFace(c, accent);
    // Centred on its area rather than on its tip, shifted back a little.
    const HudPoint at = Polar(m, -s * 0.03f, dirDeg);
    Icon(c, Arrowhead(at, s * 0.44f, dirDeg), WithAlpha(pl::Color::Lerp(kIcon, accent, 0.35f), 0.95f),
         s * 0.03f);
    return c.ToTexture(name);
}

// A bike seen from the side, on one wheel: `groundWheel` at `at`, the other
// wheel raised `liftDeg` towards +x (positive) or -x (negative).
HudShape WheelieBike(HudPoint at, float wheelRadius, float length, float liftDeg, float stroke) {
    const float dir = liftDeg >= 0.0f ? -liftDeg : 180.0f - liftDeg;
    const HudPoint other = Polar(at, length, dir);
    const HudPoint front = liftDeg >= 0.0f ? other : at;
    const HudPoint back = liftDeg >= 0.0f ? at : other;
    // Frame: a low triangle between the wheels, the bars up from the front.
    const HudPoint seat{back.x + (front.x - back.x) * 0.35f,
                        back.y + (front.y - back.y) * 0.35f - length * 0.3f};
    const HudPoint bars{front.x - length * 0.05f, front.y - length * 0.42f};
    HudShape bike = Union(Ring(at, wheelRadius, stroke), Ring(other, wheelRadius, stroke));
    bike = Union(bike, Polyline({back, seat, front}, stroke * 1.2f));
    bike = Union(bike, Segment(back, front, stroke * 1.2f));
    bike = Union(bike, Segment(front, bars, stroke * 1.2f));
    return bike;
}

pl::TexturePtr Manual() {
    HudCanvas c(kManualSize, kManualSize);
    const float s = static_cast<float>(kManualSize);
    const HudPoint m = c.centre();
    RoundFace(c, kPedalAccent);
    c.Fill(Segment({s * 0.1f, m.y}, {s * 0.9f, m.y}, s * 0.015f), WithAlpha(kRim, 0.6f));
    const float wheel = s * 0.085f;
    const float stroke = s * 0.026f;
    // Lower half: manual, on the back wheel. Upper half: nose manual, on the front one.
    Icon(c, WheelieBike({s * 0.34f, s * 0.82f}, wheel, s * 0.31f, 22.0f, stroke), kIcon, s * 0.02f);
    Icon(c, WheelieBike({s * 0.66f, s * 0.39f}, wheel, s * 0.31f, -22.0f, stroke), kIcon, s * 0.02f);
    return c.ToTexture("HudManual");
}

pl::TexturePtr DropDown() {
    HudCanvas c(kTallWidth, kTallHeight);
    const float w = static_cast<float>(kTallWidth);
    const float h = static_cast<float>(kTallHeight);
    CapsuleFace(c, kDropAccent);
    // The deck and the coping's lip, then the way down the ramp.
    const HudShape lip = Union(Segment({w * 0.2f, h * 0.26f}, {w * 0.5f, h * 0.26f}, w * 0.05f),
                               Circle({w * 0.5f, h * 0.26f}, w * 0.06f));
    Icon(c, lip, WithAlpha(kDropAccent, 0.95f), w * 0.03f);
    const HudShape arrow = Union(Segment({w * 0.5f, h * 0.36f}, {w * 0.5f, h * 0.62f}, w * 0.09f),
                                 Arrowhead({w * 0.5f, h * 0.68f}, w * 0.42f, 90.0f));
    Icon(c, arrow, kIcon, w * 0.03f);
    return c.ToTexture("HudDropDown");
}

}  // namespace

bool HudPictures::complete() const {
    for (const auto& t : pad)
        if (!t)
            return false;
    for (const auto& t : padHighlight)
        if (!t)
            return false;
    return select && jump && jumpCharge && special && specialSelect && flipForward && flipBack && pedal &&
           brake && turnLeft && turnRight && manual && dropDown;
}

namespace {

// Painted when first drawn: the HUD's pictures are only ever sampled by a
// window, so a headless run never pays for them.
template <typename Paint>
pl::TexturePtr Lazy(std::string name, int width, int height, Paint paint) {
    auto t = pl::Texture::Lazy(name, width, height, [name, width, height, paint](pl::Texture& out) {
        // Drawn from code alone: the cache's build key covers what they are made from.
        if (pl::AssetCache::LoadPixels(name, 0, width, height, out.mutablePixels()))
            return;
        pl::ScopedPhase phase("HUD picture painted on first use: " + name);
        out.mutablePixels() = paint()->pixels();
        pl::AssetCache::StorePixels(name, 0, width, height, out.pixels());
    });
    // As HudCanvas::ToTexture makes them.
    t->repeat = false;
    t->filter = true;
    t->mipmaps = true;
    return t;
}

}  // namespace

HudPictures BuildHudPictures() {
    pl::ScopedPhase phase("HUD pictures");
    HudPictures p;
    p.select = Lazy("HudSelect", kButtonSize, kButtonSize, [] { return Select(); });
    p.jump = Lazy("HudJump", kPadSize, kPadSize, [] { return Jump(); });
    p.jumpCharge = Lazy("HudJumpCharge", kPadSize, kPadSize, [] { return JumpCharge(); });
    for (int i = 0; i < 3; ++i)
        p.pad[static_cast<size_t>(i)] = Lazy("HudPad" + std::to_string(i), kPadSize, kPadSize, [i] { return Pad(i); });
    for (int d = 1; d <= 8; ++d)
        p.padHighlight[static_cast<size_t>(d - 1)] =
            Lazy("HudPadHighlight" + std::to_string(d), kPadSize, kPadSize, [d] { return PadHighlight(d); });
    p.special = Lazy("HudSpecial", kTallWidth, kTallHeight, [] { return Special(); });
    p.specialSelect = Lazy("HudSpecialSelect", kTallWidth, kTallHeight / 2, [] { return SpecialSelect(); });
    p.flipForward = Lazy("HudFlipForward", kButtonSize, kButtonSize, [] { return Flip(false, "HudFlipForward"); });
    p.flipBack = Lazy("HudFlipBack", kButtonSize, kButtonSize, [] { return Flip(true, "HudFlipBack"); });
    p.pedal = Lazy("HudPedal", kButtonSize, kButtonSize, [] { return Triangle(-90.0f, kPedalAccent, "HudPedal"); });
    p.brake = Lazy("HudBrake", kButtonSize, kButtonSize, [] { return Triangle(90.0f, kBrakeAccent, "HudBrake"); });
    p.turnLeft =
        Lazy("HudTurnLeft", kButtonSize, kButtonSize, [] { return Triangle(180.0f, kTurnAccent, "HudTurnLeft"); });
    p.turnRight =
        Lazy("HudTurnRight", kButtonSize, kButtonSize, [] { return Triangle(0.0f, kTurnAccent, "HudTurnRight"); });
    p.manual = Lazy("HudManual", kManualSize, kManualSize, [] { return Manual(); });
    p.dropDown = Lazy("HudDropDown", kTallWidth, kTallHeight, [] { return DropDown(); });
    return p;
}

const HudPictures& SharedHudPictures() {
    static const HudPictures pictures = BuildHudPictures();
    return pictures;
}

void AssignHudPictures(PlayerScript& rider, const HudPictures& p) {
    rider.SelectText = p.select;
    rider.JumpCircle1Text = p.jump;
    rider.JumpCircle2Text = p.jumpCharge;
    rider.JumpCircle3Text = p.pad[0];
    rider.JumpCircle4Text = p.pad[1];
    rider.JumpCircle5Text = p.pad[2];
    rider.CircleHighLight.assign(p.padHighlight.begin(), p.padHighlight.end());
    rider.FlipForwTexture = p.flipForward;
    rider.FlipBackTexture = p.flipBack;
    rider.SpecialTexture = p.special;
    rider.SpecialSelect = p.specialSelect;
    rider.ForwText = p.pedal;
    rider.BackText = p.brake;
    rider.LeftText = p.turnLeft;
    rider.RightText = p.turnRight;
    rider.Man1Text = p.manual;
    rider.DropDownText = p.dropDown;
    // Never drawn; filled all the same so a look at the rider finds no holes.
    rider.JumpTexture = p.jump;
    rider.Man2Text = p.manual;
    rider.TrickTextures.assign(p.padHighlight.begin(), p.padHighlight.end());
}

void AssignHudPictures(PlayerScript& rider) {
    AssignHudPictures(rider, SharedHudPictures());
}

}  // namespace parkline
