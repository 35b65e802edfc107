/*
 * Creates the rider's and the bike's starting materials, each with a name, a colour and a gloss,
 * and draws the shirt print pixel by pixel. MakeDefault returns a new, independent set on each
 * call; SharedRiderMaterials calls it once and keeps the result. That set is const, but only its
 * pointers are fixed: the materials they point to can still be recoloured, and every holder of the
 * pointer sees the change.
 */
#include "content/rider/RiderMaterials.h"

#include <cmath>
#include <memory>

#include "platform/Texture.h"

namespace parkline {

namespace {

using pl::Color;

pl::MaterialPtr Mat(const char* name, Color c, float gloss = 0.2f) {
    pl::MaterialPtr m = pl::MakeMaterial(name, c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

// The default shirt print: a round badge with a lightning flash, white on
// transparent-looking shirt colour (the print is drawn over the shirt).
pl::TexturePtr DesignBadge() {
    const int n = 64;
    auto t = std::make_shared<pl::Texture>("RiderDesignBadge", n, n);
    const Color ring{1.0f, 0.92f, 0.2f, 1.0f};
    const Color fill{0.08f, 0.08f, 0.1f, 1.0f};
    const Color flash{1.0f, 1.0f, 1.0f, 1.0f};
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to -1..1, so x = 0 gives about -0.984 and x = 63 about
            // 0.984, which keeps the badge centred.
            float u = (static_cast<float>(x) + 0.5f) / n * 2.0f - 1.0f;
            float v = (static_cast<float>(y) + 0.5f) / n * 2.0f - 1.0f;
            float r = std::sqrt(u * u + v * v);
            Color c = fill;
            // Everything beyond 0.78 takes the ring colour, right out to the corners of the
            // square, so no pixel is left transparent.
            if (r > 0.78f)
                c = ring;
            // A slanted zig-zag: two parallelograms meeting in the middle.
            float k = u + 0.45f * v;
            // Lines of equal k slant across the badge. The two bands overlap where v is within
            // 0.05 of zero and k lies between 0 and 0.08, which joins them into one flash. Its
            // farthest corner is at a radius of about 0.72, clear of the ring.
            bool upper = v < 0.05f && v > -0.62f && k > -0.18f && k < 0.08f;
            bool lower = v > -0.05f && v < 0.62f && k > 0.0f && k < 0.26f;
            if (r <= 0.78f && (upper || lower))
                c = flash;
            t->SetPixel(x, y, c);
        }
    }
    t->repeat = false;
    return t;
}

}  // namespace

RiderMaterials RiderMaterials::MakeDefault() {
    RiderMaterials m;
    m.clothing[0] = Mat("Hat", {0.98f, 0.76f, 0.08f}, 0.5f);
    m.clothing[1] = Mat("Shirt", {0.86f, 0.16f, 0.18f});
    m.clothing[2] = Mat("Pants", {0.17f, 0.24f, 0.42f});
    m.clothing[3] = Mat("Shoes", {0.95f, 0.95f, 0.93f});
    m.clothing[4] = Mat("Shirt2", {0.97f, 0.97f, 0.95f});
    m.clothing[5] = Mat("Shoes2", {0.1f, 0.1f, 0.12f});
    // Parts that start in the same colour (the two skins, the three accessories, the frame and the
    // steer) still get a material each, so that recolouring one leaves the others alone.
    m.skin[0] = Mat("Skin", {0.94f, 0.72f, 0.56f}, 0.25f);
    m.skin[1] = Mat("SkinBody", {0.94f, 0.72f, 0.56f}, 0.25f);
    m.accessory[0] = Mat("Accessory0", {0.12f, 0.62f, 0.35f});
    m.accessory[1] = Mat("Accessory1", {0.12f, 0.62f, 0.35f});
    m.accessory[2] = Mat("Accessory2", {0.12f, 0.62f, 0.35f});
    m.design = Mat("ShirtDesign", Color::white(), 0.1f);
    m.design->SetMainTexture(DesignBadge());

    m.frame = Mat("BikeMain", {0.05f, 0.55f, 0.95f}, 0.7f);
    m.steer = Mat("BikeSteer", {0.05f, 0.55f, 0.95f}, 0.7f);
    m.pegs = Mat("BikePegs", {0.78f, 0.79f, 0.82f}, 0.8f);
    m.rims = Mat("BikeRims", {0.95f, 0.95f, 0.97f}, 0.7f);
    m.crank = Mat("BikeCrank", {0.12f, 0.12f, 0.14f}, 0.6f);
    m.tire = Mat("BikeTire", {0.13f, 0.13f, 0.14f}, 0.1f);
    m.handle = Mat("BikeHandle", {0.9f, 0.12f, 0.12f}, 0.2f);
    m.seat = Mat("BikeSeat", {0.1f, 0.1f, 0.11f}, 0.3f);

    m.hair = Mat("Hair", {0.24f, 0.15f, 0.09f}, 0.3f);
    m.eyeWhite = Mat("EyeWhite", {0.97f, 0.97f, 0.97f}, 0.6f);
    m.eyeDark = Mat("EyeDark", {0.08f, 0.06f, 0.05f}, 0.8f);
    m.chrome = Mat("Chrome", {0.72f, 0.74f, 0.78f}, 0.9f);
    m.darkRubber = Mat("DarkRubber", {0.07f, 0.07f, 0.08f}, 0.15f);
    m.sole = Mat("ShoeSole", {0.96f, 0.95f, 0.9f}, 0.1f);
    m.lens = Mat("Lens", {0.15f, 0.2f, 0.3f}, 0.95f);
    m.strap = Mat("Strap", {0.1f, 0.1f, 0.1f}, 0.2f);
    return m;
}

const RiderMaterials& SharedRiderMaterials() {
    static const RiderMaterials materials = RiderMaterials::MakeDefault();
    return materials;
}

}  // namespace parkline
