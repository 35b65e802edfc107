// The rider's head and skin, the hats and the accessories. Shapes are given
// in the bones' own spaces: a limb bone's y axis runs down the limb to the
// next joint, x along its hinge; the head's y is up through the crown and
// its z forward through the face.
#include <memory>

#include "content/rider/RiderBuild.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderShapes.h"

namespace parkline {

using pl::Quaternion;
using pl::Vector3;

namespace {

// Index 0 is the left side and 1 the right. AddThumb mirrors by the same index, and the letter
// completes bone names such as ORG-hand_L.
const char* const kSides[2] = {"L", "R"};

std::string Side(const char* base, int s) {
    return std::string(base) + kSides[s];
}

// Gives 0 when Find returns a negative index, so bones is not read out of range. A limb capsule
// built from that 0 shrinks to its starting point.
float Length(const PartContext& c, const std::string& path) {
    int i = c.skeleton.Find(path);
    return i >= 0 ? c.skeleton.bones[static_cast<size_t>(i)].length : 0.0f;
}

// The fist around the grip: the grip runs along the hand's x axis, at the
// end of the hand bone.
void AddFist(ShapeBuilder& b, float scale) {
    // Scale works on the sizes alone; the centres stay put, so a glove grows around the same hand.
    // At 1.12 the width goes from 0.046 to about 0.0515 while the middle of the fist stays at y
    // 0.062.
    b.Ellipsoid({0.0f, 0.062f, -0.004f}, Vector3{0.046f, 0.042f, 0.034f} * scale, Quaternion::identity(), 10,
                6);
    b.Ellipsoid({0.0f, 0.022f, 0.0f}, Vector3{0.036f, 0.03f, 0.022f} * scale, Quaternion::identity(), 8, 5);
}

void AddThumb(ShapeBuilder& b, int side, float scale) {
    float k = side == 0 ? 1.0f : -1.0f;  // the thumb is on the inner side
    // Scale moves the thumb outwards in x and thickens it, but leaves y and z alone. At 1.15 the
    // base goes from x 0.028 to 0.0322 and its radius from 0.012 to 0.0138.
    b.Capsule({k * 0.028f * scale, 0.03f, 0.022f}, {k * 0.018f * scale, 0.07f, 0.036f}, 0.012f * scale,
              0.011f * scale, 6);
}

}  // namespace

// Builds two separate parts. Head carries the face, hair and neck; Body carries only bare arms,
// hands and shins. No torso, thighs or feet are made here: the shirt, pants and shoe builders
// supply those shapes.
void BuildHeadAndBody(const PartContext& c) {
    const RiderMaterials& m = c.mats;
    const std::string head = BonePath(c.skeleton, "ORG-head");
    {
        PartBuilder part(c.world, c.model, kHeadPartName, c.skeleton, c.bones, c.layer);
        ShapeBuilder skin("Head");
        skin.Ellipsoid({0.0f, 0.085f, 0.005f}, {0.083f, 0.1f, 0.098f}, Quaternion::identity(), 14, 9);
        skin.Ellipsoid({0.0f, 0.022f, 0.04f}, {0.066f, 0.066f, 0.074f}, Quaternion::identity(), 12, 7);
        skin.Ellipsoid({0.0f, 0.058f, 0.104f}, {0.014f, 0.024f, 0.02f}, pl::Quaternion::Euler(-15, 0, 0), 6,
                       4);
        for (float k : {-1.0f, 1.0f})
            skin.Ellipsoid({k * 0.082f, 0.062f, -0.004f}, {0.014f, 0.028f, 0.02f}, Quaternion::identity(), 6,
                           4);
        // A stub of neck that moves with the head. It reaches 0.06 below the head joint at nearly
        // the radius of the Neck piece, so the two overlap where the bones meet.
        skin.Capsule({0.0f, -0.06f, -0.01f}, {0.0f, 0.02f, -0.01f}, 0.046f, 0.048f, 10);
        part.SelfPiece(head, skin.Finish(), m.skin[0]);

        ShapeBuilder whites("EyeWhites"), dark("EyeDark"), brows("Brows"), hair("Hair");
        for (float k : {-1.0f, 1.0f}) {
            whites.Ellipsoid({k * 0.031f, 0.086f, 0.093f}, {0.016f, 0.012f, 0.011f}, Quaternion::identity(),
                             8, 5);
            // Set forward of the whites so the pupil is not buried: the white ends at z 0.093 +
            // 0.011 = 0.104, the pupil at 0.101 + 0.005 = 0.106.
            dark.Ellipsoid({k * 0.031f, 0.085f, 0.101f}, {0.0085f, 0.0095f, 0.005f}, Quaternion::identity(),
                           6, 4);
            brows.Box({k * 0.033f, 0.109f, 0.097f}, {0.02f, 0.0045f, 0.005f},
                      pl::Quaternion::Euler(-10, 0, k * -8.0f));
        }
        dark.Box({0.0f, 0.018f, 0.112f}, {0.019f, 0.003f, 0.004f});
        // A partial shell 0.006 to 0.007 larger than the skull on each axis. The -28 degree turn
        // about x leans its crown back and lifts the front edge clear of the face.
        hair.EllipsoidBand({0.0f, 0.09f, -0.002f}, {0.089f, 0.107f, 0.104f}, -12.0f, 90.0f,
                           pl::Quaternion::Euler(-28, 0, 0), 14, 5);
        part.Piece("EyeWhites", head, whites.Finish(), m.eyeWhite);
        part.Piece("Pupils", head, dark.Finish(), m.eyeDark);
        part.Piece("Brows", head, brows.Finish(), m.hair);
        part.Piece("Hair", head, hair.Finish(), m.hair);
        // The neck belongs to the head: the first-person view hides both.
        ShapeBuilder n("Neck");
        n.Capsule({0.0f, -0.02f, -0.005f}, {0.0f, 0.085f, 0.0f}, 0.047f, 0.044f, 10);
        part.Piece("Neck", BonePath(c.skeleton, "ORG-neck"), n.Finish(), m.skin[1]);
        part.Finish();
    }
    {
        PartBuilder part(c.world, c.model, kBodyPartName, c.skeleton, c.bones, c.layer);
        for (int s = 0; s < 2; ++s) {
            const std::string upper = BonePath(c.skeleton, Side("ORG-upper_arm_", s));
            const std::string fore = BonePath(c.skeleton, Side("ORG-forearm_", s));
            const std::string hand = BonePath(c.skeleton, Side("ORG-hand_", s));
            const std::string shin = BonePath(c.skeleton, Side("ORG-shin_", s));
            ShapeBuilder ua("UpperArm"), fa("Forearm"), h("Hand"), sh("Shin");
            // Limb shapes start at the joint and run along the bone's y axis for its length, so
            // they meet the next joint. Sleeves in RiderClothes.cpp are sized over these radii,
            // for example 0.061 to 0.05 over this 0.047 to 0.04; thickening an arm here can push
            // skin through cloth.
            ua.Capsule({0, 0, 0}, {0, Length(c, upper), 0}, 0.047f, 0.04f, 10);
            fa.Capsule({0, 0, 0}, {0, Length(c, fore), 0}, 0.039f, 0.029f, 10);
            AddFist(h, 1.0f);
            AddThumb(h, s, 1.0f);
            sh.Capsule({0, 0, 0}, {0, Length(c, shin) - 0.02f, 0}, 0.05f, 0.035f, 10);
            part.Piece(Side("UpperArm_", s), upper, ua.Finish(), m.skin[1]);
            part.Piece(Side("Forearm_", s), fore, fa.Finish(), m.skin[1]);
            part.Piece(Side("Hand_", s), hand, h.Finish(), m.skin[1]);
            part.Piece(Side("Shin_", s), shin, sh.Finish(), m.skin[1]);
        }
        part.Finish();
    }
}

// Items are matched to names by position in the first clothing group, so the blocks below and that
// list must keep the same order, and the list needs at least five entries.
void BuildHats(const PartContext& c) {
    const RiderMaterials& m = c.mats;
    const std::string head = BonePath(c.skeleton, "ORG-head");
    const auto& names = RiderClothingGroups()[0].items;
    auto start = [&](const std::string& name) {
        auto p = std::make_unique<PartBuilder>(c.world, c.model, name, c.skeleton, c.bones, c.layer);
        p->part()->tag = kHatTag;
        return p;
    };
    {  // a skate helmet with a chin strap
        auto part = start(names[0]);
        ShapeBuilder shell("Helmet"), strap("HelmetStrap");
        Quaternion tilt = Quaternion::Euler(-14, 0, 0);
        // Hats must enclose the Hair piece, which belongs to the Head part and is built regardless
        // of the hat. Here the sizes 0.112, 0.12, 0.128 stand against the hair's 0.089, 0.107,
        // 0.104.
        shell.EllipsoidBand({0.0f, 0.098f, -0.004f}, {0.112f, 0.12f, 0.128f}, -14.0f, 90.0f, tilt, 16, 6);
        for (float k : {-1.0f, 1.0f})
            strap.Path({{k * 0.1f, 0.06f, 0.0f}, {k * 0.07f, -0.02f, 0.03f}, {k * 0.02f, -0.055f, 0.05f}},
                       0.005f, 5);
        part->Piece("Shell", head, shell.Finish(), m.clothing[0]);
        part->Piece("Strap", head, strap.Finish(), m.strap);
        part->Finish();
    }
    {  // a cap, peak forward
        auto part = start(names[1]);
        ShapeBuilder crown("Cap"), peak("CapPeak");
        crown.EllipsoidBand({0.0f, 0.1f, 0.0f}, {0.094f, 0.1f, 0.104f}, 0.0f, 90.0f,
                            Quaternion::Euler(-10, 0, 0), 14, 5);
        crown.Ellipsoid({0.0f, 0.2f, -0.01f}, {0.012f, 0.008f, 0.012f}, Quaternion::identity(), 6, 3);
        peak.Ellipsoid({0.0f, 0.112f, 0.118f}, {0.085f, 0.007f, 0.07f}, Quaternion::Euler(10, 0, 0), 12, 4);
        part->Piece("Crown", head, crown.Finish(), m.clothing[0]);
        part->Piece("Peak", head, peak.Finish(), m.clothing[0]);
        part->Finish();
    }
    {  // a beanie with a folded cuff and a bobble
        auto part = start(names[2]);
        ShapeBuilder b("Beanie");
        Quaternion tilt = Quaternion::Euler(-16, 0, 0);
        b.EllipsoidBand({0.0f, 0.095f, -0.004f}, {0.096f, 0.125f, 0.107f}, -6.0f, 90.0f, tilt, 14, 6);
        b.Torus({0.0f, 0.088f, -0.006f}, tilt * Vector3::up(), 0.094f, 0.014f, 18, 6);
        // The top of the tilted shell: its height 0.125 turned by the tilt, then moved by the
        // shell's centre, giving about y 0.215 and z -0.038. Change the shell's centre or height
        // and these two vectors must follow.
        b.Ellipsoid(tilt * Vector3{0.0f, 0.125f, 0.0f} + Vector3{0.0f, 0.095f, -0.004f},
                    {0.03f, 0.028f, 0.03f}, Quaternion::identity(), 8, 5);
        part->Piece("Beanie", head, b.Finish(), m.clothing[0]);
        part->Finish();
    }
    {  // a full-face helmet with a goggle window and a peak
        auto part = start(names[3]);
        ShapeBuilder shell("FullFace"), lens("FullFaceLens");
        shell.EllipsoidBand({0.0f, 0.075f, 0.008f}, {0.124f, 0.138f, 0.142f}, -60.0f, 90.0f,
                            Quaternion::identity(), 16, 8);
        shell.Box({0.0f, 0.16f, 0.15f}, {0.085f, 0.006f, 0.045f}, Quaternion::Euler(12, 0, 0));
        lens.Ellipsoid({0.0f, 0.09f, 0.128f}, {0.078f, 0.03f, 0.022f}, Quaternion::identity(), 12, 5);
        lens.Box({0.0f, 0.0f, 0.145f}, {0.03f, 0.012f, 0.006f});
        part->Piece("Shell", head, shell.Finish(), m.clothing[0]);
        part->Piece("Lens", head, lens.Finish(), m.lens);
        part->Finish();
    }
    {  // bare head: an empty item so the group has a "none"
        // BuildRiderParts looks items up by name and logs the ones it cannot find, so even an item
        // with nothing to draw needs its object.
        auto part = start(names[4]);
        part->Finish();
    }
}

void BuildAccessories(const PartContext& c) {
    const RiderMaterials& m = c.mats;
    const auto& names = RiderClothingGroups()[4].items;
    const std::string chest = BonePath(c.skeleton, "ORG-chest");
    const std::string neck = BonePath(c.skeleton, "ORG-neck");
    {
        PartBuilder part(c.world, c.model, names[0], c.skeleton, c.bones, c.layer);
        part.Finish();
    }
    {  // a small backpack with straps over the shoulders
        PartBuilder part(c.world, c.model, names[1], c.skeleton, c.bones, c.layer);
        ShapeBuilder bag("Backpack"), straps("BackpackStraps");
        bag.Box({0.0f, 0.08f, -0.165f}, {0.115f, 0.135f, 0.05f});
        bag.Box({0.0f, 0.02f, -0.22f}, {0.085f, 0.06f, 0.014f});
        for (float k : {-1.0f, 1.0f}) {
            // Starts inside the bag, whose near face is at z -0.165 + 0.05 = -0.115, goes over the
            // shoulder at y 0.24 and ends on the front of the chest. Moving the bag means moving
            // the first point too.
            straps.Path({{k * 0.075f, -0.05f, -0.12f},
                         {k * 0.085f, 0.2f, -0.1f},
                         {k * 0.09f, 0.24f, 0.0f},
                         {k * 0.085f, 0.16f, 0.1f},
                         {k * 0.08f, 0.02f, 0.11f}},
                        0.012f, 5);
        }
        part.Piece("Bag", chest, bag.Finish(), m.accessory[0]);
        part.Piece("Straps", chest, straps.Finish(), m.strap);
        part.Finish();
    }
    {  // headphones resting around the neck
        PartBuilder part(c.world, c.model, names[2], c.skeleton, c.bones, c.layer);
        ShapeBuilder band("Headphones"), cups("HeadphoneCups");
        band.Torus({0.0f, 0.0f, -0.005f}, Quaternion::Euler(-25, 0, 0) * Vector3::up(), 0.08f, 0.009f, 20, 5);
        for (float k : {-1.0f, 1.0f})
            cups.Cylinder({k * 0.07f, -0.02f, 0.045f}, {k * 0.095f, -0.025f, 0.05f}, 0.037f, 12);
        part.Piece("Band", neck, band.Finish(), m.accessory[1]);
        part.Piece("Cups", neck, cups.Finish(), m.strap);
        part.Finish();
    }
    {  // riding gloves
        PartBuilder part(c.world, c.model, names[3], c.skeleton, c.bones, c.layer);
        for (int s = 0; s < 2; ++s) {
            const std::string hand = BonePath(c.skeleton, Side("ORG-hand_", s));
            ShapeBuilder g("Glove");
            // Gloves reuse the bare hand's own shapes at a larger scale, since the hand in the
            // Body part is still there underneath. Changes to AddFist or AddThumb therefore reach
            // both. The cylinder after them covers the wrist across the joint, from y -0.012 to
            // 0.02.
            AddFist(g, 1.12f);
            AddThumb(g, s, 1.15f);
            g.Cylinder({0.0f, -0.012f, 0.0f}, {0.0f, 0.02f, 0.0f}, 0.036f, 10);
            part.Piece(Side("Glove_", s), hand, g.Finish(), m.accessory[2]);
        }
        part.Finish();
    }
}

}  // namespace parkline
