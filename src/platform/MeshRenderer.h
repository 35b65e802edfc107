#pragma once
// Draws a mesh with a material at its object's transform. The mesh and the
// material are shared (copies of a template share them too), so a change to
// either shows everywhere they are used.
#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Mesh.h"

namespace pl {

enum class ShadowCastingMode {
    Off,          // no shadow
    On,           // drawn and casts a shadow
    ShadowsOnly,  // not drawn, but its shadow is (a first-person rider's head)
};

class MeshRenderer : public Component {
    PL_COMPONENT(MeshRenderer)
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat) : mesh(std::move(m)), material(std::move(mat)) {}

    bool enabled = true;
    MeshPtr mesh;
    MaterialPtr material;  // shared; null draws a plain white surface
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    bool castShadows() const { return shadowCastingMode != ShadowCastingMode::Off; }
    bool shadowsOnly() const { return shadowCastingMode == ShadowCastingMode::ShadowsOnly; }
    // Gives this renderer a private copy of its material (and returns it), so
    // changes to it no longer reach the other users of the shared one.
    MaterialPtr InstanceMaterial();

    // Axis-aligned box around the mesh as placed in the world; empty at the
    // object's position when there is no mesh.
    Bounds worldBounds() const;

    void OnAttached() override;
    void OnDetaching() override;
};

}  // namespace pl
