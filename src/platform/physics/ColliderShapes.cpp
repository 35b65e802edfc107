/*
 * Turns a collider's settings and scale into a Bullet shape, with its volume and a record of what
 * it was built from. Boxes, spheres and capsules are made anew by BuildShape, while triangle
 * meshes go through MeshShapeCache, which holds only weak references, so the BuiltShape objects
 * using a mesh keep its data alive. A mesh is filtered and scaled first, then gets its tree and
 * edge table, and its bounds last. MeshChanged later compares the recorded pointer and version,
 * and SmoothMeshEdges uses the edge table while contacts are made.
 */
#include "platform/physics/ColliderShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/BoxTriangleAlgorithm.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/MeshShapeDisk.h"

namespace pl::physics {

namespace {

// Bullet's default margin, shrunk for thin shapes so they keep their size.
constexpr float kMargin = 0.04f;
// Lower limit that gives a box, sphere or capsule some thickness even at a size or scale of zero.
constexpr float kMinExtent = 1e-4f;

float MaxAbs(Vector3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

bool FiniteVertex(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::shared_ptr<MeshShapeData> BuildMesh(const MeshPtr& mesh, Vector3 scale,
                                         const std::filesystem::path& diskFolder) {
    auto data = std::make_shared<MeshShapeData>();
    data->source = mesh;
    data->version = mesh->version;
    data->scale = scale;
    const size_t vertexCount = mesh->vertices.size();
    data->vertices.reserve(vertexCount * 3);
    // Every vertex is copied, used or not, so the mesh's own indices stay valid for the scaled
    // list.
    for (const Vector3& v : mesh->vertices) {
        const Vector3 s = Vector3::Scale(v, scale);
        data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
    }
    // A mirroring scale turns the winding over; swap two corners so the front stays the front.
    const bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    const size_t triangleCount = mesh->indices.size() / 3;
    data->indices.reserve(triangleCount * 3);
    for (size_t t = 0; t < triangleCount; ++t) {
        const uint32_t i0 = mesh->indices[t * 3], i1 = mesh->indices[t * 3 + 1],
                       i2 = mesh->indices[t * 3 + 2];
        // Must come before the corners are read: an index past the end would read outside the
        // vertex list.
        if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) {
            ++data->skippedTriangles;
            continue;
        }
        const Vector3 a = mesh->vertices[i0], b = mesh->vertices[i1], c = mesh->vertices[i2];
        // The finite test has to stand on its own: a NaN cross product compares false with the
        // limit and would let the triangle through.
        if (!FiniteVertex(a) || !FiniteVertex(b) || !FiniteVertex(c) ||
            Vector3::Cross(b - a, c - a).sqrMagnitude() < 1e-14f) {
            ++data->skippedTriangles;  // degenerate triangles give rays no normal
            continue;
        }
        data->indices.push_back(static_cast<int>(i0));
        // With scale (-1, 1, 1) the product is -1 and corners 0, 1, 2 are stored as 0, 2, 1; two
        // negative axes cancel out and keep the order.
        data->indices.push_back(static_cast<int>(mirrored ? i2 : i1));
        data->indices.push_back(static_cast<int>(mirrored ? i1 : i2));
    }
    if (mesh->indices.size() % 3 != 0)
        ++data->skippedTriangles;
    if (data->skippedTriangles > 0)
        Log::Warn(Str("mesh collider: mesh \"", mesh->name, "\" has ", data->skippedTriangles,
                      " unusable triangles; they are left out"));
    if (data->indices.empty())
        return nullptr;

    // Bullet keeps pointers into both vectors, not copies, so neither may grow or be reassigned
    // from here on.
    data->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertexCount), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    data->shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, /*buildBvh=*/false);
    LoadOrBuildMeshTree(diskFolder, *data);
    // Sized by the triangles that were kept, since Bullet numbers them by their place in the
    // filtered list. The shape then holds this member's address, which stays put because the data
    // lives behind a shared_ptr.
    data->triangleFaces = TriangleFaces(data->indices.size() / 3);
    KeepTriangleFacesIn(*data->shape, data->triangleFaces);
    btTransform identity = btTransform::getIdentity();
    data->shape->getAabb(identity, data->aabbMin, data->aabbMax);
    return data;
}

}  // namespace

