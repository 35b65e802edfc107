/*
 * Registers the renderer with its world while attached, gives it its own material on request, and
 * derives its world box from mesh and transform.
 */
#include "platform/MeshRenderer.h"

#include "platform/Transform.h"
#include "platform/World.h"

namespace pl {

void MeshRenderer::OnAttached() { world().Register(this); }

void MeshRenderer::OnDetaching() { world().Unregister(this); }

MaterialPtr MeshRenderer::InstanceMaterial() {
    // Each call copies again, so a pointer from an earlier call no longer affects this renderer.
    material = material ? std::make_shared<Material>(*material) : std::make_shared<Material>("Default");
    return material;
}

Bounds MeshRenderer::worldBounds() const {
    const Transform& t = transform();
    if (!mesh || mesh->vertices.empty()) {
        Vector3 p = t.position();
        return {p, p};
    }
    Bounds local = mesh->bounds();
    Matrix4x4 m = t.localToWorldMatrix();
    // Starts inverted, so the first corner replaces both ends.
    Bounds out{Vector3{1e30f, 1e30f, 1e30f}, Vector3{-1e30f, -1e30f, -1e30f}};
    // Rotation can make any corner the extreme one. The bits of i pick it: 5 is max x, min y, max
    // z.
    for (int i = 0; i < 8; ++i) {
        Vector3 corner{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                       (i & 4) ? local.max.z : local.min.z};
        Vector3 w = m.MultiplyPoint(corner);
        out.min = Vector3::Min(out.min, w);
        out.max = Vector3::Max(out.max, w);
    }
    return out;
}

}  // namespace pl
