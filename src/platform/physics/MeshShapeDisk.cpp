/*
 * Gives a mesh shape its bounding-volume tree and its table of inner edges, either read from a
 * cache file or built by Bullet and then stored. LoadOrBuildMeshTree is the way in, and needs the
 * vertices, indices, array and shape already made. The payload is the two counts, the tree and the
 * edges, which the write and read functions must handle in the same order. Reading fills fresh
 * objects that are attached only after every check has passed, so a bad entry leaves the data
 * ready for a build.
 */
#include "platform/physics/MeshShapeDisk.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include <LinearMath/btScalar.h>

#include "platform/ByteStream.h"
#include "platform/CacheBudget.h"
#include "platform/CacheFile.h"
#include "platform/Log.h"

namespace pl::physics {

namespace {

// Number of low bits in an edge table key that hold the triangle index; the part number sits above
// them.
constexpr int kPartBits = 31 - MAX_NUM_PARTS_IN_BITS;

// Bullet's tree keeps its parts protected; this is the same tree with a way
// to write them out and read them back.
class StoredTree : public btOptimizedBvh {
public:
    // Written field by field, so padding stays out: a node takes 16 bytes (six 16-bit bounds and a
    // 32-bit index), a subtree header 20. Read passes the same two sizes to Count, so a new field
    // changes both functions.
    void Write(ByteWriter& w) const {
        for (const btVector3* v : {&m_bvhAabbMin, &m_bvhAabbMax, &m_bvhQuantization})
            for (int k = 0; k < 3; ++k)
                w.Put<float>((*v)[k]);
        w.Put<int32_t>(m_curNodeIndex);
        w.Put<int32_t>(static_cast<int32_t>(m_traversalMode));
        w.Put<uint32_t>(static_cast<uint32_t>(m_quantizedContiguousNodes.size()));
        for (int i = 0; i < m_quantizedContiguousNodes.size(); ++i) {
            const btQuantizedBvhNode& n = m_quantizedContiguousNodes[i];
            for (int k = 0; k < 3; ++k)
                w.Put<uint16_t>(n.m_quantizedAabbMin[k]);
            for (int k = 0; k < 3; ++k)
                w.Put<uint16_t>(n.m_quantizedAabbMax[k]);
            w.Put<int32_t>(n.m_escapeIndexOrTriangleIndex);
        }
        w.Put<uint32_t>(static_cast<uint32_t>(m_SubtreeHeaders.size()));
        for (int i = 0; i < m_SubtreeHeaders.size(); ++i) {
            const btBvhSubtreeInfo& s = m_SubtreeHeaders[i];
            for (int k = 0; k < 3; ++k)
                w.Put<uint16_t>(s.m_quantizedAabbMin[k]);
            for (int k = 0; k < 3; ++k)
                w.Put<uint16_t>(s.m_quantizedAabbMax[k]);
            w.Put<int32_t>(s.m_rootNodeIndex);
            w.Put<int32_t>(s.m_subtreeSize);
        }
    }

