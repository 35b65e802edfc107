#pragma once
// What a ramp-kit generator hands back: the meshes of one piece in the
// piece's own frame, and the lines on it that coping and rail triggers must
// sit on. The meshes double as colliders, so what is drawn is what is ridden.
//
// Piece frame: y up, the ground at y = 0, metres.
// - One-sided pieces (kicker, bank, quarter pipe, drop-in deck, stairs) rise
//   towards +z from a front edge on z = 0 and are centred on x = 0: a rider
//   riding up them travels along +z, and their open side is -z.
// - Symmetric pieces (spine, funbox, pyramid, ledge, wall, ground, loose
//   objects) are centred on the origin.
// - Rails start at the origin and run along +z, so a second piece placed at
//   the first one's end and turned continues the line.
// - The corner quarter pipe has its own frame, described in its header.
//
// Materials: `surface` holds every face a rider rides on (Ramp1Mat),
// `frame` the sides, backs and bottoms (Ramp2Mat), `metal` copings, rails,
// posts and edge irons. UVs are in world units, one texture repeat per
// kMetresPerRepeat, so every piece tiles the shared textures alike.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace parkline::rampkit {

inline constexpr float kMetresPerRepeat = 2.0f;

// The colours each mesh kind carries per vertex; the renderer multiplies them
// with the material's colour and texture.
inline constexpr pl::Color kSurfaceColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr pl::Color kFrameColor{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr pl::Color kMetalColor{0.74f, 0.77f, 0.81f, 1.0f};
// What makes a grind line read at riding speed against pale concrete: rail
// bars painted a bright safety yellow on dark posts and feet, and dark steel
// on a ledge's edges, a line against the ledge's paint and the sky; copings
// in a darker steel than bare metal, so the lip shows against the sky above
// and the pale ramp below.
inline constexpr pl::Color kRailPaint{0.98f, 0.72f, 0.12f, 1.0f};
inline constexpr pl::Color kPostColor{0.16f, 0.17f, 0.20f, 1.0f};
inline constexpr pl::Color kEdgeIronColor{0.30f, 0.32f, 0.36f, 1.0f};
inline constexpr pl::Color kCopingColor{0.40f, 0.43f, 0.48f, 1.0f};

// The edge a coping trigger sits on: the lip where a ramp face meets its
// deck. A coping object placed at `center` with `Rotation()` has its right
// axis along the edge, its up axis world up and its forward axis pointing
// horizontally away from the face into the open space in front of it, which
// is how the rider code reads copings. A box trigger of size x = `length`
// centred there covers exactly this edge.
struct CopingLine {
    pl::Vector3 start;  // lip, one end; start -> end runs along `right`
    pl::Vector3 end;
    pl::Vector3 center;   // midpoint, at deck height
    pl::Vector3 right;    // unit, along the edge
    pl::Vector3 forward;  // unit, horizontal, out of the face
    float length = 0.0f;
    // The steel tube drawn along the lip (centre line and radius).
    pl::Vector3 tubeStart;
    pl::Vector3 tubeEnd;
    float tubeRadius = 0.0f;
    // Corner pieces: the coping is one straight chord of a curved lip.
    // `cornerAngle` is the part of the corner, in degrees, that lies beyond
    // this chord's centre on its -right side; the part on its +right side is
    // 90 - cornerAngle. That is how far a vert air taken here has to bend to
    // follow the corner round to either end.
    bool amICorner = false;
    float cornerAngle = 0.0f;
    // Meant to be dropped in from (a drop-down coping on layer 12).
    bool dropDown = false;

    pl::Quaternion Rotation() const { return pl::Quaternion::LookRotation(forward, pl::Vector3::up()); }
};

enum class RailShape { Round, Square, Edge };

// A grind line: the top of a rail or the top edge of a ledge. A rail object
// at `start` with `Rotation()` has its forward axis along the rail, which is
// what the grind code expects; the trigger box then extends `length` forward
// from there (its centre at `start + forward * length / 2`).
struct RailLine {
    pl::Vector3 start;  // on top of the bar (or on the edge)
    pl::Vector3 end;
    pl::Vector3 forward;  // unit, start -> end; may slope
    pl::Vector3 up;       // unit, perpendicular to forward, towards the sky
    pl::Vector3 right;    // Cross(up, forward); on an edge, away from the solid
    float length = 0.0f;
    RailShape shape = RailShape::Round;
    float halfWidth = 0.0f;  // radius of a round bar, half side of a square one, 0 on an edge
    // Suggested sideways offset of the rider from this line (the peg reach
    // plus the bar's half width) and whether only the +right side is ground.
    float railWidth = 0.2f;
    bool rightSideOnly = false;

    pl::Quaternion Rotation() const { return pl::Quaternion::LookRotation(forward, up); }
    // Centre line of the bar, below the top line.
    pl::Vector3 AxisStart() const { return start - up * halfWidth; }
    pl::Vector3 AxisEnd() const { return end - up * halfWidth; }
};

struct PieceGeometry {
    std::string name;
    pl::MeshPtr surface;  // riding faces (Ramp1Mat); null when the piece has none
    pl::MeshPtr frame;    // sides, backs, bottoms (Ramp2Mat); may be null
    pl::MeshPtr metal;    // copings, rails, posts; may be null
    std::vector<CopingLine> copings;
    std::vector<RailLine> rails;
    // Every mesh together forms closed solids (the terrain is the only open piece).
    bool closed = true;

    std::vector<pl::MeshPtr> Meshes() const;
    pl::Bounds Bounds() const;
    // Surface and frame (and the steel when asked) in one mesh, for a single
    // mesh collider; null when there is nothing to collide with. Copings and
    // rails are left out by default: the triggers placed on their lines are
    // what the rider meets there.
    pl::MeshPtr CollisionMesh(bool includeMetal = false) const;
};

// Builds the coping record of a straight lip from `start` to `end` whose
// face looks along `forward` (made horizontal), with a tube of `tubeRadius`.
CopingLine MakeCopingLine(pl::Vector3 start, pl::Vector3 end, pl::Vector3 forward, float tubeRadius);
// Where the coping tube's centre sits relative to a lip point: a little in
// front of the face and a little below the deck, so the steel stands proud of
// both by less than its radius.
pl::Vector3 CopingTubeCenter(pl::Vector3 lip, pl::Vector3 forward, float tubeRadius);
// Pulls a tube's end points in along the tube by 1 mm, so its end caps do not
// lie in the plane of the piece's side panels (which would flicker) while
// tubes of pieces set side by side still look continuous.
void InsetTubeEnds(std::vector<pl::Vector3>& path);
RailLine MakeRailLine(pl::Vector3 start, pl::Vector3 end, RailShape shape, float halfWidth);
// An edge whose solid lies on its left: `outward` is the side the rider rides on.
RailLine MakeEdgeLine(pl::Vector3 a, pl::Vector3 b, pl::Vector3 outward);

// How far a rider's pegs reach sideways from the bike's centre line.
inline constexpr float kPegReach = 0.175f;

}  // namespace parkline::rampkit
