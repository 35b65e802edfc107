/*
 * Draws the menu's pictures in code and builds the menu's GUI skin. A shape is a function telling
 * whether a point lies inside it; small helpers make and combine such shapes, and Paint turns a
 * list of coloured shapes into a texture. Build makes the whole set, which SharedMenuPictures
 * creates on first use and keeps. Map covers also go through MapPanelPicture, which fits a wide
 * picture into a square texture.
 */
#include "content/menu/MenuPictures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace parkline {

namespace {

using Inside = std::function<bool(float x, float y)>;  // x, y in 0..1 from the top-left

constexpr float kPi = std::numbers::pi_v<float>;

// Paints layers back to front; each layer's coverage is sampled 4 x 4 per
// pixel, so edges stay smooth when the picture is drawn large.
struct Layer {
    // Sizes are fractions of the picture's width and height, so a circle is round only in a square
    // picture; elsewhere it stretches with the picture.
    Inside inside;
    pl::Color color;
};

// Every pixel starts clear and takes the layers in list order, so a later layer covers an earlier
// one. Colours are stored unmultiplied by alpha.
pl::TexturePtr Paint(const char* name, int width, int height, const std::vector<Layer>& layers) {
    auto t = std::make_shared<pl::Texture>(name, width, height);
    constexpr int kSamples = 4;
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            pl::Color out = pl::Color::clear();
            for (const Layer& layer : layers) {
                const auto at = [&](float sx, float sy) {
                    return layer.inside((static_cast<float>(px) + sx) / width, (static_cast<float>(py) + sy) / height);
                };
                // Four samples first; only a pixel they do not agree on (an
                // edge) is sampled in full.
                const int quick = at(0.25f, 0.25f) + at(0.75f, 0.25f) + at(0.25f, 0.75f) + at(0.75f, 0.75f);
                float coverage = static_cast<float>(quick) / 4.0f;
                if (quick != 0 && quick != 4) {
                    int hits = 0;
                    for (int sy = 0; sy < kSamples; ++sy)
                        for (int sx = 0; sx < kSamples; ++sx)
                            hits += at((static_cast<float>(sx) + 0.5f) / kSamples, (static_cast<float>(sy) + 0.5f) / kSamples);
                    // If 6 of the 16 points lie inside, coverage is 0.375, which then scales the
                    // layer's alpha.
                    coverage = static_cast<float>(hits) / (kSamples * kSamples);
                }
                if (coverage <= 0.0f)
                    continue;
                const float a = layer.color.a * coverage;
                // "over" compositing onto what lies below
                const float outA = a + out.a * (1.0f - a);
                // A fully transparent layer over a clear pixel gives zero here, and the divisions
                // below need a nonzero alpha.
                if (outA <= 0.0f)
                    continue;
                // Dividing by the resulting alpha keeps edges from darkening: an opaque layer
                // covering half of a clear pixel gives alpha 0.5 with the layer's full colour.
                // White at 0.1 over an opaque red value of 0.93 gives 0.1 + 0.93 * 0.9 = 0.937.
                out.r = (layer.color.r * a + out.r * out.a * (1.0f - a)) / outA;
                out.g = (layer.color.g * a + out.g * out.a * (1.0f - a)) / outA;
                out.b = (layer.color.b * a + out.b * out.a * (1.0f - a)) / outA;
                out.a = outA;
            }
            t->SetPixel(px, py, out);
        }
    t->repeat = false;
    return t;
}

pl::TexturePtr Solid(const char* name, pl::Color c) {
    auto t = std::make_shared<pl::Texture>(name, 4, 4);
    t->Fill(c);
    t->repeat = false;
    return t;
}

// ---- shapes ----