    // Every index is checked, so walking the tree can never leave its arrays
    // or point at a triangle the mesh does not have.
    bool Read(ByteReader& r, int triangleCount) {
        for (btVector3* v : {&m_bvhAabbMin, &m_bvhAabbMax, &m_bvhQuantization}) {
            float f[3];
            for (float& x : f) {
                x = r.Get<float>();
                // A NaN or infinity here would spoil the quantized comparisons made with the tree.
                if (!std::isfinite(x))
                    return false;
            }
            v->setValue(f[0], f[1], f[2]);
        }
        m_curNodeIndex = r.Get<int32_t>();
        const int32_t mode = r.Get<int32_t>();
        if (mode < TRAVERSAL_STACKLESS || mode > TRAVERSAL_RECURSIVE)
            return false;
        m_traversalMode = static_cast<btTraversalMode>(mode);
        // Bullet sizes the node array for the worst case and uses the first
        // m_curNodeIndex nodes; the walks never look past those.
        const uint32_t nodes = r.Count(16);
        if (r.failed() || m_curNodeIndex < 1 || m_curNodeIndex > static_cast<int64_t>(nodes))
            return false;
        const int64_t used = m_curNodeIndex;
        // Not stored, because BuildMeshTree makes only quantized trees; without it the walks would
        // turn to the unquantized nodes, which are empty here.
        m_useQuantization = true;
        m_quantizedContiguousNodes.resize(static_cast<int>(nodes));
        for (int i = 0; i < static_cast<int>(nodes); ++i) {
            btQuantizedBvhNode& n = m_quantizedContiguousNodes[i];
            for (int k = 0; k < 3; ++k)
                n.m_quantizedAabbMin[k] = r.Get<uint16_t>();
            for (int k = 0; k < 3; ++k)
                n.m_quantizedAabbMax[k] = r.Get<uint16_t>();
            n.m_escapeIndexOrTriangleIndex = r.Get<int32_t>();
            // Spare nodes are still read, to keep the stream in step, but their contents need not
            // make sense.
            if (i >= used) {
                continue;
            } else if (n.isLeafNode()) {
                if (n.getPartId() != 0 || n.getTriangleIndex() >= triangleCount)
                    return false;
            } else {
                // An inner node holds, negated, how many nodes to skip when its box is missed.
                // With 10 nodes used, node 4 may hold -6, which lands on the end, but not -7. In
                // 64 bits even the lowest 32-bit value can be negated.
                const int64_t escape = -int64_t(n.m_escapeIndexOrTriangleIndex);
                if (escape < 1 || i + escape > used)
                    return false;
            }
        }
        const uint32_t subtrees = r.Count(20);
        m_SubtreeHeaders.resize(static_cast<int>(subtrees));
        for (int i = 0; i < static_cast<int>(subtrees); ++i) {
            btBvhSubtreeInfo& s = m_SubtreeHeaders[i];
            for (int k = 0; k < 3; ++k)
                s.m_quantizedAabbMin[k] = r.Get<uint16_t>();
            for (int k = 0; k < 3; ++k)
                s.m_quantizedAabbMax[k] = r.Get<uint16_t>();
            s.m_rootNodeIndex = r.Get<int32_t>();
            s.m_subtreeSize = r.Get<int32_t>();
            // The sum is taken in 64 bits, so two large values cannot wrap round and pass.
            if (s.m_rootNodeIndex < 0 || s.m_subtreeSize < 1 ||
                int64_t(s.m_rootNodeIndex) + s.m_subtreeSize > used)
                return false;
        }
        m_subtreeHeaderCount = static_cast<int>(subtrees);
        return !r.failed();
    }
};

void WriteEdges(ByteWriter& w, btTriangleInfoMap& edges) {
    for (btScalar v : {edges.m_convexEpsilon, edges.m_planarEpsilon, edges.m_equalVertexThreshold,
                       edges.m_edgeDistanceThreshold, edges.m_maxEdgeAngleThreshold, edges.m_zeroAreaThreshold})
        w.Put<float>(v);
    w.Put<uint32_t>(static_cast<uint32_t>(edges.size()));
    // In the map's own order, so the map read back is built by the same inserts.
    for (int i = 0; i < edges.size(); ++i) {
        const btTriangleInfo& t = *edges.getAtIndex(i);
        w.Put<int32_t>(edges.getKeyAtIndex(i).getUid1());
        w.Put<int32_t>(t.m_flags);
        w.Put<float>(t.m_edgeV0V1Angle);
        w.Put<float>(t.m_edgeV1V2Angle);
        w.Put<float>(t.m_edgeV2V0Angle);
    }
}

bool ReadEdges(ByteReader& r, btTriangleInfoMap& edges, int triangleCount) {
    for (btScalar* v : {&edges.m_convexEpsilon, &edges.m_planarEpsilon, &edges.m_equalVertexThreshold,
                        &edges.m_edgeDistanceThreshold, &edges.m_maxEdgeAngleThreshold, &edges.m_zeroAreaThreshold}) {
        *v = r.Get<float>();
        if (!std::isfinite(*v))
            return false;
    }
    const uint32_t count = r.Count(20);
    // The table is keyed by triangle, so it never needs more entries than there are triangles.
    if (count > static_cast<uint32_t>(triangleCount))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t key = r.Get<int32_t>();
        btTriangleInfo t;
        t.m_flags = r.Get<int32_t>();
        t.m_edgeV0V1Angle = r.Get<float>();
        t.m_edgeV1V2Angle = r.Get<float>();
        t.m_edgeV2V0Angle = r.Get<float>();
        // Only part 0 and a triangle the mesh has get in. The reader is asked in the same test, so
        // an entry cut short is never inserted.
        if (r.failed() || key < 0 || (key >> kPartBits) != 0 || key >= triangleCount ||
            !std::isfinite(t.m_edgeV0V1Angle) || !std::isfinite(t.m_edgeV1V2Angle) ||
            !std::isfinite(t.m_edgeV2V0Angle))
            return false;
        edges.insert(key, t);
    }
    return !r.failed();
}

int TriangleCount(const MeshShapeData& data) {
    return static_cast<int>(data.indices.size() / 3);
}

void Attach(MeshShapeData& data, std::unique_ptr<StoredTree> tree, std::unique_ptr<btTriangleInfoMap> edges) {
    // The shape only borrows the tree and must not have one yet. The pointer is handed over before
    // the move, which empties the local owner.
    data.shape->setOptimizedBvh(tree.get());
    data.tree = std::move(tree);
    data.edges = std::move(edges);
    data.shape->setTriangleInfoMap(data.edges.get());
}

}  // namespace

