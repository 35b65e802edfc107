/*
 * Paints the textures of the customization screens and answers which colour lies at a point of the
 * wheel. SharedCustomizationPictures runs Paint on its first call and hands out that same set
 * afterwards. Paint calls one painter per kind of picture: the marker, buttons, icons and prints
 * are drawn on a PictureCanvas, where later strokes cover earlier ones, while the wheel and the
 * surface maps are computed pixel by pixel. The wheel texture is filled from ColorWheelAt, so the
 * picture and the lookup follow one formula.
 */
#include "content/rider/CustomizationPictures.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/PictureCanvas.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderMaterials.h"

namespace parkline {

namespace {

using pl::Color;
using pl::Vector2;

// Does not clamp t, so callers keep it in 0..1. The result is opaque whatever alpha the inputs
// carry, which lets Hue leave its alpha out.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

Color Hue(float degrees) {
    const float h = std::fmod(degrees < 0.0f ? degrees + 360.0f : degrees, 360.0f) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    switch (static_cast<int>(h)) {
        case 0: return {1.0f, x, 0.0f};
        case 1: return {x, 1.0f, 0.0f};
        case 2: return {0.0f, 1.0f, x};
        case 3: return {0.0f, x, 1.0f};
        case 4: return {x, 0.0f, 1.0f};
        default: return {1.0f, 0.0f, x};
    }
}

constexpr int kWheelSize = 512;

pl::TexturePtr PaintColorWheel() {
    auto t = std::make_shared<pl::Texture>("ColorWheel", kWheelSize, kWheelSize);
    // The half-pixel offset samples each pixel at its centre, so the wheel's middle falls between
    // the four central pixels.
    for (int y = 0; y < kWheelSize; ++y)
        for (int x = 0; x < kWheelSize; ++x)
            t->SetPixel(x, y, ColorWheelAt(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, kWheelSize));
    // Without wrapping, filtering at the border cannot mix the white top row with the black bottom
    // row.
    t->repeat = false;
    t->mipmaps = false;
    return t;
}

pl::TexturePtr PaintMarker() {
    PictureCanvas c(96, 96);
    // The wider dark ring goes first, so it stays visible on both sides of the white one and the
    // marker shows on light and dark colours alike.
    c.Ring({48.0f, 48.0f}, 40.0f, 12.0f, {0.0f, 0.0f, 0.0f, 0.85f});
    c.Ring({48.0f, 48.0f}, 37.0f, 6.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    c.FillCircle({48.0f, 48.0f}, 4.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    return c.ToTexture("ColorMarker");
}

pl::TexturePtr PaintSkinButton(Color skin, int k) {
    PictureCanvas c(128, 128);
    // The white disc is 6 pixels larger in radius than the skin disc over it, which leaves a white
    // rim.
    c.FillCircle({64.0f, 64.0f}, 60.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    c.FillCircle({64.0f, 64.0f}, 54.0f, skin);
    // A soft highlight so the swatch reads as skin, not as a flat dot.
    c.FillCircle({50.0f, 48.0f}, 18.0f, {1.0f, 1.0f, 1.0f, 0.18f});
    return c.ToTexture("SkinButton" + std::to_string(k));
}

// Bike part icons: a dark plate, the part drawn in light strokes, its name.
pl::TexturePtr PaintPartIcon(int k) {
    // Indexed by k without a check, so k must be 0 to 7, although the switch below has a default.
    // The order has to match the cases and partIcons.
    static const char* const names[8] = {"Frame", "Steer", "Pegs", "Rims", "Crank", "Tire", "Grips", "Seat"};
    PictureCanvas c(192, 128);
    c.FillRoundRect({4.0f, 4.0f, 184.0f, 120.0f}, 16.0f, {0.16f, 0.2f, 0.28f, 1.0f}, {0.07f, 0.09f, 0.13f, 1.0f});
    c.StrokeRoundRect({4.0f, 4.0f, 184.0f, 120.0f}, 16.0f, 3.0f, {1.0f, 1.0f, 1.0f, 0.9f});
    const Color ink{0.92f, 0.95f, 1.0f, 1.0f};
    const Color accent{0.35f, 0.75f, 1.0f, 1.0f};
    switch (k) {
        case 0:  // frame: top, down and seat tubes, and the rear stays
            c.Segment({76, 34}, {138, 38}, 8, accent);
            c.Segment({138, 38}, {96, 84}, 8, accent);
            c.Segment({76, 34}, {96, 84}, 8, accent);
            c.Segment({96, 84}, {44, 82}, 6, ink);
            c.Segment({76, 34}, {44, 82}, 6, ink);
            c.Segment({138, 38}, {142, 26}, 8, accent);
            break;
        case 1:  // steer: bars, stem and fork
            c.Segment({56, 26}, {136, 26}, 8, accent);
            c.Segment({56, 26}, {62, 42}, 8, accent);
            c.Segment({136, 26}, {130, 42}, 8, accent);
            c.Segment({96, 26}, {96, 58}, 10, ink);
            c.Segment({88, 58}, {84, 90}, 7, ink);
            c.Segment({104, 58}, {108, 90}, 7, ink);
            break;
        case 2:  // pegs: two knurled cylinders
            for (int i = 0; i < 2; ++i) {
                // The two cylinders start at x 50 and 106. Their grooves sit 6, 15, 24 and 33
                // pixels in, within the 38-pixel width.
                const float x = 50.0f + 56.0f * static_cast<float>(i);
                c.FillRoundRect({x, 40, 38, 40}, 8, accent);
                for (int r = 0; r < 4; ++r)
                    c.Segment({x + 6.0f + 9.0f * static_cast<float>(r), 44}, {x + 6.0f + 9.0f * static_cast<float>(r), 76},
                              2, {0.05f, 0.1f, 0.2f, 0.8f});
            }
            break;
        case 3:  // rims: a wheel's rim with its spokes
            c.Ring({96, 58}, 38, 8, accent);
            for (int s = 0; s < 8; ++s) {
                // The step is an eighth of a turn in radians, so eight spokes close the circle.
                // The hub is painted afterwards to cover the point where they meet.
                const float a = static_cast<float>(s) * 0.785398f;
                c.Segment({96, 58}, {96.0f + 34.0f * std::cos(a), 58.0f + 34.0f * std::sin(a)}, 2, ink);
            }
            c.FillCircle({96, 58}, 6, ink);
            break;
        case 4:  // crank: the sprocket, an arm and a pedal
            c.Ring({80, 58}, 22, 6, ink);
            c.FillCircle({80, 58}, 8, ink);
            c.Segment({80, 58}, {130, 86}, 9, accent);
            c.FillRoundRect({118, 82, 32, 12}, 4, accent);
            break;
        case 5:  // tire: a thick ring with tread blocks
            c.Ring({96, 52}, 32, 12, {0.75f, 0.78f, 0.84f, 1.0f});
            for (int s = 0; s < 16; ++s) {
                // A sixteenth of a turn per block. Each block runs from radius 32 to 38, along the
                // ring's own radius outwards.
                const float a = static_cast<float>(s) * 0.392699f;
                c.Segment({96.0f + 32.0f * std::cos(a), 52.0f + 32.0f * std::sin(a)},
                          {96.0f + 38.0f * std::cos(a), 52.0f + 38.0f * std::sin(a)}, 4, accent);
            }
            break;
        case 6:  // grips: the bar ends with their flanged grips
            // The bar is drawn first and runs from x 40 to 152, so its ends disappear under the
            // grips, which cover 30 to 70 and 122 to 162.
            c.Segment({40, 58}, {152, 58}, 5, ink);
            c.FillRoundRect({30, 46, 40, 24}, 10, accent);
            c.FillRoundRect({122, 46, 40, 24}, 10, accent);
            break;
        default:  // seat: the saddle on its post
            // The post starts at y 56, two pixels above the saddle's lower edge at 58, so the
            // saddle painted next hides the joint.
            c.Segment({100, 56}, {104, 96}, 8, ink);
            c.FillRoundRect({52, 34, 92, 24}, 12, accent);
            c.Triangle({52, 40}, {40, 50}, {60, 58}, accent);
            break;
    }
    const float em = 22.0f;
    // The names differ in length, so each is measured and started half its width left of x 96, the
    // middle of the 192-pixel plate.
    const float width = c.TextWidth(names[k], em, FontWeight::Bold);
    c.Text(names[k], 96.0f - 0.5f * width, 116.0f, em, {1.0f, 1.0f, 1.0f, 1.0f}, FontWeight::Bold);
    return c.ToTexture(std::string("BikePartIcon-") + names[k]);
}

// Shirt prints, on a dark patch like the badge the shirts start with.
pl::TexturePtr PaintDesign(int k) {
    PictureCanvas c(128, 128);
    const Color dark{0.08f, 0.08f, 0.1f, 1.0f};
    c.FillRoundRect({0, 0, 128, 128}, 0, dark);
    switch (k) {
        case 1: {  // a five-pointed star
            const Color gold{1.0f, 0.8f, 0.15f, 1.0f};
            Vector2 p[10];
            for (int i = 0; i < 10; ++i) {
                // Ten corners 36 degrees apart, alternating between radius 56 and 23. The first,
                // at -90 degrees, lands at (64, 10).
                const float a = -1.5708f + static_cast<float>(i) * 0.628319f;
                const float r = i % 2 == 0 ? 56.0f : 23.0f;
                p[i] = {64.0f + r * std::cos(a), 66.0f + r * std::sin(a)};
            }
            // A fan of triangles from the centre fills the star despite its inward corners, since
            // each edge is visible from the centre. The modulo joins the last corner to the first.
            for (int i = 0; i < 10; ++i)
                c.Triangle({64, 66}, p[i], p[(i + 1) % 10], gold);
            break;
        }
        case 2:  // racing stripes
            // Covers the dark patch completely, so this print has a light ground. The stripes
            // start at x 18, 52 and 86.
            c.FillRoundRect({0, 0, 128, 128}, 0, {0.95f, 0.95f, 0.95f, 1.0f});
            for (int i = 0; i < 3; ++i)
                c.FillRoundRect({18.0f + 34.0f * static_cast<float>(i), 0, 18, 128}, 0,
                                i == 1 ? Color{0.85f, 0.1f, 0.12f, 1.0f} : Color{0.1f, 0.2f, 0.6f, 1.0f});
            break;
        case 3:  // a target of rings
            // The radii are 58, 43, 28 and 13, alternating blue and white from the outside in.
            for (int i = 0; i < 4; ++i)
                c.Ring({64, 64}, 58.0f - 15.0f * static_cast<float>(i), 8, i % 2 == 0 ? Color{0.2f, 0.8f, 1.0f, 1.0f} : Color{1, 1, 1, 1});
            c.FillCircle({64, 64}, 9, {1.0f, 0.3f, 0.2f, 1.0f});
            break;
        case 4: {  // a big number, outlined
            const float w = c.TextWidth("77", 92.0f, FontWeight::Bold);
            // The black copy is painted first and shifted by 3 in x and y, so it shows along two
            // sides of the orange digits.
            c.Text("77", 64.0f - 0.5f * w + 3.0f, 99.0f, 92.0f, {0.0f, 0.0f, 0.0f, 1.0f}, FontWeight::Bold);
            c.Text("77", 64.0f - 0.5f * w, 96.0f, 92.0f, {1.0f, 0.55f, 0.1f, 1.0f}, FontWeight::Bold);
            break;
        }
        case 5:  // a checker flag
            // Six squares of 18 pixels make 108, which leaves a margin of 10 on each side of the
            // 128-pixel patch. Only even squares are painted; the dark ground supplies the others.
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x)
                    if ((x + y) % 2 == 0)
                        c.FillRoundRect({10.0f + 18.0f * static_cast<float>(x), 10.0f + 18.0f * static_cast<float>(y), 18, 18}, 0,
                                        {1, 1, 1, 1});
            break;
        // Also reached by k = 0, which is how Paint asks for this print.
        default:  // a wheel with spokes
            c.Ring({64, 64}, 50, 10, {0.3f, 1.0f, 0.45f, 1.0f});
            for (int s = 0; s < 6; ++s) {
                const float a = static_cast<float>(s) * 1.0472f;
                c.Segment({64, 64}, {64.0f + 46.0f * std::cos(a), 64.0f + 46.0f * std::sin(a)}, 5, {1, 1, 1, 1});
            }
            break;
    }
    return c.ToTexture("ShirtDesign" + std::to_string(k));
}

// Surface detail from a height pattern: `height(x, y)` in 0..1 over a 64 square.
template <typename Height>
pl::TexturePtr NormalMap(const std::string& name, float strength, const Height& height) {
    const int n = 64;
    auto t = std::make_shared<pl::Texture>(name, n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Neighbours wrap round at the edges, so a pattern whose period divides 64 continues
            // without a seam when tiled. Adding n before subtracting 1 keeps the index from going
            // negative at x = 0.
            const float dx = (height((x + 1) % n, y) - height((x + n - 1) % n, y)) * strength;
            const float dy = (height(x, (y + 1) % n) - height(x, (y + n - 1) % n)) * strength;
            const float len = std::sqrt(dx * dx + dy * dy + 1.0f);
            t->SetPixel(x, y, {0.5f - 0.5f * dx / len, 0.5f - 0.5f * dy / len, 0.5f + 0.5f / len, 1.0f});
        }
    return t;
}

// One full wave per unit of v, kept within 0..1. A divisor in the patterns below is therefore a
// period in pixels: Wave(x / 4.0f) repeats every 4.
float Wave(float v) { return 0.5f + 0.5f * std::sin(v * 6.283185f); }

std::vector<pl::TexturePtr> ShirtNormals() {
    std::vector<pl::TexturePtr> out;
    out.push_back(NormalMap("ShirtNormal-Jersey", 0.6f, [](int x, int y) { return Wave(x / 4.0f) * Wave(y / 4.0f); }));
    out.push_back(NormalMap("ShirtNormal-Fleece", 0.8f, [](int x, int y) { return Wave((x + y) / 8.0f) * Wave((x - y) / 5.0f); }));
    // The inner wave shifts the ribs sideways by up to a quarter period, 2 pixels, as y advances.
    out.push_back(NormalMap("ShirtNormal-Knit", 1.2f, [](int x, int y) { return Wave(x / 8.0f + 0.25f * Wave(y / 8.0f)); }));
    // Heights run 0.5, 1, 0.5, 0. At x = 0 the neighbours are 1 and 0, so dx is 1 and red comes
    // out near 0.15; at x = 1 both are 0.5 and the normal is upright.
    out.push_back(NormalMap("ShirtNormal-Rib", 1.0f, [](int x, int) { return Wave(x / 4.0f); }));
    out.push_back(NormalMap("ShirtNormal-Mesh", 1.4f, [](int x, int y) {
        // Distance from the middle of each 8-pixel cell: a pit at the centre, rising to a flat top
        // where the value is capped at 1.
        const float dx = static_cast<float>(x % 8) - 3.5f, dy = static_cast<float>(y % 8) - 3.5f;
        return std::min(1.0f, std::sqrt(dx * dx + dy * dy) / 3.5f); }));
    out.push_back(NormalMap("ShirtNormal-Pique", 0.9f, [](int x, int y) { return Wave(x / 8.0f) * Wave(y / 16.0f); }));
    return out;
}

std::vector<pl::TexturePtr> PantsNormals() {
    std::vector<pl::TexturePtr> out;
    // Diagonal ridges; a period of 6.4 fits exactly ten times into 64, so they meet at the wrapped
    // edges.
    out.push_back(NormalMap("PantsNormal-Denim", 1.1f, [](int x, int y) { return Wave((x + y) / 6.4f); }));
    // Averaging the two waves keeps the height within 0..1, where a plain sum would reach 2.
    out.push_back(NormalMap("PantsNormal-Canvas", 0.7f, [](int x, int y) { return 0.5f * (Wave(x / 4.0f) + Wave(y / 4.0f)); }));
    out.push_back(NormalMap("PantsNormal-Track", 0.5f, [](int, int y) { return Wave(y / 32.0f); }));
    out.push_back(NormalMap("PantsNormal-Cord", 1.6f, [](int x, int) { return Wave(x / 8.0f); }));
    return out;
}

CustomizationPictures Paint() {
    CustomizationPictures p;
    p.colorWheel = PaintColorWheel();
    p.marker = PaintMarker();
    p.skinColors = {Color{0.98f, 0.84f, 0.72f}, Color{0.94f, 0.72f, 0.56f}, Color{0.78f, 0.55f, 0.38f},
                    Color{0.55f, 0.36f, 0.23f}, Color{0.33f, 0.21f, 0.13f}};
    for (int k = 0; k < 5; ++k)
        p.skinButtons[static_cast<size_t>(k)] = PaintSkinButton(p.skinColors[static_cast<size_t>(k)], k);
    for (int k = 0; k < 8; ++k)
        p.partIcons[static_cast<size_t>(k)] = PaintPartIcon(k);
    // The badge the shirts start with comes first, so a new profile keeps it.
    p.designs.push_back(SharedRiderMaterials().design->mainTexture());
    for (int k = 1; k <= 5; ++k)
        p.designs.push_back(PaintDesign(k));
    // The spoked wheel goes last, so list positions and texture names differ: ShirtDesign0 sits at
    // index 6.
    p.designs.push_back(PaintDesign(0));
    p.shirtNormals = ShirtNormals();
    p.pantsNormals = PantsNormals();
    return p;
}

}  // namespace

// Works outwards from the centre by distance and angle. At size 512 the disc's radius is 245.76,
// which leaves a narrow grey margin even at the middle of each side.
Color ColorWheelAt(float x, float y, int size) {
    const float s = static_cast<float>(size);
    const float cx = x - 0.5f * s, cy = y - 0.5f * s;
    const float radius = 0.48f * s;
    const float r = std::sqrt(cx * cx + cy * cy);
    // The corners: greys from white at the top to black at the bottom.
    const float g = 1.0f - std::clamp(y / s, 0.0f, 1.0f);
    const Color grey{g, g, g, 1.0f};
    if (r > radius + 1.0f)
        return grey;
    const float t = std::min(r / radius, 1.0f);
    // y grows downwards, so cy is negated to make hues run anticlockwise on screen: red to the
    // right, 90 degrees straight up. At the centre the angle is irrelevant, as t is 0 and the
    // result white.
    const Color hue = Hue(std::atan2(-cy, cx) * 57.29578f);
    // Both branches give the pure hue at t = 0.55, so no step shows between them. The rim stops at
    // 80 percent black: pure red ends at {0.2, 0, 0}.
    const Color c = t < 0.55f ? Mix({1, 1, 1, 1}, hue, t / 0.55f) : Mix(hue, Mix(hue, {0, 0, 0, 1}, 0.8f), (t - 0.55f) / 0.45f);
    // One pixel of blend at the rim keeps the disc's edge smooth.
    return r > radius ? Mix(c, grey, r - radius) : c;
}

const CustomizationPictures& SharedCustomizationPictures() {
    // Initialized on the first call, once even when several threads arrive together. The returned
    // reference stays valid until static objects are destroyed at exit.
    static const CustomizationPictures pictures = Paint();
    return pictures;
}

}  // namespace parkline