Inside Circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r; };
}
Inside Ring(float cx, float cy, float r0, float r1) {
    return [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        return d >= r0 && d <= r1;
    };
}
Inside RoundRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        // qx and qy tell how far the point lies past the inner rectangle, which is r smaller on
        // each side. Along a straight edge one of them is 0; in a corner both count, which rounds
        // it. The radius should be at most half the shorter side, and 0 gives a plain rectangle.
        const float qx = std::max({x0 + r - x, 0.0f, x - (x1 - r)});
        const float qy = std::max({y0 + r - y, 0.0f, y - (y1 - r)});
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= r * r;
    };
}
// A thick line segment with round ends.
Inside Segment(float ax, float ay, float bx, float by, float halfWidth) {
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay;
        // Projects the point onto the line, with 0 at the first end and 1 at the second; the clamp
        // makes points beyond an end measure to that end, which rounds it. The two ends must
        // differ, since the squared length is the divisor.
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        return std::hypot(x - (ax + t * dx), y - (ay + t * dy)) <= halfWidth;
    };
}
Inside Polygon(std::vector<std::pair<float, float>> pts) {
    return [pts = std::move(pts)](float x, float y) {
        bool in = false;
        // Counts the edges crossed by a ray towards +x; an odd count means inside. With j trailing
        // i, the first edge joins the last point to the first, so the outline closes by itself.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            // The first test passes only when the edge's ends lie on different sides of y, so yj -
            // yi cannot be 0 in the division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
                in = !in;
        }
        return in;
    };
}
Inside Star(float cx, float cy, float outer, float inner) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten points at steps of 36 degrees alternate between the outer and inner radius. The
        // start at -90 degrees points up, because y grows downwards.
        const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return Polygon(pts);
}
Inside Any(std::vector<Inside> parts) {
    return [parts = std::move(parts)](float x, float y) {
        for (const auto& p : parts)
            if (p(x, y))
                return true;
        return false;
    };
}
Inside Minus(Inside a, Inside b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}
// Part of a ring between two angles (radians, 0 along +x, growing downwards).
Inside Arc(float cx, float cy, float r0, float r1, float from, float to) {
    return [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        if (d < r0 || d > r1)
            return false;
        float a = std::atan2(y - cy, x - cx);
        // atan2 answers between -pi and pi, so full turns are added until the angle is not below
        // `from`. An arc may therefore run past pi: from 3 to 4, a point at -3 becomes about 3.28
        // and counts as inside.
        while (a < from)
            a += 2.0f * kPi;
        return a <= to;
    };
}

const pl::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const pl::Color kShade{0.0f, 0.0f, 0.0f, 0.28f};

// A round badge in `face` with a soft shadow and a white glyph.
pl::TexturePtr Badge(const char* name, pl::Color face, const Inside& glyph) {
    // The shadow is the face's outline moved 0.02 right and 0.04 down, so it must be painted
    // first. A faint white layer then lightens the upper half of the face. The face spans 0.05 to
    // 0.93, so its centre is 0.49, the value the glyphs are centred on.
    return Paint(name, 256, 256,
                 {{RoundRect(0.07f, 0.09f, 0.95f, 0.97f, 0.2f), kShade},
                  {RoundRect(0.05f, 0.05f, 0.93f, 0.93f, 0.2f), face},
                  {RoundRect(0.05f, 0.05f, 0.93f, 0.49f, 0.2f), {1.0f, 1.0f, 1.0f, 0.10f}},
                  {glyph, kWhite}});
}

Inside RiderGlyph() {
    return Any({Circle(0.49f, 0.30f, 0.11f),
                RoundRect(0.33f, 0.45f, 0.65f, 0.80f, 0.12f)});
}
Inside BikeGlyph() {
    return Any({Ring(0.29f, 0.62f, 0.09f, 0.14f), Ring(0.69f, 0.62f, 0.09f, 0.14f),
                Segment(0.29f, 0.62f, 0.44f, 0.40f, 0.035f), Segment(0.44f, 0.40f, 0.62f, 0.42f, 0.035f),
                Segment(0.44f, 0.40f, 0.50f, 0.62f, 0.035f), Segment(0.29f, 0.62f, 0.50f, 0.62f, 0.035f),
                Segment(0.50f, 0.62f, 0.62f, 0.42f, 0.035f), Segment(0.62f, 0.42f, 0.69f, 0.62f, 0.035f),
                Segment(0.62f, 0.42f, 0.60f, 0.27f, 0.035f), Segment(0.53f, 0.27f, 0.68f, 0.27f, 0.035f),
                Segment(0.38f, 0.36f, 0.48f, 0.36f, 0.035f)});
}
Inside SkillsGlyph() {
    return Any({Polygon({{0.49f, 0.18f}, {0.74f, 0.46f}, {0.59f, 0.46f}, {0.59f, 0.78f}, {0.39f, 0.78f},
                         {0.39f, 0.46f}, {0.24f, 0.46f}}),
                RoundRect(0.26f, 0.80f, 0.72f, 0.86f, 0.02f)});
}
Inside TrophyGlyph() {
    // Cutting the circle above y = 0.3 leaves the round bottom of the cup; the rectangle after it
    // supplies the straight sides and the flat rim.
    return Any({Minus(Circle(0.49f, 0.36f, 0.19f), RoundRect(0.2f, 0.0f, 0.8f, 0.3f, 0.0f)),
                RoundRect(0.30f, 0.22f, 0.68f, 0.36f, 0.0f),
                Ring(0.29f, 0.36f, 0.06f, 0.10f), Ring(0.69f, 0.36f, 0.06f, 0.10f),
                RoundRect(0.45f, 0.52f, 0.53f, 0.68f, 0.0f), RoundRect(0.33f, 0.68f, 0.65f, 0.78f, 0.03f)});
}
Inside HelpGlyph() {
    // The arc covers three quarters of a turn and leaves the lower left open, which gives the hook
    // of the question mark.
    return Any({Arc(0.49f, 0.37f, 0.10f, 0.17f, -kPi, kPi * 0.5f),
                RoundRect(0.45f, 0.50f, 0.53f, 0.63f, 0.02f), Circle(0.49f, 0.75f, 0.06f)});
}
Inside GearGlyph() {
    const Inside teeth = [](float x, float y) {
        const float dx = x - 0.49f, dy = y - 0.49f;
        const float d = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        // Position within one of eight equal sectors, from 0 to 1. The added full turn is needed
        // because atan2 can be negative and fmod keeps the sign. At 0 degrees the value is 0 and
        // the rim ends at 0.25; at 22.5 degrees it is 0.5 and a tooth reaches 0.32.
        const float tooth = std::fmod(a + 2.0f * kPi, 2.0f * kPi / 8.0f) / (2.0f * kPi / 8.0f);
        const float outer = tooth > 0.25f && tooth < 0.75f ? 0.32f : 0.25f;
        return d <= outer && d >= 0.10f;
    };
    return teeth;
}