// Hashes the scaled vertices and filtered indices, so the same mesh at another scale is looked up
// separately, while meshes with equal geometry share an entry. The first hash seeds the second,
// which makes the key depend on both lists.
uint64_t MeshShapeKey(const MeshShapeData& data) {
    // Whatever else decides the tree: the library that builds it and its scalar.
    const uint64_t builder = (uint64_t(BT_BULLET_VERSION) << 8) | sizeof(btScalar);
    uint64_t h = CacheHash(data.vertices.data(), data.vertices.size() * sizeof(btScalar), builder);
    return CacheHash(data.indices.data(), data.indices.size() * sizeof(int), h);
}

void BuildMeshTree(MeshShapeData& data) {
    // As btBvhTriangleMeshShape builds its own tree: quantized, over the
    // shape's local bounds (which its constructor has measured).
    auto tree = std::make_unique<StoredTree>();
    tree->build(data.array.get(), true, data.shape->getLocalAabbMin(), data.shape->getLocalAabbMax());
    data.shape->setOptimizedBvh(tree.get());
    data.tree = std::move(tree);
    data.edges = std::make_unique<btTriangleInfoMap>();
    // Needs the tree in place, since it finds each triangle's neighbours through the shape. It
    // also sets the edge table on the shape, so no setTriangleInfoMap call follows as in Attach.
    btGenerateInternalEdgeInfo(data.shape.get(), data.edges.get());
    data.fromDisk = false;
}

// The tree and edges must be set. The counts go first so that DecodeMeshTree can turn away an
// entry for a mesh of another size before reading its tree.
std::vector<uint8_t> EncodeMeshTree(const MeshShapeData& data) {
    ByteWriter w;
    w.Put<uint32_t>(static_cast<uint32_t>(data.vertices.size() / 3));
    w.Put<uint32_t>(static_cast<uint32_t>(TriangleCount(data)));
    // Only trees this file built are written, so the cast is to what it is.
    static_cast<const StoredTree&>(*data.tree).Write(w);
    WriteEdges(w, *data.edges);
    return std::move(w.bytes());
}

bool DecodeMeshTree(std::span<const uint8_t> bytes, MeshShapeData& data) {
    ByteReader r(bytes);
    if (r.Get<uint32_t>() != data.vertices.size() / 3 || r.Get<uint32_t>() != static_cast<uint32_t>(TriangleCount(data)))
        return false;
    auto tree = std::make_unique<StoredTree>();
    auto edges = std::make_unique<btTriangleInfoMap>();
    // The operands run left to right, so each reader starts where the last one stopped, and done()
    // is asked only after both.
    if (!tree->Read(r, TriangleCount(data)) || !ReadEdges(r, *edges, TriangleCount(data)) || !r.done())
        return false;
    Attach(data, std::move(tree), std::move(edges));
    data.fromDisk = true;
    return true;
}

void LoadOrBuildMeshTree(const std::filesystem::path& folder, MeshShapeData& data) {
    if (folder.empty()) {
        BuildMeshTree(data);
        return;
    }
    const uint64_t key = MeshShapeKey(data);
    char name[32];
    // Sixteen hex digits with leading zeros: key 0x2a gives 000000000000002a.bin, which with its
    // terminator takes 21 of the 32 characters.
    std::snprintf(name, sizeof(name), "%016" PRIx64 ".bin", key);
    const std::filesystem::path file = folder / "colliders" / name;
    // The payload carries no layout number of its own, so a change to what is written needs a new
    // kMeshShapeDiskVersion.
    const CacheEntryId id{"MBVH", kMeshShapeDiskVersion, key};
    CacheReadResult entry = ReadCacheEntry(file, id);
    if (entry.hit() && DecodeMeshTree(entry.payload, data)) {
        MarkCacheEntryUsed(file);
        return;
    }
    // A plain miss is silent; only an entry that was found but failed to decode gets a warning.
    if (entry.hit())
        Log::Warn(Str("mesh collider: the stored tree ", name, " does not fit its mesh; building it again"));
    BuildMeshTree(data);
    // A failed write is no error for the caller, as the tree just built is already in use. The
    // folder is trimmed only after a successful write.
    if (WriteCacheEntry(file, id, EncodeMeshTree(data)))
        TrimCacheFolder(file.parent_path(), ".bin", kMeshShapeDiskBudget, file);
}

}  // namespace pl::physics
