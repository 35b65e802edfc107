#pragma once
// How a rider sits on a rail: the grind pose (the animation parameter
// "Slide", 1 to 16, 0 when the heading falls on a boundary) and whether he
// rides it backwards, chosen from where the model faces relative to the
// direction of travel along the rail; and how much speed a grind entry keeps
// for the angle it comes in at. Pure functions, so the tables are testable
// without a world.
namespace rider {

struct GrindPose {
    int pose = 0;
    bool fakie = false;
};

// `heading`: the model's heading relative to the travel direction, 0..360.
// `manual`: the manual kind under way (0, 1, 2). `rightOnly`: the rail is
// ground on one fixed side only. `side`: +1 or -1, the rail side the rider
// is on. `turned`: the root was reversed to travel against the rail's axis.
GrindPose ChooseGrindPose(float heading, int manual, bool rightOnly, int side, bool turned);

// Poses 3 and 4 are the sideways ones: the model keeps its yaw and the
// grind line hugs the rail.
inline bool IsSidewaysPose(int pose) {
    return pose == 3 || pose == 4;
}

// The share of the speed (0.1 .. 1) an entry at `offAxis` degrees between
// the rider's heading and the rail keeps: straight and backwards entries
// keep it all, the loss grows with the angle.
float GrindEntrySpeedShare(float offAxis);

}  // namespace rider
