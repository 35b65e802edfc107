/*
 * Turns ramp-kit geometry and setup values into game objects in a world. Every Build function
 * starts from the root NewRoot makes and then adds what its kind needs: renderers, colliders, a
 * rigid body or a script. A full piece also gets child triggers for its copings and rails, whose
 * values come from the setup's lists by index, or from the line itself past a list's end. The
 * template flag is read from the setup for the root, and the triggers take it from the piece they
 * hang on, so one tree never mixes both kinds.
 */
#include "content/maps/PieceObjects.h"

#include <algorithm>
#include <cmath>

#include "content/maps/RampMaterials.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"
#include "rider/CopingScript.h"
#include "rider/DropInScript.h"
#include "rider/SlideObjScript.h"
#include "rider/TriggerScript.h"

namespace parkline {

using pl::Vector3;

namespace {

pl::GameObject* NewObject(pl::World& world, const std::string& name, pl::Transform* parent, bool asTemplate) {
    return asTemplate ? world.CreateTemplate(name, parent) : world.CreateGameObject(name, parent);
}

// The root of a piece: named, placed, on its layer with its tag.
pl::GameObject* NewRoot(pl::World& world, const PieceObjectSetup& setup, pl::Transform* parent) {
    pl::GameObject* root = NewObject(world, setup.name, parent, setup.asTemplate);
    root->layer = setup.layer;
    root->tag = setup.tag;
    root->transform().SetPosition(setup.position);
    root->transform().SetRotation(setup.rotation);
    return root;
}

// A missing mesh or one without triangles adds no component, so callers can pass all parts of a
// geometry without checking which exist.
void AddRenderer(pl::GameObject& o, const pl::MeshPtr& mesh, const pl::MaterialPtr& material,
                 bool castShadows) {
    if (!mesh || mesh->indices.empty())
        return;
    auto* r = o.AddComponent<pl::MeshRenderer>(mesh, material);
    if (!castShadows)
        r->shadowCastingMode = pl::ShadowCastingMode::Off;
}

// The first call in a world also creates its shared material set, through RampMaterials::Of.
// Renderers get the shared materials themselves, so a later change of texture pack reaches pieces
// already built.
void AddRenderers(pl::World& world, pl::GameObject& o, const rampkit::PieceGeometry& g, PieceLook look) {
    RampMaterials& mats = RampMaterials::Of(world);
    switch (look) {
        case PieceLook::Ramp:
            AddRenderer(o, g.surface, mats.Ramp1Mat, true);
            AddRenderer(o, g.frame, mats.Ramp2Mat, true);
            AddRenderer(o, g.metal, mats.metal, true);
            break;
        case PieceLook::Floor:
            // Flat on the ground, it has nothing to throw a shadow on.
            AddRenderer(o, g.surface, mats.ground, false);
            AddRenderer(o, g.frame, mats.ground, false);
            AddRenderer(o, g.metal, mats.metal, true);
            break;
        // The metal mesh is not drawn with this look, even when the geometry has one.
        case PieceLook::Terrain:
            AddRenderer(o, g.surface, mats.terrain, false);
            AddRenderer(o, g.frame, mats.terrain, false);
            break;
        case PieceLook::VertexColored:
            AddRenderer(o, g.surface, mats.vertexColor, true);
            AddRenderer(o, g.frame, mats.vertexColor, true);
            AddRenderer(o, g.metal, mats.metal, true);
            break;
    }
}

template <typename T>
T ValueAt(const std::vector<T>& list, size_t i, T fallback) {
    return i < list.size() ? list[i] : fallback;
}

}  // namespace

CopingValues DefaultCopingValues(const rampkit::CopingLine& line) {
    CopingValues v;
    v.layer = line.dropDown ? kDropDownCopingLayer : kDefaultLayer;
    v.AmICorner = line.amICorner;
    // The angle counts only on a corner, so a straight coping carries 0 whatever its line holds.
    v.CornerAngle = line.amICorner ? line.cornerAngle : 0.0f;
    return v;
}

RailValues DefaultRailValues(const rampkit::RailLine& line) {
    RailValues v;
    v.RailWidth = line.railWidth;
    v.RightSideOnly = line.rightSideOnly;
    return v;
}

pl::GameObject* AddCopingObject(pl::World& world, pl::GameObject& piece, const rampkit::CopingLine& line,
                                const CopingValues& values, int index, bool ownSideOnly) {
    pl::GameObject* c = NewObject(world, pl::Str("Coping", index), &piece.transform(), piece.isTemplate());
    // The layer comes from the values and not from the piece, unlike a rail's. A listed entry
    // replaces the defaults as a whole, so one given for a drop-down coping must name
    // kDropDownCopingLayer itself.
    c->layer = values.layer;
    c->transform().SetLocalPosition(line.center);
    c->transform().SetLocalRotation(line.Rotation());
    const float behind = ownSideOnly ? 0.0f : kCopingBoxBehind;
    auto* box = c->AddComponent<pl::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({line.length, kCopingBoxBelow + kCopingBoxAbove, behind + kCopingBoxFront});
    // The box is lopsided about the edge, so its centre moves by half the difference of the
    // reaches. Height 1.3 centred at 0.25 spans -0.4 to 0.9; depth 1.2 centred at 0.2 spans -0.4
    // to 0.8. With ownSideOnly the depth is 0.8 centred at 0.4, which starts exactly on the line.
    box->SetCenter({0.0f, 0.5f * (kCopingBoxAbove - kCopingBoxBelow), 0.5f * (kCopingBoxFront - behind)});
    auto* script = c->AddComponent<CopingScript>();
    script->AmICorner = values.AmICorner;
    script->CornerAngle = values.CornerAngle;
    return c;
}

pl::GameObject* AddRailObject(pl::World& world, pl::GameObject& piece, const rampkit::RailLine& line,
                              const RailValues& values, int index) {
    pl::GameObject* r = NewObject(world, pl::Str("Rail", index), &piece.transform(), piece.isTemplate());
    r->layer = piece.layer;
    r->transform().SetLocalPosition(line.start);
    r->transform().SetLocalRotation(line.Rotation());
    // The grind code takes the box's larger horizontal size for the rail's
    // length, so the width must stay below it even on the shortest rail.
    const float width = std::min(kRailBoxWidth, 0.8f * line.length);
    auto* box = r->AddComponent<pl::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({width, kRailBoxBelow + kRailBoxAbove, line.length});
    // The object sits at the line's start, not its middle as a coping does, so the box is pushed
    // forward by half its length: a rail 4 long covers z from 0 to 4. In height it spans -0.3 to
    // 1.0.
    box->SetCenter({0.0f, 0.5f * (kRailBoxAbove - kRailBoxBelow), 0.5f * line.length});
    auto* script = r->AddComponent<SlideObjScript>();
    script->RailWidth = values.RailWidth;
    script->RightSideOnly = values.RightSideOnly;
    return r;
}

pl::GameObject* BuildPieceObject(pl::World& world, const rampkit::PieceGeometry& geometry,
                                 const PieceObjectSetup& setup, pl::Transform* parent) {
    pl::GameObject* root = NewRoot(world, setup, parent);
    AddRenderers(world, *root, geometry, setup.look);
    // Without a collision mesh the piece simply has no solid collider; its triggers are still
    // added.
    if (pl::MeshPtr collision = geometry.CollisionMesh())
        root->AddComponent<pl::MeshCollider>()->SetMesh(collision);
    for (size_t i = 0; i < geometry.copings.size(); ++i) {
        const rampkit::CopingLine& line = geometry.copings[i];
        // The index serves both as the child's name and as the place in the setup's list, so the
        // order of the geometry's lines must match the order in which the setup was filled.
        AddCopingObject(world, *root, line, ValueAt(setup.copings, i, DefaultCopingValues(line)),
                        static_cast<int>(i), setup.copingsOwnSideOnly);
    }
    for (size_t i = 0; i < geometry.rails.size(); ++i) {
        const rampkit::RailLine& line = geometry.rails[i];
        AddRailObject(world, *root, line, ValueAt(setup.rails, i, DefaultRailValues(line)),
                      static_cast<int>(i));
    }
    return root;
}

// Copings and rails, in the geometry or the setup, are ignored here: a loose object gets no
// triggers.
pl::GameObject* BuildLooseObject(pl::World& world, const rampkit::PieceGeometry& geometry, float mass,
                                 const PieceObjectSetup& setup, pl::Transform* parent) {
    pl::GameObject* root = NewRoot(world, setup, parent);
    AddRenderers(world, *root, geometry, setup.look);
    const pl::Bounds b = geometry.Bounds();
    auto* box = root->AddComponent<pl::BoxCollider>();
    box->SetSize(b.size());
    // The meshes need not be centred on the object's origin, so the box takes the centre of their
    // bounds as well as the size.
    box->SetCenter(b.center());
    auto* body = root->AddComponent<pl::Rigidbody>();
    // The finite test has to come first, since std::clamp would pass a NaN through. An infinite
    // mass therefore becomes 1, not 1000, while 0 becomes 0.1 and 5000 becomes 1000.
    body->SetMass(std::isfinite(mass) ? std::clamp(mass, 0.1f, 1000.0f) : 1.0f);
    return root;
}

// Only the root's settings are used from the setup; its look and its coping and rail lists have no
// effect, as nothing is drawn.
pl::GameObject* BuildVolume(pl::World& world, VolumeKind kind, Vector3 size, const PieceObjectSetup& setup,
                            pl::Transform* parent) {
    pl::GameObject* root = NewRoot(world, setup, parent);
    auto* box = root->AddComponent<pl::BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(size);
    if (kind == VolumeKind::Respawn)
        root->AddComponent<TriggerScript>();
    else
        root->AddComponent<DropInScript>();
    return root;
}

pl::GameObject* BuildMarking(pl::World& world, float width, float length, pl::Color color,
                             const PieceObjectSetup& setup, pl::Transform* parent) {
    pl::GameObject* root = NewRoot(world, setup, parent);
    // High enough over the floor that depth precision keeps it on top at the
    // far end of a long runway.
    constexpr float kLift = 0.012f;
    const float hw = 0.5f * width, hl = 0.5f * length;
    auto mesh = std::make_shared<pl::Mesh>();
    mesh->name = setup.name + " paint";
    // Corners go round the strip from the near left, so both triangles below share the diagonal 0
    // to 2. A width of 2 and a length of 10 give x from -1 to 1 and z from -5 to 5.
    mesh->vertices = {{-hw, kLift, -hl}, {-hw, kLift, hl}, {hw, kLift, hl}, {hw, kLift, -hl}};
    mesh->normals = {Vector3::up(), Vector3::up(), Vector3::up(), Vector3::up()};
    mesh->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->indices = {0, 1, 2, 0, 2, 3};  // clockwise seen from above
    // Each marking gets its own material, so its colour does not touch other markings or the
    // shared set.
    auto material = pl::MakeMaterial("Marking", color);
    material->SetFloat("_Glossiness", 0.1f);
    auto* r = root->AddComponent<pl::MeshRenderer>(mesh, material);
    r->shadowCastingMode = pl::ShadowCastingMode::Off;
    return root;
}

}  // namespace parkline