std::shared_ptr<MeshShapeData> MeshShapeCache::Get(const MeshPtr& mesh, Vector3 scale) {
    std::erase_if(m_entries, [](const std::weak_ptr<MeshShapeData>& w) { return w.expired(); });
    for (auto& weak : m_entries) {
        auto entry = weak.lock();
        // A dead source locks to null, so a new mesh at a dead one's address cannot match. A new
        // version misses too and gets its own entry, while the old one lives on with its users.
        if (entry && entry->source.lock() == mesh && entry->version == mesh->version && entry->scale == scale)
            return entry;
    }
    auto built = BuildMesh(mesh, scale, m_diskFolder);
    if (built)
        m_entries.push_back(built);
    return built;
}

btVector3 BuiltShape::LocalInertia(float mass) const {
    btVector3 inertia(0, 0, 0);
    if (own) {
        own->calculateLocalInertia(mass, inertia);
    } else if (mesh) {
        // Solid box formula over the mesh's bounds: 2 by 1 by 4 with mass 12 gives (17, 20, 5).
        // With no shape at all the result stays zero.
        const btVector3 e = mesh->aabbMax - mesh->aabbMin;
        inertia = btVector3(e.y() * e.y() + e.z() * e.z(), e.x() * e.x() + e.z() * e.z(),
                            e.x() * e.x() + e.y() * e.y()) *
                  (mass / 12.0f);
    }
    return inertia;
}

// Destroys an own shape at once, so no Bullet object may still be using it; mesh data goes only
// when its last user lets go. The scale is left as it was.
void BuiltShape::Reset() {
    own.reset();
    mesh.reset();
    meshSource = nullptr;
    meshVersion = 0;
    volume = 0.0f;
}

BuiltShape BuildShape(const Collider& collider, Vector3 scale, MeshShapeCache& cache) {
    BuiltShape out;
    out.scale = scale;
    switch (collider.shapeType()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            Vector3 half = Abs(Vector3::Scale(box.size(), scale)) * 0.5f;
            half = Vector3::Max(half, Vector3(kMinExtent, kMinExtent, kMinExtent));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            // Below a half extent of 0.2 the margin shrinks with the thinnest side: 0.05 gives
            // 0.01. Bullet adjusts the inner box to match, so the outer size stays.
            shape->setMargin(std::min(kMargin, 0.2f * std::min({half.x, half.y, half.z})));
            // Its faces, which let Bullet clip a whole contact patch against
            // the ground, come with its first touch of a mesh triangle
            // (BoxTriangleAlgorithm): most boxes never touch one.
            out.volume = 8.0f * half.x * half.y * half.z;
            out.own = std::move(shape);
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, -3,
            // 2) becomes 1.5.
            const float r = std::max(kMinExtent, std::fabs(sphere.radius()) * MaxAbs(scale));
            out.volume = 4.0f / 3.0f * Mathf::PI * r * r * r;
            out.own = std::make_unique<btSphereShape>(r);
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            const int axis = static_cast<int>(capsule.direction());
            const Vector3 s = Abs(scale);
            const float across =
                axis == 0 ? std::max(s.y, s.z) : (axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
            const float r = std::max(kMinExtent, std::fabs(capsule.radius()) * across);
            // Height counts both caps, but Bullet wants the distance between the cap centres.
            // Radius 0.5 and height 2 along y at scale (1, 2, 3) give r 1.5, length 4 and cylinder
            // 1; once the caps fill the length, cylinder is zero and a ball remains.
            const float length = std::fabs(capsule.height()) * s[axis];
            const float cylinder = std::max(0.0f, length - 2.0f * r);
            out.volume = Mathf::PI * r * r * cylinder + 4.0f / 3.0f * Mathf::PI * r * r * r;
            if (axis == 0)
                out.own = std::make_unique<btCapsuleShapeX>(r, cylinder);
            else if (axis == 2)
                out.own = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            else
                out.own = std::make_unique<btCapsuleShape>(r, cylinder);
            break;
        }
        case ColliderShape::Mesh: {
            const auto& meshCollider = static_cast<const MeshCollider&>(collider);
            const MeshPtr& mesh = meshCollider.mesh();
            if (!mesh)
                break;
            // Recorded even if Get returns null, so MeshChanged does not keep reporting an
            // unusable mesh; it waits for a new version or another mesh.
            out.meshSource = mesh.get();
            out.meshVersion = mesh->version;
            out.mesh = cache.Get(mesh, scale);
            if (out.mesh) {
                // The volume of the bounds, not of the solid; a flat floor 10 by 0 by 10 counts as
                // 0.01 instead of zero.
                const btVector3 e = out.mesh->aabbMax - out.mesh->aabbMin;
                out.volume =
                    std::max(kMinExtent, e.x()) * std::max(kMinExtent, e.y()) * std::max(kMinExtent, e.z());
            } else {
                Log::Warn(Str("mesh collider on \"", collider.gameObject().name,
                              "\": its mesh has no usable triangle; it collides with nothing"));
            }
            break;
        }
    }
    return out;
}

