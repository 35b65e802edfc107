// Shirts, pants and shoes. Each item is a set of shells a little larger than
// the body they cover, on the bones of the torso, arms, legs and feet.
#include <cmath>

#include "content/rider/RiderBuild.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderShapes.h"

namespace parkline {

using pl::Quaternion;
using pl::Vector2;
using pl::Vector3;

namespace {

// Index 0 is left and 1 right; BuildPantsItem picks the outer side of a leg from the same index.
const char* const kSides[2] = {"L", "R"};

std::string Side(const char* base, int s) {
    return std::string(base) + kSides[s];
}

// A path that Find does not know gives 0 instead of a read outside bones.
float Length(const PartContext& c, const std::string& path) {
    int i = c.skeleton.Find(path);
    return i >= 0 ? c.skeleton.bones[static_cast<size_t>(i)].length : 0.0f;
}

// Widens the radii only. Heights and the dz offset stay, so a looser shirt keeps its length; at
// 1.06 a half width of 0.166 becomes about 0.176.
std::vector<ShapeBuilder::Ring> Scaled(std::vector<ShapeBuilder::Ring> rings, float w) {
    for (ShapeBuilder::Ring& r : rings) {
        r.rx *= w;
        r.rz *= w;
    }
    return rings;
}

// Points down the front of a loft from y0 to y1, `lift` off its surface.
std::vector<Vector3> FrontLine(const std::vector<ShapeBuilder::Ring>& rings, float y0, float y1, float lift) {
    std::vector<Vector3> out;
    const int n = 8;
    for (int i = 0; i <= n; ++i) {
        float y = y0 + (y1 - y0) * static_cast<float>(i) / n;
        size_t k = 0;
        // Finds the pair of rings around y. Needs at least two rings in strictly rising y; the k +
        // 2 bound keeps k + 1 valid, so heights past the top stay on the last pair. For the zip
        // hoodie's chest at i = 4, y is 0.09, k stops at 1 and the pair is 0.04 and 0.11.
        while (k + 2 < rings.size() && rings[k + 1].y < y)
            ++k;
        const ShapeBuilder::Ring& a = rings[k];
        const ShapeBuilder::Ring& b = rings[k + 1];
        // In that example t is 0.05 / 0.07, about 0.71. The front depths 0.118 and 0.116 blend to
        // about 0.117, and the lift of 0.003 gives z 0.12. Clamping holds the end ring's depth for
        // a y outside the loft.
        float t = pl::Mathf::Clamp01((y - a.y) / (b.y - a.y));
        out.push_back({0.0f, y, pl::Mathf::Lerp(a.rz + a.dz, b.rz + b.dz, t) + lift});
    }
    return out;
}

struct Torso {
    std::string hips, spine, chest, neck;
    std::string clav[2], upper[2], fore[2];
};

Torso TorsoBones(const PartContext& c) {
    Torso t;
    t.hips = BonePath(c.skeleton, "ORG-hips");
    t.spine = BonePath(c.skeleton, "ORG-spine");
    t.chest = BonePath(c.skeleton, "ORG-chest");
    t.neck = BonePath(c.skeleton, "ORG-neck");
    for (int s = 0; s < 2; ++s) {
        t.clav[s] = BonePath(c.skeleton, Side("ORG-shoulder_", s));
        t.upper[s] = BonePath(c.skeleton, Side("ORG-upper_arm_", s));
        t.fore[s] = BonePath(c.skeleton, Side("ORG-forearm_", s));
    }
    return t;
}

enum class Sleeves { Short, ThreeQuarter, Long };

// The defaults describe a plain short-sleeved shirt, and BuildShirts sets what differs. Width
// matters to the flat extras: the print and the jersey yoke have fixed sizes made for a shirt that
// is not looser.
struct ShirtStyle {
    Sleeves sleeves = Sleeves::Short;
    bool hood = false;
    bool pocket = false;  // kangaroo pocket
    bool zip = false;
    bool print = false;
    bool looser = false;  // hoodies hang a little wider
    // Second colour: sleeves (raglan), or shoulder yoke and sleeve bands (jersey).
    bool raglanSleeves = false;
    bool jerseyTrim = false;
};

// Builds one shirt as rigid shells on separate bones: chest, spine, neck, shoulders and arms. The
// shells do not bend, so neighbours have to overlap to cover the joints as the bones turn.
void BuildShirt(const PartContext& c, const std::string& name, const ShirtStyle& st) {
    const RiderMaterials& m = c.mats;
    const Torso t = TorsoBones(c);
    PartBuilder part(c.world, c.model, name, c.skeleton, c.bones, c.layer);
    const float w = st.looser ? 1.06f : 1.0f;
    ShapeBuilder chest("ShirtChest"), belly("ShirtBelly");
    // Rings go from bottom to top, as FrontLine requires, and hold height, half width, half depth
    // and forward offset. They are kept in variables because the zip is later traced along the
    // same scaled rings as the shell.
    const std::vector<ShapeBuilder::Ring> chestRings = Scaled({{-0.03f, 0.15f, 0.098f, 0.0f},
                                                               {0.04f, 0.16f, 0.106f, 0.006f},
                                                               {0.11f, 0.166f, 0.104f, 0.006f},
                                                               {0.17f, 0.155f, 0.092f, -0.004f},
                                                               {0.21f, 0.1f, 0.07f, -0.01f},
                                                               {0.23f, 0.055f, 0.05f, -0.005f}},
                                                              w);
    // The belly reaches down over the waistband of the pants.
    const std::vector<ShapeBuilder::Ring> bellyRings = Scaled({{-0.085f, 0.151f, 0.101f, 0.0f},
                                                               {-0.02f, 0.147f, 0.097f, 0.0f},
                                                               {0.08f, 0.143f, 0.095f, 0.003f},
                                                               {0.17f, 0.15f, 0.098f, 0.004f},
                                                               {0.21f, 0.152f, 0.099f, 0.004f}},
                                                              w);
    chest.Loft(chestRings);
    belly.Loft(bellyRings);
    part.Piece("Chest", t.chest, chest.Finish(), m.clothing[1]);
    part.Piece("Belly", t.spine, belly.Finish(), m.clothing[1]);

    ShapeBuilder collar("Collar");
    collar.Torus({0.0f, -0.005f, -0.004f}, Vector3::up(), 0.05f, 0.014f, 16, 6);
    part.Piece("Collar", t.neck, collar.Finish(), st.jerseyTrim ? m.clothing[4] : m.clothing[1]);

    // Raglan puts the second colour on the whole sleeve and the shoulder. Jersey trim leaves the
    // sleeve in the main colour and changes the collar, shoulders, cuffs, bands and yoke instead.
    const pl::MaterialPtr& sleeveMat = st.raglanSleeves ? m.clothing[4] : m.clothing[1];
    for (int s = 0; s < 2; ++s) {
        ShapeBuilder shoulder("ShirtShoulder"), ua("Sleeve"), fa("Cuff");
        shoulder.Ellipsoid({0.0f, 0.128f, 0.0f}, Vector3{0.066f, 0.072f, 0.068f} * w, Quaternion::identity(),
                           10, 6);
        const float lu = Length(c, t.upper[s]);
        const float lf = Length(c, t.fore[s]);
        float upperEnd = st.sleeves == Sleeves::Short ? 0.15f : lu;
        ua.Tube({0.0f, -0.01f, 0.0f}, {0.0f, upperEnd, 0.0f}, 0.061f * w,
                (st.sleeves == Sleeves::Short ? 0.056f : 0.05f) * w, 10, true, st.sleeves != Sleeves::Short);
        part.Piece(Side("Shoulder_", s), t.clav[s], shoulder.Finish(),
                   st.jerseyTrim ? m.clothing[4] : sleeveMat);
        part.Piece(Side("Sleeve_", s), t.upper[s], ua.Finish(), sleeveMat);
        if (st.sleeves != Sleeves::Short) {
            // With a forearm 0.25 long, a long sleeve ends at 0.215, just before the wrist, and a
            // three-quarter one at about 0.11.
            float foreEnd = st.sleeves == Sleeves::Long ? lf - 0.035f : lf * 0.45f;
            fa.Tube({0.0f, 0.0f, 0.0f}, {0.0f, foreEnd, 0.0f}, 0.049f * w, 0.04f * w, 10, true, false);
            part.Piece(Side("Forearm_", s), t.fore[s], fa.Finish(), sleeveMat);
            if (st.sleeves == Sleeves::Long) {
                ShapeBuilder cuff("SleeveCuff");
                // Straddles the end of the sleeve, from 0.03 before it to 0.004 past it, at radius
                // 0.043 against the tube's 0.04 there, so the tube's edge is hidden.
                cuff.Cylinder({0.0f, foreEnd - 0.03f, 0.0f}, {0.0f, foreEnd + 0.004f, 0.0f}, 0.043f * w, 10);
                part.Piece(Side("Cuff_", s), t.fore[s], cuff.Finish(),
                           st.jerseyTrim ? m.clothing[4] : m.clothing[1]);
            }
        }
        if (st.jerseyTrim) {
            ShapeBuilder band("SleeveBand");
            band.Cylinder({0.0f, lu * 0.55f, 0.0f}, {0.0f, lu * 0.7f, 0.0f}, 0.0525f, 10);
            part.Piece(Side("SleeveBand_", s), t.upper[s], band.Finish(), m.clothing[4]);
        }
    }
    if (st.jerseyTrim) {
        ShapeBuilder yoke("JerseyYoke");
        // From the second ring up, these are the chest rings made 0.003 wider and deeper, so the
        // yoke lies over the shell. They are not multiplied by w: at 1.06 the chest's 0.155 would
        // grow to 0.164 and swallow the yoke's 0.158.
        yoke.Loft({{0.125f, 0.169f, 0.106f, 0.006f},
                   {0.17f, 0.158f, 0.095f, -0.004f},
                   {0.21f, 0.103f, 0.073f, -0.01f},
                   {0.233f, 0.058f, 0.053f, -0.005f}});
        part.Piece("Yoke", t.chest, yoke.Finish(), m.clothing[4]);
    }
    if (st.hood) {
        ShapeBuilder hood("Hood"), strings("HoodStrings");
        hood.EllipsoidBand({0.0f, 0.2f, -0.085f}, {0.12f, 0.085f, 0.08f}, -40.0f, 90.0f,
                           Quaternion::Euler(-35, 0, 0), 12, 5);
        part.Piece("Hood", t.chest, hood.Finish(), m.clothing[1]);
        if (!st.zip) {  // a pullover hood's drawstrings
            for (float k : {-1.0f, 1.0f})
                strings.Capsule({k * 0.03f, 0.17f, 0.095f}, {k * 0.032f, 0.1f, 0.112f}, 0.004f, 0.005f, 5);
            part.Piece("Strings", t.chest, strings.Finish(), m.sole);
        }
    }
    if (st.pocket) {
        ShapeBuilder pocket("Pocket");
        // The forward position follows w because the belly behind it does; the front of the
        // unscaled belly is about 0.098 at this height.
        pocket.Box({0.0f, -0.04f, 0.098f * w}, {0.1f, 0.05f, 0.012f}, Quaternion::Euler(8, 0, 0));
        part.Piece("Pocket", t.spine, pocket.Finish(), m.clothing[1]);
    }
    if (st.zip) {
        // Down the middle of the front, on the surface of chest and belly.
        ShapeBuilder zipChest("Zip"), zipBelly("Zip");
        // Two paths, since chest and belly move on different bones. Both ranges stay inside their
        // rings, -0.03 to 0.23 and -0.085 to 0.21, so the zip does not run past the cloth.
        zipChest.Path(FrontLine(chestRings, -0.02f, 0.2f, 0.003f), 0.0045f, 4);
        zipBelly.Path(FrontLine(bellyRings, -0.08f, 0.19f, 0.003f), 0.0045f, 4);
        part.Piece("ZipChest", t.chest, zipChest.Finish(), m.chrome);
        part.Piece("ZipBelly", t.spine, zipBelly.Finish(), m.chrome);
    }
    if (st.print) {
        ShapeBuilder print("ShirtPrint");
        // Fixed at z 0.1135, about 0.003 ahead of a normal chest, whose front is near 0.111 at
        // this height. On a looser shirt the front is near 0.117 and would hide the print, so
        // combining print with looser needs a new depth here.
        print.TexturedQuad({0.0f, 0.085f, 0.1135f}, {0.052f, 0.0f, 0.0f}, {0.0f, 0.05f, -0.01f},
                           {0.0f, 0.1f, 1.0f});
        part.Piece("Print", t.chest, print.Finish(), m.design);
    }
    part.Finish();
}

enum class Leg { Long, Shorts, Track, Cargo };

// Pelvis and thighs are made for each of the four cuts, since the Body part has neither.
void BuildPantsItem(const PartContext& c, const std::string& name, Leg leg) {
    const RiderMaterials& m = c.mats;
    PartBuilder part(c.world, c.model, name, c.skeleton, c.bones, c.layer);
    const std::string hips = BonePath(c.skeleton, "ORG-hips");
    const bool wide = leg == Leg::Cargo || leg == Leg::Shorts;
    ShapeBuilder pelvis("Pelvis");
    pelvis.Loft({{-0.14f, 0.07f, 0.06f, 0.0f},
                 {-0.1f, 0.135f, 0.1f, 0.0f},
                 {-0.03f, 0.152f, 0.106f, -0.005f},
                 {0.04f, 0.142f, 0.096f, 0.0f},
                 {0.09f, 0.136f, 0.092f, 0.0f}});
    part.Piece("Pelvis", hips, pelvis.Finish(), m.clothing[2]);
    for (int s = 0; s < 2; ++s) {
        const std::string thigh = BonePath(c.skeleton, Side("ORG-thigh_", s));
        const std::string shin = BonePath(c.skeleton, Side("ORG-shin_", s));
        const float lt = Length(c, thigh), ls = Length(c, shin);
        const float outer = s == 0 ? -1.0f : 1.0f;  // +x is the outside of the right leg
        ShapeBuilder t("Thigh");
        float r0 = wide ? 0.088f : 0.082f, r1 = wide ? 0.07f : 0.061f;
        // Starts 0.03 above the hip joint, inside the pelvis shell, so the leg can swing without
        // opening a gap.
        t.Tube({0.0f, -0.03f, 0.0f}, {0.0f, lt, 0.0f}, r0, r1, 10, true, true);
        part.Piece(Side("Thigh_", s), thigh, t.Finish(), m.clothing[2]);
        // Shorts end with this hem, 0.035 past the knee joint. The continue skips the shin tube,
        // so the bare shin of the Body part shows.
        if (leg == Leg::Shorts) {
            ShapeBuilder hem("ShortsHem");
            hem.Cylinder({0.0f, lt * 0.92f, 0.0f}, {0.0f, lt + 0.035f, 0.0f}, 0.072f, 10);
            part.Piece(Side("Hem_", s), thigh, hem.Finish(), m.clothing[2]);
            continue;
        }
        float end = leg == Leg::Cargo ? ls * 0.62f : ls - 0.045f;
        ShapeBuilder sh("Shin");
        // Must stay above the radius of the bare shin inside, which narrows from 0.05 to 0.035.
        float hemR = leg == Leg::Track ? 0.047f : (leg == Leg::Cargo ? 0.062f : 0.058f);
        sh.Tube({0.0f, -0.02f, 0.0f}, {0.0f, end, 0.0f}, 0.064f, hemR, 10, true, false);
        part.Piece(Side("Shin_", s), shin, sh.Finish(), m.clothing[2]);
        if (leg == Leg::Long) {
            ShapeBuilder cuff("JeansCuff");
            cuff.Cylinder({0.0f, end - 0.035f, 0.0f}, {0.0f, end, 0.0f}, hemR + 0.005f, 10);
            part.Piece(Side("Cuff_", s), shin, cuff.Finish(), m.clothing[2]);
        }
        if (leg == Leg::Track) {
            ShapeBuilder stripe("TrackStripe");
            stripe.Box({outer * 0.072f, lt * 0.5f, 0.0f}, {0.004f, lt * 0.5f, 0.012f});
            part.Piece(Side("StripeThigh_", s), thigh, stripe.Finish(), m.sole);
            ShapeBuilder stripe2("TrackStripe");
            stripe2.Box({outer * 0.057f, end * 0.5f, 0.0f}, {0.004f, end * 0.5f, 0.011f});
            part.Piece(Side("StripeShin_", s), shin, stripe2.Finish(), m.sole);
        }
        if (leg == Leg::Cargo) {
            ShapeBuilder pocket("CargoPocket");
            // Sunk into the leg so no gap shows behind it: the inner face is at 0.083 - 0.018 =
            // 0.065, while the thigh there is about 0.078 in radius.
            pocket.Box({outer * 0.083f, lt * 0.55f, 0.0f}, {0.018f, 0.06f, 0.045f});
            part.Piece(Side("Pocket_", s), thigh, pocket.Finish(), m.clothing[2]);
        }
    }
    part.Finish();
}

enum class ShoeStyle { Skate, HighTop, Runner, Checker };

// Adds one shoe to a part that holds both. The shapes are made in model space and handed to
// PieceAtRest, which moves them into the foot bone's space; with Piece instead, the bone's rest
// pose would be applied on top of them.
void BuildShoe(const PartContext& c, PartBuilder& part, int s, ShoeStyle style) {
    const RiderMaterials& m = c.mats;
    const std::string foot = BonePath(c.skeleton, Side("ORG-foot_", s));
    const int fi = c.skeleton.Find(foot);
    if (fi < 0)
        return;
    // Shoes are shaped at rest in model space, around the pedal the foot stands on.
    const Vector3 ankle = c.skeleton.RestPosition(fi);
    const Quaternion fr = c.skeleton.RestRotation(fi);
    // The foot's own axes at rest: forward along the ground, up, sideways.
    Vector3 fwd = Vector3::ProjectOnPlane(fr * Vector3::up(), Vector3::up()).normalized();
    // Up cross forward points to +x when the foot faces +z, on both feet alike, so the across
    // argument below is not mirrored between left and right.
    Vector3 side = Vector3::Cross(Vector3::up(), fwd).normalized();
    const float soleY = ankle.y - 0.075f;  // the sole's underside
    const Vector3 base{ankle.x, soleY, ankle.z};
    // Distances are measured from the point under the ankle at the sole's underside. For an ankle
    // at (0.1, 0.2, 0) and a foot facing +z, at(0.0625, 0.012, 0) is (0.1, 0.137, 0.0625).
    auto at = [&](float ahead, float up, float across) {
        return base + fwd * ahead + Vector3::up() * up + side * across;
    };
    Quaternion orient = Quaternion::LookRotation(fwd, Vector3::up());

    ShapeBuilder sole("ShoeSole"), upper("ShoeUpper"), accent("ShoeAccent");
    const float heel = -0.075f, toe = 0.2f;
    // Centre 0.0625 and half length 0.1375 span heel to toe. Raising the box by its own half
    // height of 0.012 puts its underside on soleY.
    sole.Box(at((heel + toe) * 0.5f, 0.012f, 0.0f), {0.05f, 0.012f, (toe - heel) * 0.5f}, orient);
    sole.Ellipsoid(at(toe - 0.02f, 0.014f, 0.0f), {0.05f, 0.014f, 0.03f}, orient, 10, 4);
    const float top = style == ShoeStyle::HighTop ? 0.13f : (style == ShoeStyle::Runner ? 0.075f : 0.085f);
    // The upper stands on the sole, whose top is at 0.024, so its centre is 0.024 plus half its
    // height; a high-top reaches 0.024 + 0.13 = 0.154.
    upper.TaperedBox(at(0.02f, 0.024f + top * 0.5f, 0.0f), {0.046f, 0.09f}, {0.04f, 0.05f}, top, orient,
                     {0.0f, 0.0f, -0.03f});
    upper.Ellipsoid(at(0.145f, 0.045f, 0.0f), {0.046f, 0.035f, 0.065f}, orient, 10, 5);
    if (style == ShoeStyle::HighTop) {
        upper.Cylinder(at(-0.02f, 0.09f, 0.0f), at(-0.02f, 0.165f, 0.0f), 0.05f, 10);
        accent.Box(at(0.03f, 0.06f, 0.0f), {0.0475f, 0.012f, 0.05f}, orient);
    } else if (style == ShoeStyle::Skate) {
        // A stripe down each side.
        for (float k : {-1.0f, 1.0f})
            accent.Box(at(0.03f, 0.058f, k * 0.046f), {0.003f, 0.012f, 0.06f},
                       orient * Quaternion::Euler(0, 0, 0) * Quaternion::Euler(-25, 0, 0));
    } else if (style == ShoeStyle::Runner) {
        accent.Box(at(0.02f, 0.05f, 0.0f), {0.0475f, 0.01f, 0.07f}, orient * Quaternion::Euler(-12, 0, 0));
        accent.Box(at(0.145f, 0.035f, 0.0f), {0.047f, 0.008f, 0.045f}, orient);
    } else {
        // Checker: squares of the second colour along the toe and sides.
        for (int i = 0; i < 4; ++i)
            for (float k : {-1.0f, 1.0f})
                if ((i + (k > 0 ? 1 : 0)) % 2 == 0)
                    accent.Box(at(-0.03f + 0.045f * i, 0.062f, k * 0.0465f), {0.0025f, 0.017f, 0.02f},
                               orient);
        accent.Ellipsoid(at(0.15f, 0.05f, 0.0f), {0.044f, 0.034f, 0.06f}, orient, 10, 5);
    }
    // Laces
    ShapeBuilder laces("Laces");
    // Each row is 0.03 further ahead and 0.012 lower, following the slope of the front. With a top
    // of 0.085 the heights are 0.105, 0.093 and 0.081.
    for (int i = 0; i < 3; ++i)
        laces.Box(at(0.065f + 0.03f * i, 0.024f + top - 0.004f - 0.012f * i, 0.0f), {0.03f, 0.004f, 0.006f},
                  orient);

    part.PieceAtRest(Side("Sole_", s), foot, sole.Finish(), m.sole);
    part.PieceAtRest(Side("Upper_", s), foot, upper.Finish(), m.clothing[3]);
    // Runner and checker shoes show clothing[5] on the accent, the other two on the laces, so that
    // colour appears on each of the four styles.
    const bool twoColour = style == ShoeStyle::Runner || style == ShoeStyle::Checker;
    part.PieceAtRest(Side("Accent_", s), foot, accent.Finish(), twoColour ? m.clothing[5] : m.sole);
    part.PieceAtRest(Side("Laces_", s), foot, laces.Finish(), twoColour ? m.sole : m.clothing[5]);
}

}  // namespace

void BuildShirts(const PartContext& c) {
    const auto& names = RiderClothingGroups()[1].items;
    ShirtStyle tee;
    tee.print = true;
    BuildShirt(c, names[0], tee);
    ShirtStyle hood;
    hood.sleeves = Sleeves::Long;
    hood.hood = true;
    hood.pocket = true;
    hood.looser = true;
    BuildShirt(c, names[1], hood);
    ShirtStyle zipHood;
    zipHood.sleeves = Sleeves::Long;
    zipHood.hood = true;
    zipHood.zip = true;
    zipHood.looser = true;
    BuildShirt(c, names[2], zipHood);
    ShirtStyle longSleeve;
    longSleeve.sleeves = Sleeves::Long;
    longSleeve.print = true;
    BuildShirt(c, names[3], longSleeve);
    ShirtStyle jersey;
    jersey.sleeves = Sleeves::Long;
    jersey.jerseyTrim = true;
    BuildShirt(c, names[4], jersey);
    ShirtStyle raglan;
    raglan.sleeves = Sleeves::ThreeQuarter;
    raglan.raglanSleeves = true;
    raglan.print = true;
    BuildShirt(c, names[5], raglan);
    // The same two hoodies without their hoods, for the first-person view.
    ShirtStyle open = hood;
    // Copied from the full style so width, pocket and sleeves stay identical. Clearing hood also
    // removes the drawstrings, which BuildShirt makes inside the hood branch.
    open.hood = false;
    BuildShirt(c, UnHoodedShirtNames()[0], open);
    ShirtStyle openZip = zipHood;
    openZip.hood = false;
    BuildShirt(c, UnHoodedShirtNames()[1], openZip);
}

void BuildPants(const PartContext& c) {
    const auto& names = RiderClothingGroups()[2].items;
    BuildPantsItem(c, names[0], Leg::Long);
    BuildPantsItem(c, names[1], Leg::Shorts);
    BuildPantsItem(c, names[2], Leg::Track);
    BuildPantsItem(c, names[3], Leg::Cargo);
}

void BuildShoes(const PartContext& c) {
    const auto& names = RiderClothingGroups()[3].items;
    const ShoeStyle styles[4] = {ShoeStyle::Skate, ShoeStyle::HighTop, ShoeStyle::Runner, ShoeStyle::Checker};
    // Stops at the shorter of the two lists. A fifth name would get no object here, and
    // BuildRiderParts would log it if it is among the rider's items.
    for (size_t i = 0; i < names.size() && i < 4; ++i) {
        PartBuilder part(c.world, c.model, names[i], c.skeleton, c.bones, c.layer);
        for (int s = 0; s < 2; ++s)
            BuildShoe(c, part, s, styles[i]);
        part.Finish();
    }
}

}  // namespace parkline