// These sides are 3 to 2, the shape MapPanelPicture shows, so its copy of a cover is row for row
// without scaling.
constexpr int kPanelWidth = 768, kPanelPictureHeight = 512;

pl::TexturePtr LockedCover() {
    const pl::Color gold{0.98f, 0.78f, 0.16f, 1.0f};
    // The first layer tints the whole picture at alpha 0.62, so what is drawn beneath still shows
    // through. The body comes after the ring and hides its lower part, leaving a shackle.
    return Paint("MapLocked", kPanelWidth, kPanelPictureHeight,
                 {{[](float, float) { return true; }, {0.03f, 0.04f, 0.07f, 0.62f}},
                  {Ring(0.5f, 0.40f, 0.10f, 0.145f), gold},
                  {RoundRect(0.32f, 0.42f, 0.68f, 0.70f, 0.04f), gold},
                  {Circle(0.5f, 0.53f, 0.04f), {0.20f, 0.14f, 0.02f, 1.0f}},
                  {RoundRect(0.485f, 0.54f, 0.515f, 0.63f, 0.01f), {0.20f, 0.14f, 0.02f, 1.0f}}});
}

pl::TexturePtr ComingSoonCover() {
    const Inside band = [](float, float y) { return y > 0.42f && y < 0.58f; };
    const Inside stripes = [](float x, float y) {
        // x + y is constant along a diagonal, so the stripes slant; each is 0.06 wide in a period
        // of 0.12. They stop 0.02 short of the band's edges, leaving a yellow border above and
        // below.
        return y > 0.44f && y < 0.56f && std::fmod(x + y + 4.0f, 0.12f) < 0.06f;
    };
    return Paint("MapComingSoon", kPanelWidth, kPanelPictureHeight,
                 {{[](float, float) { return true; }, {0.05f, 0.06f, 0.09f, 0.70f}},
                  {band, {0.98f, 0.78f, 0.16f, 1.0f}},
                  {stripes, {0.08f, 0.08f, 0.10f, 1.0f}}});
}

// A park seen from above: floor, ramps and a rail, for a map whose real
// picture has not been rendered yet.
pl::TexturePtr PlaceholderMap() {
    return Paint("MapPlaceholder", kPanelWidth, kPanelPictureHeight,
                 {{[](float, float) { return true; }, {0.36f, 0.55f, 0.30f, 1.0f}},
                  {RoundRect(0.08f, 0.08f, 0.92f, 0.92f, 0.03f), {0.70f, 0.70f, 0.68f, 1.0f}},
                  {RoundRect(0.12f, 0.12f, 0.88f, 0.26f, 0.01f), {0.55f, 0.60f, 0.72f, 1.0f}},
                  {RoundRect(0.12f, 0.24f, 0.88f, 0.27f, 0.0f), {0.85f, 0.85f, 0.88f, 1.0f}},
                  {RoundRect(0.20f, 0.50f, 0.36f, 0.70f, 0.01f), {0.80f, 0.52f, 0.30f, 1.0f}},
                  {RoundRect(0.52f, 0.45f, 0.80f, 0.62f, 0.01f), {0.62f, 0.64f, 0.70f, 1.0f}},
                  {Segment(0.50f, 0.80f, 0.84f, 0.74f, 0.008f), {0.92f, 0.92f, 0.95f, 1.0f}}});
}

