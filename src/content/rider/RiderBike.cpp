// The bike: wheels, fork, cranks, pedals, seat and pegs (always there), the
// three frames and the three bars. Everything is shaped at rest in model
// space around the skeleton's bike points and then moved onto its bone:
// the frame and rear wheel ride on "rig/Bike", bars, fork and front wheel on
// "rig/Steer", so a tailwhip turns one while the rider holds the other.
#include <cmath>

#include "content/rider/RiderBuild.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderShapes.h"

namespace parkline {

using pl::Quaternion;
using pl::Vector3;

namespace {

constexpr float kTau = 2.0f * pl::Mathf::PI;

// Model-space positions, except axis, which is a unit direction up the steerer. In grip and pedal,
// index 0 is the left side and 1 the right; the builders turn these into a side sign of -1 and +1
// along x, so the left must stay at negative x.
struct BikePoints {
    Vector3 rearAxle, frontAxle, bb, headTop, headBottom, steererTop, barClamp, grip[2], seatClamp, seat,
        axis, forkCrown;
    float wheelRadius = 0.255f;
    Vector3 pedal[2];  // pedal body centres at rest
};

// Gathers the points from the skeleton for the three builders below, so that the wheels, frames
// and bars meet at the same places.
BikePoints Points(const PartContext& c) {
    const RiderSkeleton& s = c.skeleton;
    BikePoints p;
    p.rearAxle = s.Point("rearAxle");
    p.frontAxle = s.Point("frontAxle");
    p.bb = s.Point("bottomBracket");
    p.headTop = s.Point("headTop");
    p.headBottom = s.Point("headBottom");
    p.steererTop = s.Point("steererTop");
    p.barClamp = s.Point("barClamp");
    p.grip[0] = s.Point("gripL");
    p.grip[1] = s.Point("gripR");
    p.seatClamp = s.Point("seatClamp");
    p.seat = s.Point("seat");
    // Normalized because the builders use it as a measure: axis * 0.07 must move a point exactly
    // 0.07 along the steerer.
    p.axis = s.Point("steerAxis").normalized();
    p.forkCrown = s.Point("forkCrown");
    // The rest pose stands on the ground at y = 0, so the height of the rear axle is the wheel
    // radius. The front wheel is built with the same radius.
    p.wheelRadius = p.rearAxle.y;
    for (int i = 0; i < 2; ++i) {
        int b = s.Find(i == 0 ? "rig/Bike/Cranks/PedalL" : "rig/Bike/Cranks/PedalR");
        // Without a pedal bone the pedal falls back to the bottom bracket, so the shapes are still
        // built, though with almost no crank length.
        p.pedal[i] = b >= 0 ? s.RestPosition(b) : p.bb;
    }
    return p;
}

// Sets x outright instead of adding to it, which assumes that the bike's centre plane is x = 0.
Vector3 WithX(Vector3 v, float x) {
    return {x, v.y, v.z};
}

void Wheel(ShapeBuilder& tyre, ShapeBuilder& rim, ShapeBuilder& spokes, Vector3 axle, float radius) {
    const Vector3 ax = Vector3::right();
    const float tyreR = 0.03f;
    tyre.Torus(axle, ax, radius - tyreR, tyreR, 30, 8);
    // The rim overlaps the tyre so that no gap shows. For a radius of 0.255 it lies at 0.201 and
    // reaches out to 0.212, while the inner edge of the tyre is at 0.195. The two thinner rings
    // beside it form the rim's edges.
    const float rimR = radius - 2.0f * tyreR + 0.006f;
    rim.Torus(axle, ax, rimR, 0.011f, 30, 6);
    rim.Torus(axle + ax * 0.012f, ax, rimR - 0.004f, 0.006f, 30, 4);
    rim.Torus(axle - ax * 0.012f, ax, rimR - 0.004f, 0.006f, 30, 4);
    spokes.Cylinder(axle - ax * 0.065f, axle + ax * 0.065f, 0.011f, 8);   // axle
    spokes.Cylinder(axle - ax * 0.045f, axle + ax * 0.045f, 0.022f, 12);  // hub
    for (float k : {-1.0f, 1.0f})
        spokes.Cylinder(axle + ax * (k * 0.045f), axle + ax * (k * 0.037f), 0.032f, 12);  // flanges
    const int count = 36;
    for (int i = 0; i < count; ++i) {
        // Even spokes go to the +x flange and odd ones to the -x flange. The same sign turns the
        // hub end by 0.55 radians forward or back, so spokes from the two sides cross.
        float a = kTau * static_cast<float>(i) / count;
        float side = (i % 2 == 0) ? 1.0f : -1.0f;
        // Tangential lacing: each spoke leaves the flange ahead of the radius.
        float a0 = a + side * 0.55f;
        // Both ends are sunk into other shapes: the hub end sits at 0.03 within the flange radius
        // of 0.032, and the tip lies about 0.01 from the centre line of the rim, whose tube is
        // 0.011 thick.
        Vector3 hub = axle + ax * (side * 0.04f) + Vector3{0, std::cos(a0), std::sin(a0)} * 0.03f;
        Vector3 tip = axle + ax * (side * 0.006f) + Vector3{0, std::cos(a), std::sin(a)} * (rimR - 0.008f);
        spokes.Cylinder(hub, tip, 0.0018f, 4);
    }
}

// The side sign mirrors the peg, which runs from 0.11 to 0.215 outward of the axle centre. Three
// slightly thicker rings at its quarter points give it a knurled look.
void Peg(ShapeBuilder& b, Vector3 axle, float side) {
    Vector3 in = axle + Vector3{side * 0.11f, 0, 0};
    Vector3 out = axle + Vector3{side * 0.215f, 0, 0};
    b.Cylinder(in, out, 0.0195f, 10);
    for (int i = 1; i < 4; ++i) {
        Vector3 c = Vector3::Lerp(in, out, static_cast<float>(i) / 4.0f);
        b.Cylinder(c - Vector3{0.003f, 0, 0}, c + Vector3{0.003f, 0, 0}, 0.021f, 10);
    }
}

// Side points away from the bike, so the wide flange lands at the inner end on both hands and the
// smaller cap at the outer end. The cap spans 0.062 to 0.070 from the grip centre, which hides the
// bar end at 0.066.
void Grip(ShapeBuilder& b, Vector3 centre, float side) {
    Vector3 in = centre - Vector3{side * 0.068f, 0, 0};
    Vector3 out = centre + Vector3{side * 0.062f, 0, 0};
    b.Cylinder(in, out, 0.0175f, 10);
    b.Cylinder(in - Vector3{side * 0.006f, 0, 0}, in, 0.024f, 10);
    b.Cylinder(out, out + Vector3{side * 0.008f, 0, 0}, 0.02f, 10);
}

}  // namespace

// Builds what all bikes share. Pieces are split by material and by the bone that moves them, so a
// shape added to the wrong builder would turn with the wrong part. The part is finished once,
// after its last piece.
void BuildBikeCommon(const PartContext& c) {
    const RiderMaterials& m = c.mats;
    const BikePoints p = Points(c);
    PartBuilder part(c.world, c.model, kBikeCommonPartName, c.skeleton, c.bones, c.layer);
    for (int w = 0; w < 2; ++w) {
        const bool rear = w == 0;
        const std::string bone = rear ? kRearWheelBonePath : kFrontWheelBonePath;
        ShapeBuilder tyre("Tyre"), rim("Rim"), spokes("Spokes");
        Wheel(tyre, rim, spokes, rear ? p.rearAxle : p.frontAxle, p.wheelRadius);
        const std::string n = rear ? "Rear" : "Front";
        part.PieceAtRest("Tyre" + n, bone, tyre.Finish(), m.tire);
        part.PieceAtRest("Rim" + n, bone, rim.Finish(), m.rims);
        part.PieceAtRest("Spokes" + n, bone, spokes.Finish(), m.chrome);
    }
    {  // the cog on the rear hub turns with the wheel
        ShapeBuilder cog("Cog");
        // Centred on x = 0.055, the same line as the sprocket and chain below; the three offsets
        // must change together.
        cog.Cylinder(p.rearAxle + Vector3{0.052f, 0, 0}, p.rearAxle + Vector3{0.058f, 0, 0}, 0.036f, 12);
        part.PieceAtRest("Cog", kRearWheelBonePath, cog.Finish(), m.crank);
    }
    {  // fork: crown, two legs bending forward to the dropouts, steerer
        ShapeBuilder fork("Fork");
        // Forward and square to the steering axis, so the fork leans with the head angle instead
        // of following the model's z.
        const Vector3 fwd = Vector3::Cross(Vector3::right(), p.axis).normalized();
        // Box sizes are half extents. The crown's 0.068 to each side covers the legs, which reach
        // 0.052 + 0.0145 = 0.0665.
        fork.Box(p.forkCrown, {0.068f, 0.016f, 0.026f}, Quaternion::LookRotation(fwd, p.axis));
        fork.Cylinder(p.forkCrown, p.steererTop, 0.015f, 10);
        for (float k : {-1.0f, 1.0f}) {
            Vector3 top = p.forkCrown + Vector3{k * 0.052f, 0, 0} - p.axis * 0.01f;
            // The knee lies 0.07 up the axis and slightly behind the axle, so the last stretch of
            // the leg runs forward to the dropout. At 0.052 from the centre, less its own 0.0145,
            // the leg passes the 0.03 half width of the tyre.
            Vector3 knee = p.frontAxle + Vector3{k * 0.052f, 0, 0} + p.axis * 0.07f - fwd * 0.012f;
            Vector3 drop = p.frontAxle + Vector3{k * 0.052f, 0, 0};
            fork.Path({top, knee, drop}, 0.0145f, 8);
            fork.Box(drop, {0.006f, 0.018f, 0.018f});
        }
        fork.Cylinder(p.headTop + p.axis * 0.002f, p.headTop + p.axis * 0.02f, 0.026f, 12);  // headset cap
        part.PieceAtRest("Fork", kSteerBonePath, fork.Finish(), m.steer);
        ShapeBuilder pegs("FrontPegs");
        for (float k : {-1.0f, 1.0f})
            Peg(pegs, p.frontAxle, k);
        // The pegs go on the steering bone and not on the wheel, or they would spin with it.
        part.PieceAtRest("FrontPegs", kSteerBonePath, pegs.Finish(), m.pegs);
    }
    {  // rear pegs and dropouts' axle nuts
        ShapeBuilder pegs("RearPegs");
        for (float k : {-1.0f, 1.0f})
            Peg(pegs, p.rearAxle, k);
        part.PieceAtRest("RearPegs", kBikeBonePath, pegs.Finish(), m.pegs);
    }
    {  // cranks, spindle and sprocket
        ShapeBuilder cranks("Cranks"), sprocket("Sprocket");
        cranks.Cylinder(p.bb - Vector3{0.085f, 0, 0}, p.bb + Vector3{0.085f, 0, 0}, 0.012f, 8);
        for (int i = 0; i < 2; ++i) {
            float k = i == 0 ? -1.0f : 1.0f;
            // The crank arm starts at the spindle's end and leans out a little, from x = 0.085 to
            // 0.1, with the pedal axle across its far end.
            Vector3 from = WithX(p.bb, k * 0.085f);
            Vector3 to = WithX(p.pedal[i], k * 0.1f);
            Vector3 along = (to - from).normalized();
            Quaternion rot = Quaternion::LookRotation(along, Vector3::up());
            // Half the arm's length plus 0.015 at each end, so the arm wraps the spindle and the
            // pedal axle: a 0.17 arm gets a half extent of 0.1.
            cranks.Box((from + to) * 0.5f, {0.011f, 0.015f, (to - from).magnitude() * 0.5f + 0.015f}, rot);
            cranks.Cylinder(WithX(p.pedal[i], k * 0.09f), WithX(p.pedal[i], k * 0.118f), 0.008f, 6);
        }
        const Vector3 sc = p.bb + Vector3{0.055f, 0, 0};
        sprocket.Torus(sc, Vector3::right(), 0.086f, 0.0065f, 28, 4);
        for (int i = 0; i < 28; ++i) {  // teeth
            float a = kTau * static_cast<float>(i) / 28.0f;
            Vector3 d{0, std::cos(a), std::sin(a)};
            // Tooth centres sit at 0.094, just past the ring's outer edge of 0.0925, so the teeth
            // stay joined to the ring.
            sprocket.Box(sc + d * 0.094f, {0.003f, 0.005f, 0.005f},
                         Quaternion::AngleAxis(-a * pl::Mathf::Rad2Deg, Vector3::right()));
        }
        for (int i = 0; i < 5; ++i) {
            float a = kTau * static_cast<float>(i) / 5.0f;
            Vector3 d{0, std::cos(a), std::sin(a)};
            // The five arms end at 0.082, inside the ring, whose inner edge is at 0.0795.
            sprocket.Cylinder(sc + d * 0.02f, sc + d * 0.082f, 0.007f, 5);
        }
        part.PieceAtRest("Cranks", kCranksBonePath, cranks.Finish(), m.crank);
        part.PieceAtRest("Sprocket", kCranksBonePath, sprocket.Finish(), m.pegs);
        for (int i = 0; i < 2; ++i) {
            ShapeBuilder pedal("Pedal");
            const Vector3 c0 = p.pedal[i];
            pedal.Box(c0 + Vector3{0, 0.0f, 0}, {0.048f, 0.011f, 0.05f});
            for (float kx : {-1.0f, 1.0f})
                for (float kz : {-1.0f, 1.0f})
                    pedal.Box(c0 + Vector3{kx * 0.035f, 0.012f, kz * 0.037f}, {0.003f, 0.003f, 0.003f});
            // Each pedal has its own bone below the cranks, so it is carried round with them and
            // can still be turned by itself, for example to stay level.
            part.PieceAtRest(i == 0 ? "PedalL" : "PedalR",
                             i == 0 ? "rig/Bike/Cranks/PedalL" : "rig/Bike/Cranks/PedalR", pedal.Finish(),
                             m.crank);
        }
    }
    {  // chain between the sprocket and the cog
        // Two straight runs, above and below, from the sprocket at 0.09 to the cog at 0.038. They
        // ride on the frame's bone and stay still while the sprocket and cog turn between them.
        ShapeBuilder chain("Chain");
        const Vector3 sc = p.bb + Vector3{0.055f, 0, 0};
        const Vector3 cc = p.rearAxle + Vector3{0.055f, 0, 0};
        for (float k : {-1.0f, 1.0f}) {
            Vector3 a = sc + Vector3{0, k * 0.09f, 0};
            Vector3 b = cc + Vector3{0, k * 0.038f, 0};
            Quaternion rot = Quaternion::LookRotation((b - a).normalized(), Vector3::up());
            chain.Box((a + b) * 0.5f, {0.004f, 0.006f, (b - a).magnitude() * 0.5f}, rot);
        }
        part.PieceAtRest("Chain", kBikeBonePath, chain.Finish(), m.strap);
    }
    {  // seat post and seat
        ShapeBuilder post("SeatPost"), seat("Seat");
        // Starts 0.02 below the clamp along the post's own line, so its lower end is hidden in the
        // seat tube.
        post.Cylinder(p.seatClamp - (p.seat - p.seatClamp).normalized() * 0.02f, p.seat, 0.013f, 8);
        Quaternion tilt = Quaternion::Euler(-12, 0, 0);
        // A wide rear ellipsoid and a narrow one 0.11 further forward make the saddle and its
        // nose. The turn of -12 degrees about x lifts the front.
        seat.Ellipsoid(p.seat + Vector3{0, 0.022f, -0.04f}, {0.072f, 0.028f, 0.085f}, tilt, 12, 6);
        seat.Ellipsoid(p.seat + Vector3{0, 0.036f, 0.07f}, {0.032f, 0.02f, 0.075f}, tilt, 10, 5);
        part.PieceAtRest("SeatPost", kBikeBonePath, post.Finish(), m.chrome);
        part.PieceAtRest("Seat", kBikeBonePath, seat.Finish(), m.seat);
    }
    part.Finish();
}

// Builds all the frames side by side as separate parts named by BikeBodyParts. They share the same
// joints, so any of them fits the common parts and the bars.
void BuildBikeBodies(const PartContext& c) {
    const RiderMaterials& m = c.mats;
    const BikePoints p = Points(c);
    const auto& names = BikeBodyParts();
    for (size_t v = 0; v < names.size(); ++v) {
        PartBuilder part(c.world, c.model, names[v], c.skeleton, c.bones, c.layer);
        ShapeBuilder f("Frame");
        // The style follows from the position in the name list: 1 is race, 2 is retro and any
        // other index takes the street shape. Reordering the list would give the names other
        // shapes.
        const bool race = v == 1, retro = v == 2;
        const float tube = race ? 0.017f : 0.02f;
        f.Cylinder(p.headBottom - p.axis * 0.01f, p.headTop, 0.024f, 12);  // head tube
        f.Cylinder(p.bb - Vector3{0.042f, 0, 0}, p.bb + Vector3{0.042f, 0, 0}, 0.024f,
                   12);  // bottom bracket shell
        // The main tubes meet the head tube at 15 and 88 percent of the way down, which leaves a
        // little of it showing above and below them.
        const Vector3 ttFront = Vector3::Lerp(p.headTop, p.headBottom, 0.15f);
        const Vector3 dtFront = Vector3::Lerp(p.headTop, p.headBottom, 0.88f);
        if (retro) {
            // Twin top tubes and a curved down tube.
            f.Path({ttFront, Vector3::Lerp(ttFront, p.seatClamp, 0.5f) + Vector3{0, 0.03f, 0}, p.seatClamp},
                   0.015f, 8);
            // The lower twin starts just past halfway between the two front joints and ends a
            // quarter of the way down the seat tube.
            Vector3 low = Vector3::Lerp(ttFront, dtFront, 0.55f);
            f.Path({low, Vector3::Lerp(low, p.seatClamp, 0.5f) + Vector3{0, -0.01f, 0},
                    Vector3::Lerp(p.seatClamp, p.bb, 0.25f)},
                   0.013f, 8);
            f.Path({dtFront, Vector3::Lerp(dtFront, p.bb, 0.5f) + Vector3{0, -0.03f, 0.02f}, p.bb}, 0.021f,
                   8);
        } else {
            f.Cylinder(ttFront, p.seatClamp, tube, 10);
            f.Cylinder(dtFront, p.bb, race ? 0.024f : 0.022f, 10);
            if (race) {
                // An oval down tube: a second, flatter tube under the first.
                f.Cylinder(dtFront + Vector3{0, -0.008f, 0}, p.bb + Vector3{0, -0.01f, 0.008f}, 0.019f, 10);
            } else {
                // Gusset under the top tube.
                Vector3 g = Vector3::Lerp(ttFront, p.seatClamp, 0.12f);
                // The gusset runs from 12 percent along the top tube to 12 percent along the down
                // tube. Its middle point is pushed back by 40 percent of the first offset, so it
                // stands clear of the head tube.
                f.Path({g, Vector3::Lerp(ttFront, dtFront, 0.5f) + (g - ttFront) * 0.4f,
                        Vector3::Lerp(dtFront, p.bb, 0.12f)},
                       0.008f, 6);
            }
        }
        f.Cylinder(p.bb, p.seatClamp + (p.seatClamp - p.bb).normalized() * 0.02f, tube, 10);  // seat tube
        // The collar is 0.006 thicker than the seat tube and reaches 0.01 beyond its top, so it
        // covers the tube's open end.
        f.Cylinder(p.seatClamp, p.seatClamp + (p.seatClamp - p.bb).normalized() * 0.03f, tube + 0.006f,
                   10);  // clamp
        for (float k : {-1.0f, 1.0f}) {
            Vector3 drop = p.rearAxle + Vector3{k * 0.062f, 0, 0};
            Vector3 bbSide = p.bb + Vector3{k * 0.03f, 0, 0};
            Vector3 stayTop = p.seatClamp + Vector3{k * 0.024f, -0.02f, 0};
            // Chainstays bow out round the tyre; seatstays run straight (race) or bent (street).
            f.Path({bbSide, Vector3::Lerp(bbSide, drop, 0.45f) + Vector3{k * 0.035f, 0.0f, 0}, drop}, 0.012f,
                   6);
            if (race || retro) {
                f.Cylinder(stayTop, drop, 0.0105f, 6);
            } else {
                f.Path({stayTop, Vector3::Lerp(stayTop, drop, 0.35f) + Vector3{k * 0.022f, 0.0f, 0}, drop},
                       0.011f, 6);
            }
            f.Box(drop + Vector3{0, 0.0f, 0.012f}, {0.005f, 0.022f, 0.03f});
        }
        if (retro) {  // wishbone bridge
            f.Cylinder(p.seatClamp + Vector3{-0.024f, -0.05f, -0.03f},
                       p.seatClamp + Vector3{0.024f, -0.05f, -0.03f}, 0.008f, 6);
        }
        part.PieceAtRest("Frame", kBikeBonePath, f.Finish(), m.frame);
        part.Finish();
    }
}

// Builds each set of bars as its own part, with the style chosen by list position as for the
// frames. All of them start at the same clamp and end at the same grips, so the rider's hands fit
// any set.
void BuildBikeSteers(const PartContext& c) {
    const RiderMaterials& m = c.mats;
    const BikePoints p = Points(c);
    const auto& names = BikeSteerParts();
    for (size_t v = 0; v < names.size(); ++v) {
        PartBuilder part(c.world, c.model, names[v], c.skeleton, c.bones, c.layer);
        ShapeBuilder bars("Bars"), stem("Stem"), grips("Grips"), plate("Plate");
        const bool race = v == 1, retro = v == 2;
        // Height and depth come from the right grip and serve both sides, so the two grips must
        // mirror each other.
        const float gy = p.grip[1].y, gz = p.grip[1].z;
        const Vector3 clamp = p.barClamp;
        for (int i = 0; i < 2; ++i) {
            float k = i == 0 ? -1.0f : 1.0f;
            // Both halves start at x = 0 on the clamp and run outward, so they join in the middle;
            // k mirrors the points between.
            Vector3 end = p.grip[i] + Vector3{k * 0.066f, 0, 0};
            Vector3 bend = {k * (race ? 0.2f : 0.215f), gy, gz};
            Vector3 riseStart = {k * 0.06f, clamp.y, clamp.z};
            Vector3 riseTop = {k * (retro ? 0.17f : 0.15f), gy - 0.02f, gz + 0.01f};
            bars.Path({{0.0f, clamp.y, clamp.z}, riseStart, riseTop, bend, end}, 0.011f, 8);
        }
        // Street and race crossbars sit at a share of the rise from clamp to grips: with a rise of
        // 0.2, street is 0.12 above the clamp and race 0.11. Retro measures down from the grips
        // instead, which keeps its crossbar near the top.
        float crossY = retro ? gy - 0.035f : clamp.y + (gy - clamp.y) * (race ? 0.55f : 0.6f);
        float crossX = retro ? 0.15f : 0.11f;
        bars.Cylinder({-crossX, crossY, clamp.z + (gz - clamp.z) * 0.6f},
                      {crossX, crossY, clamp.z + (gz - clamp.z) * 0.6f}, 0.009f, 8);
        for (int i = 0; i < 2; ++i)
            Grip(grips, p.grip[i], i == 0 ? -1.0f : 1.0f);
        // Stem: a block on the steerer holding the bars.
        const Vector3 fwd = Vector3::Cross(Vector3::right(), p.axis).normalized();
        Quaternion stemRot = Quaternion::LookRotation(fwd, p.axis);
        Vector3 stemMid = (p.steererTop + clamp) * 0.5f;
        // The length comes from the distance between steerer and clamp, but the block points along
        // fwd, so the clamp has to lie roughly straight ahead of the steerer top.
        stem.Box(stemMid, {0.026f, 0.022f, (clamp - p.steererTop).magnitude() * 0.5f + 0.024f}, stemRot);
        stem.Cylinder(clamp - Vector3{0.03f, 0, 0}, clamp + Vector3{0.03f, 0, 0}, 0.02f, 10);
        if (retro)
            stem.Cylinder(p.steererTop, p.steererTop + p.axis * 0.03f, 0.024f, 10);
        part.PieceAtRest("Bars", kSteerBonePath, bars.Finish(), m.steer);
        part.PieceAtRest("Stem", kSteerBonePath, stem.Finish(), m.steer);
        part.PieceAtRest("Grips", kSteerBonePath, grips.Finish(), m.handle);
        if (race) {
            // A number plate in front of the bars.
            Vector3 pc = clamp + p.axis * 0.11f + fwd * 0.055f;
            // Half extents again: the plate is 0.24 wide and 0.18 high, and its lower edge is 0.02
            // above the clamp centre along the steering axis. It is a piece of the steering bone
            // and turns with the bars.
            plate.Box(pc, {0.12f, 0.09f, 0.004f}, Quaternion::LookRotation(fwd, p.axis));
            part.PieceAtRest("Plate", kSteerBonePath, plate.Finish(), m.sole);
        }
        part.Finish();
    }
}

}  // namespace parkline
