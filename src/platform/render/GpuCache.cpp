/*
 * Turns meshes and textures into GL objects and keeps them for later frames. Entries are keyed by
 * object address, and since an address can be reused after a free, a weak pointer to the shared
 * owner tells whether an entry still belongs to the object asked for. Get uploads for a new object
 * or a changed version and otherwise returns what is there; CollectGarbage drops entries whose
 * shared owner is gone. A GL context must be current throughout, destructors included.
 */
#include "platform/render/GpuCache.h"

#include <string>

#include <algorithm>

#include "platform/Log.h"
#include "platform/render/MeshData.h"

namespace pl::gl {

// ---- meshes ------------------------------------------------------------------

MeshCache::~MeshCache() {
    for (auto& [key, e] : m_entries) Release(e.gpu);
}

// Clearing the struct zeroes the names and indexCount, so a second call deletes nothing and Get
// sees an entry with nothing to draw.
void MeshCache::Release(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
}

// Returns null for a null mesh or one that yields no indices. The pointer looks into the cache
// entry, so it must not be used once CollectGarbage has erased that entry.
const GpuMesh* MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto it = m_entries.find(mesh.get());
    if (it != m_entries.end()) {
        Entry& e = it->second;
        if (e.owner.lock() == mesh && e.version == mesh->version) return e.gpu.indexCount > 0 ? &e.gpu : nullptr;
        if (e.owner.lock() != mesh) e.owner = mesh;  // a new mesh where a freed one lived
    } else {
        it = m_entries.emplace(mesh.get(), Entry{mesh, 0, {}}).first;
    }
    Entry& e = it->second;
    // Recorded before the build, so a mesh that yields no indices is not rebuilt on each call: the
    // check above finds the same version with indexCount 0 and returns null until the version
    // changes.
    e.version = mesh->version;

    render::VertexData data = render::BuildVertexData(*mesh);
    if (data.droppedTriangles > 0)
        Log::Warn(Str("mesh \"", mesh->name, "\": ", data.droppedTriangles,
                      " triangles name vertices that do not exist and are not drawn"));
    if (data.indices.empty()) {
        Release(e.gpu);
        return nullptr;
    }
    GpuMesh& g = e.gpu;
    {
        // Clustering takes bare positions, so the first three floats of each interleaved vertex
        // are copied out.
        std::vector<Vector3> positions(data.vertices.size() / render::kFloatsPerVertex);
        for (size_t v = 0; v < positions.size(); ++v) {
            const float* f = &data.vertices[v * render::kFloatsPerVertex];
            positions[v] = {f[0], f[1], f[2]};
        }
        g.clusters = render::ClusterTriangles(positions, data.indices);
    }
    // A rebuild keeps the existing names and only replaces the buffers' contents.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)), data.vertices.data(),
                 GL_STATIC_DRAW);
    // The element buffer binding is stored in the vertex array object, so it has to be made while
    // g.vao is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = render::kFloatsPerVertex * sizeof(float);
    // Floats per attribute, in the order they lie in a vertex. The running offset gives 0, 3, 6, 8
    // and 12 floats, so bytes 0, 12, 24, 32 and 48, with 16 floats in all; a change to the vertex
    // layout has to be matched here.
    const int sizes[5] = {3, 3, 2, 4, 4};
    size_t offset = 0;
    for (GLuint attr = 0; attr < 5; ++attr) {
        glEnableVertexAttribArray(attr);
        glVertexAttribPointer(attr, sizes[attr], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += static_cast<size_t>(sizes[attr]);
    }
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(data.indices.size());
    g.bounds = data.bounds;
    g.hasUv = data.hasUv;
    mesh->gpuId = g.vao;
    mesh->gpuVersion = mesh->version;
    return &g;
}