pl::TexturePtr FiveStarsPicture() {
    std::vector<Layer> layers;
    // Coordinates in the 5:1 picture: stars are drawn in a square cell each.
    for (int i = 0; i < 5; ++i) {
        const float cell = static_cast<float>(i);
        const Inside star = Star(0.5f, 0.54f, 0.46f, 0.19f);
        // Scaling x by 5 and subtracting the cell number gives each star its own 0 to 1 range: for
        // star 2, x = 0.5 becomes 0.5, the middle of its cell. The shadow goes in before its star
        // and sits 0.03 lower.
        layers.push_back({[=](float x, float y) { return star(x * 5.0f - cell, y - 0.03f); }, kShade});
        layers.push_back({[=](float x, float y) { return star(x * 5.0f - cell, y); }, {1.0f, 0.80f, 0.12f, 1.0f}});
    }
    return Paint("FiveStars", 640, 128, layers);
}

MenuPictures Build() {
    MenuPictures p;
    // Badges fill slots 1 to 6; slot 0 is not set here.
    p.rightMenu[1] = Badge("MenuRider", {0.93f, 0.42f, 0.16f, 1.0f}, RiderGlyph());
    p.rightMenu[2] = Badge("MenuBike", {0.18f, 0.55f, 0.90f, 1.0f}, BikeGlyph());
    p.rightMenu[3] = Badge("MenuSkills", {0.30f, 0.70f, 0.28f, 1.0f}, SkillsGlyph());
    p.rightMenu[4] = Badge("MenuChallenges", {0.90f, 0.68f, 0.10f, 1.0f}, TrophyGlyph());
    p.rightMenu[5] = Badge("MenuHelp", {0.56f, 0.36f, 0.80f, 1.0f}, HelpGlyph());
    p.rightMenu[6] = Badge("MenuSettings", {0.38f, 0.43f, 0.50f, 1.0f}, GearGlyph());
    p.mapLocked = MapPanelPicture(*LockedCover());
    p.mapComingSoon = MapPanelPicture(*ComingSoonCover());
    p.mapPlaceholder = MapPanelPicture(*PlaceholderMap());
    p.grey = Solid("MenuGrey", {0.42f, 0.44f, 0.50f, 0.72f});
    p.yellow = Solid("MenuYellow", {0.94f, 0.62f, 0.08f, 1.0f});
    p.blue = Solid("MenuBlue", {0.22f, 0.62f, 1.0f, 1.0f});
    p.black = Solid("MenuBlack", {0.02f, 0.02f, 0.04f, 0.9f});
    p.fiveStars = FiveStarsPicture();
    return p;
}

}  // namespace

const MenuPictures& SharedMenuPictures() {
    // Built once, on the first call, and kept until the program ends, so callers share the same
    // textures and may hold the reference.
    static const MenuPictures pictures = Build();
    return pictures;
}

pl::TexturePtr MapPanelPicture(const pl::Texture& wide) {
    const int size = std::max(wide.width(), 1);
    // The picture takes the top two thirds of the square and the rest stays clear. A 768 x 512
    // picture fills rows 0 to 511 unscaled; one of 768 x 600 is squeezed into the same rows, row
    // 256 reading source row 300. A width of 1 gives 0 rows, so the division by shown is never
    // reached.
    const int shown = size * 2 / 3;
    auto t = std::make_shared<pl::Texture>(wide.name, size, size);
    t->Fill(pl::Color::clear());
    if (wide.width() > 0 && wide.height() > 0)
        for (int y = 0; y < shown; ++y) {
            const int sy = std::min(wide.height() - 1, y * wide.height() / shown);
            for (int x = 0; x < size; ++x)
                t->SetPixel(x, y, wide.GetPixel(x, sy));
        }
    t->repeat = false;
    return t;
}

pl::GuiSkinPtr MakeMenuSkin() {
    auto skin = std::make_shared<pl::GuiSkin>();
    skin->name = "MenuSkin";
    const pl::Color accent(1.0f, 0.55f, 0.12f, 1.0f);
    skin->box.normal.backgroundColor = {0.06f, 0.08f, 0.12f, 0.80f};
    skin->box.cornerRadius = 10.0f;
    skin->button.normal.backgroundColor = {0.16f, 0.21f, 0.30f, 0.94f};
    skin->button.hover.backgroundColor = {0.24f, 0.32f, 0.45f, 0.96f};
    skin->button.active.backgroundColor = accent;
    skin->button.cornerRadius = 10.0f;
    skin->label.wordWrap = true;
    // Copied after the box is set up, so it starts with the box's look; changes made to the box
    // later would not reach it. Only its name, an opaque background and square corners differ.
    pl::GuiStyle backdrop = skin->box;
    backdrop.name = "Backdrop";
    backdrop.normal.backgroundColor = {0.05f, 0.07f, 0.11f, 1.0f};
    backdrop.cornerRadius = 0.0f;
    skin->customStyles.push_back(backdrop);
    return skin;
}

}  // namespace parkline