bool MeshChanged(const Collider& collider, const BuiltShape& built) {
    if (collider.shapeType() != ColliderShape::Mesh)
        return false;
    const MeshPtr& mesh = static_cast<const MeshCollider&>(collider).mesh();
    return mesh.get() != built.meshSource || (mesh && mesh->version != built.meshVersion);
}

bool SmoothMeshEdges(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                     const btCollisionObjectWrapper* w1, int part1, int index1) {
    // Against a mesh the triangle is always the second object of the pair.
    // Only a static mesh collider's own shape carries the edge table.
    if (w1->getCollisionShape()->getShapeType() != TRIANGLE_SHAPE_PROXYTYPE)
        return true;
    if (w1->getCollisionObject()->getCollisionShape()->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE)
        return true;
    // Copied because the next call may turn the normal in place. That call wants the mesh side
    // first, hence w1 before w0.
    const btVector3 before = point.m_normalWorldOnB;
    btAdjustInternalEdgeContacts(point, w1, w0, part1, index1);
    const btVector3 n = point.m_normalWorldOnB;
    if ((n - before).length2() < 1e-12f)
        return true;
    // The normal now faces straight off the surface, but the touching point on
    // a round shape still sits where the edge met it, off to the side: pushed
    // there, a ball landing hard on a flat floor would be set spinning. Put it
    // under the shape's core along the new normal.
    const btCollisionShape* shape = w0->getCollisionShape();
    const btTransform& at = w0->getWorldTransform();
    btVector3 core = at.getOrigin();
    btScalar radius = 0;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        radius = static_cast<const btSphereShape*>(shape)->getRadius();
    } else if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        radius = capsule->getRadius();
        const btVector3 axis = at.getBasis().getColumn(capsule->getUpAxis());
        const btScalar half = capsule->getHalfHeight();
        // Nearest point of the capsule's core segment: with half height 1, a contact 1.4 along the
        // axis is held at 1, and one at 0.3 stays.
        core += axis * btClamped((point.m_positionWorldOnA - core).dot(axis), -half, half);
    } else {
        return true;
    }
    // The normal points from the mesh to the body. A ball of radius 0.5 centred 0.48 above a floor
    // at height 0, with distance -0.02, gets A at -0.02 and B at 0.
    point.m_positionWorldOnA = core - n * radius;
    // Local points are in the frame of the whole body, not of the wrapped shape whose transform
    // gave the core.
    point.m_localPointA = w0->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnA);
    point.m_positionWorldOnB = point.m_positionWorldOnA - n * point.m_distance1;
    point.m_localPointB = w1->getCollisionObject()->getWorldTransform().invXform(point.m_positionWorldOnB);
    return true;
}

}  // namespace pl::physics