void MeshCache::CollectGarbage() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.owner.expired()) {
            Release(it->second.gpu);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- textures ----------------------------------------------------------------

TextureCache::~TextureCache() {
    for (auto& [key, e] : m_entries)
        if (e.id) glDeleteTextures(1, &e.id);
    if (m_white) glDeleteTextures(1, &m_white);
    if (m_flatNormal) glDeleteTextures(1, &m_flatNormal);
}

GLuint TextureCache::Solid(uint8_t r, uint8_t g, uint8_t b) {
    GLuint id = 0;
    const uint8_t px[4] = {r, g, b, 255};
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // GL's default minifying filter expects mipmaps; with only level 0 present the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

GLuint TextureCache::white() {
    if (!m_white) m_white = Solid(255, 255, 255);
    return m_white;
}

GLuint TextureCache::flatNormal() {
    if (!m_flatNormal) m_flatNormal = Solid(128, 128, 255);
    return m_flatNormal;
}

GLuint TextureCache::Upload(const Texture& t, Entry& e) {
    if (!e.id) glGenTextures(1, &e.id);
    e.version = t.version();
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up as they are stored, top row first: v = 0 is the top of the
    // picture for the scene and for the GUI alike.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.filter ? GL_LINEAR : GL_NEAREST);
    if (t.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.filter ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
        // Negative means not asked yet. It becomes 0 before the query, so the driver is asked once
        // and 0 remains where the feature is not used. Below, a driver limit of 16 is capped to 8,
        // while a limit of 4 stays 4.
        if (m_maxAnisotropy < 0.0f) {
            m_maxAnisotropy = 0.0f;
            // Software rasterizers sample anisotropically at a crawl (a low
            // chase view took over 100 s a frame on llvmpipe, 2 s without):
            // keep it for real GPUs.
            const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
            const std::string name = renderer ? renderer : "";
            const bool software = name.find("llvmpipe") != std::string::npos ||
                                  name.find("softpipe") != std::string::npos ||
                                  name.find("SwiftShader") != std::string::npos;
            if (!software && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
                glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &m_maxAnisotropy);
        }
        // Ground and ramps are seen at grazing angles; without this they blur to mush.
        if (m_maxAnisotropy > 1.0f && t.filter)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min(8.0f, m_maxAnisotropy));
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.filter ? GL_LINEAR : GL_NEAREST);
    }
    t.gpuId = e.id;
    t.gpuVersion = t.version();
    return e.id;
}

GLuint TextureCache::Get(const std::shared_ptr<Texture>& texture, GLuint fallback) {
    // Four bytes per pixel are needed, so a 2x2 texture must hold at least 16; with fewer,
    // glTexImage2D would read past the end of the pixels.
    if (!texture || texture->width() <= 0 || texture->height() <= 0 ||
        texture->pixels().size() < static_cast<size_t>(texture->width()) * texture->height() * 4)
        return fallback;
    auto it = m_entries.find(texture.get());
    if (it == m_entries.end()) {
        it = m_entries.emplace(texture.get(), Entry{texture, true, 0, 0}).first;
    } else if (!it->second.owned || it->second.owner.lock() != texture) {
        // Another texture lived at this address, or the GUI met this one first.
        it->second.owner = texture;
        it->second.owned = true;
        it->second.version = 0;
    }
    Entry& e = it->second;
    // A hit binds nothing, while Upload leaves the texture bound to the active unit, so callers
    // must bind the returned id themselves.
    if (e.id && e.version == texture->version()) return e.id;
    return Upload(*texture, e);
}

// Takes a texture by reference, so there is no owner to watch. An entry made by the shared
// overload is reused as it is while its owner lives.
GLuint TextureCache::Get(const Texture& texture) {
    if (texture.width() <= 0 || texture.height() <= 0 ||
        texture.pixels().size() < static_cast<size_t>(texture.width()) * texture.height() * 4)
        return white();
    Entry& e = m_entries[&texture];
    if (e.owned && e.owner.expired()) {
        // The shared texture that lived here is gone; this is a new one.
        e.owned = false;
        e.version = 0;
    }
    if (e.id && e.version == texture.version()) return e.id;
    return Upload(texture, e);
}

void TextureCache::CollectGarbage() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Only an entry with a shared owner can be seen to have died; the others are kept.
        if (it->second.owned && it->second.owner.expired()) {
            if (it->second.id) glDeleteTextures(1, &it->second.id);
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace pl::gl
