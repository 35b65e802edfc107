#pragma once
// GPU copies of meshes and textures, made on first use and again when the
// CPU copy's version changes. Entries are keyed by the object's address and
// remember a weak owner, so a freed mesh's buffers are released by
// CollectGarbage and a new object at the same address is never mistaken for
// the old one. The gpuId fields on Mesh and Texture are filled in for other
// GPU users (the GUI) to read, but never trusted here.
#include <memory>
#include <unordered_map>

#include "platform/Mesh.h"
#include "platform/Texture.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshClusters.h"

namespace pl::gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    Bounds bounds;
    bool hasUv = false;
    // A big mesh's pieces, culled one by one (empty: drawn whole).
    std::vector<render::MeshCluster> clusters;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // Null when the mesh has nothing to draw.
    const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh);
    void CollectGarbage();
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<Mesh> owner;
        uint64_t version = 0;
        GpuMesh gpu;
    };
    static void Release(GpuMesh& g);
    std::unordered_map<const Mesh*, Entry> m_entries;
};

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture for `texture`, or `fallback` (one of the two below) when
    // it is null or empty.
    GLuint Get(const std::shared_ptr<Texture>& texture, GLuint fallback);
    // A texture the caller cannot hand over as shared (the GUI): uploaded the
    // same way but never collected.
    GLuint Get(const Texture& texture);
    GLuint white();       // 1x1 white: no main texture
    GLuint flatNormal();  // 1x1 (0.5, 0.5, 1): no normal map
    void CollectGarbage();

private:
    struct Entry {
        std::weak_ptr<Texture> owner;
        bool owned = false;  // has a weak owner that can expire
        uint64_t version = 0;
        GLuint id = 0;
    };
    GLuint Upload(const Texture& t, Entry& e);
    GLuint Solid(uint8_t r, uint8_t g, uint8_t b);
    std::unordered_map<const Texture*, Entry> m_entries;
    GLuint m_white = 0, m_flatNormal = 0;
    float m_maxAnisotropy = -1.0f;
};

}  // namespace pl::gl
