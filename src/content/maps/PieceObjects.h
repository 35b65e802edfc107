#pragma once
// Ramp-kit pieces made into scene objects.
//
// A piece is one object tree:
//   <name>        the piece's root, at its place in the map, on its layer with
//                 its tag; it draws the piece's meshes with the shared
//                 materials and carries one MeshCollider made of its riding
//                 faces and frame (the ground the rider's probes hit)
//     Coping<i>   one per coping line: a box trigger and CopingScript, placed
//                 and turned as CopingLine says (right along the edge, up
//                 world up, forward out of the face); drop-down copings on
//                 layer 12
//     Rail<i>     one per grind line: a box trigger and SlideObjScript at the
//                 line's start, forward along the line, the box reaching the
//                 line's length forward
// Loose objects carry a box collider round their meshes and a rigid body;
// volumes carry only their box trigger and script.
#include <string>
#include <vector>

#include "content/maps/MapLayers.h"
#include "content/rampkit/PieceGeometry.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace parkline {

// Which shared materials a piece's meshes are drawn with.
enum class PieceLook {
    Ramp,           // surface Ramp1Mat, frame Ramp2Mat, metal the steel
    Floor,          // the park floor's concrete throughout
    Terrain,        // vertex-coloured grass
    VertexColored,  // loose objects
};

// The designer values a coping trigger carries.
struct CopingValues {
    int layer = kDefaultLayer;
    bool AmICorner = false;
    float CornerAngle = 0.0f;
};
// What the coping line itself asks for: corner chords keep their values,
// drop-down copings go on layer 12.
CopingValues DefaultCopingValues(const rampkit::CopingLine& line);

struct RailValues {
    float RailWidth = 0.2f;
    bool RightSideOnly = false;
};
RailValues DefaultRailValues(const rampkit::RailLine& line);

// The coping trigger round its edge, in the coping's own axes. It reaches
// below the lip (a rider coming up the face enters from there), over the
// deck behind it (a rider grinding from the deck) and up to where a grinding
// rider's body rides, 0.65 above the edge.
inline constexpr float kCopingBoxBelow = 0.4f;
inline constexpr float kCopingBoxAbove = 0.9f;
inline constexpr float kCopingBoxBehind = 0.4f;  // over the deck
inline constexpr float kCopingBoxFront = 0.8f;   // into the open side
// The rail trigger, across the line and from below it up to where a grinding
// rider (0.4 above the line) rides.
inline constexpr float kRailBoxWidth = 0.9f;
inline constexpr float kRailBoxBelow = 0.3f;
inline constexpr float kRailBoxAbove = 1.0f;

struct PieceObjectSetup {
    std::string name;
    pl::Vector3 position;
    pl::Quaternion rotation;
    int layer = kDefaultLayer;
    std::string tag = "Untagged";
    PieceLook look = PieceLook::Ramp;
    // One entry per coping (rail) line in order; lines beyond the list take
    // their defaults.
    std::vector<CopingValues> copings;
    std::vector<RailValues> rails;
    // Two copings share one line (a spine): each trigger keeps to its own
    // face's side instead of reaching over the line.
    bool copingsOwnSideOnly = false;
    // Build a template (kept out of the scene, to be copied) instead.
    bool asTemplate = false;
};

pl::GameObject* BuildPieceObject(pl::World& world, const rampkit::PieceGeometry& geometry,
                                 const PieceObjectSetup& setup, pl::Transform* parent = nullptr);

// The trigger objects alone, as children of `piece` (named "Coping<index>" and
// "Rail<index>"), with the line given in the piece's frame.
pl::GameObject* AddCopingObject(pl::World& world, pl::GameObject& piece, const rampkit::CopingLine& line,
                                const CopingValues& values, int index, bool ownSideOnly = false);
pl::GameObject* AddRailObject(pl::World& world, pl::GameObject& piece, const rampkit::RailLine& line,
                              const RailValues& values, int index);

// A loose object: its meshes, a box collider round them and a rigid body of
// `mass` (clamped to 0.1 .. 1000).
pl::GameObject* BuildLooseObject(pl::World& world, const rampkit::PieceGeometry& geometry, float mass,
                                 const PieceObjectSetup& setup, pl::Transform* parent = nullptr);

enum class VolumeKind { Respawn, DropIn };
// A box trigger of `size` centred on the object, with TriggerScript
// (respawn) or DropInScript.
pl::GameObject* BuildVolume(pl::World& world, VolumeKind kind, pl::Vector3 size, const PieceObjectSetup& setup,
                            pl::Transform* parent = nullptr);

// Paint on the floor: a flat strip `width` across and `length` long along z,
// centred on the object, just above y = 0. Drawn only, never collided with.
pl::GameObject* BuildMarking(pl::World& world, float width, float length, pl::Color color,
                             const PieceObjectSetup& setup, pl::Transform* parent = nullptr);

}  // namespace parkline
