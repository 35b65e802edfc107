#pragma once
// The inside corner that joins two quarter pipes at 90 degrees: the quarter
// pipe's profile swept round a vertical axis, with a square deck behind it.
//
// Frame: the axis stands at the origin and the piece fills the quadrant
// x >= 0, z >= 0, inside the square [0, size] x [0, size]. An angle phi
// round the axis is measured from +z towards +x; the face at phi looks back
// at the axis. The ground in front of the corner (within bottomRadius of the
// axis, and beyond the quadrant) is not part of the piece.
//
// The two quarter pipes it joins (same height, radius and deck length):
// - one facing -z, at position (-width/2, 0, bottomRadius) unturned: its
//   +x side meets the corner's side at x = 0;
// - one facing -x, at position (bottomRadius, 0, -width/2) turned 90 degrees
//   about y: its side meets the corner's side at z = 0.
// Their faces, decks, backs and coping tubes continue the corner's without a
// step. `AdjoiningQuarterPipes` gives both placements.
//
// Copings: the curved lip is split into `copingPieces` straight chords, each
// a coping with amICorner set. Chord i spans phi from 90 i / n to
// 90 (i + 1) / n; its ends lie on the lip; its forward axis points from the
// chord's middle towards the axis; its right axis runs towards smaller phi,
// so its -right side is the part of the corner towards phi = 90, and
// cornerAngle = 90 - (the phi of the chord's middle). A single chord has
// cornerAngle 45. The tube itself follows the curved lip; each chord's tube
// points are the tube centres at its ends.
#include "content/rampkit/PieceGeometry.h"

namespace parkline::rampkit {

struct CornerQuarterPipeParams {
    float height = 1.8f;
    float radius = 2.2f;
    float deckLength = 1.5f;
    float bottomRadius = 0.5f;  // plan radius where the curve leaves the ground, 0 .. 6
    float copingRadius = 0.03f;
    int segments = 0;       // along the profile; 0: about one per 0.2 m
    int sweepSegments = 0;  // round the corner; 0: about one per 0.3 m of lip, at least 12
    int copingPieces = 3;   // 1 .. 6 chords
};

struct CornerLayout {
    float bottomRadius = 0.0f;  // plan radius of the bottom of the curve
    float lipRadius = 0.0f;     // plan radius of the lip (the coping arc)
    float size = 0.0f;          // side of the square footprint
    float height = 0.0f;
};

struct Placement {
    pl::Vector3 position;
    pl::Quaternion rotation;
};

CornerLayout LayoutOfCorner(const CornerQuarterPipeParams& params);
// Where the two quarter pipes of this width go in the corner's frame: the
// one facing -z first, the one facing -x second.
std::vector<Placement> AdjoiningQuarterPipes(const CornerQuarterPipeParams& params, float width);

PieceGeometry MakeCornerQuarterPipe(const CornerQuarterPipeParams& params);

}  // namespace parkline::rampkit
