#pragma once
// Framebuffers the renderer draws into besides the window: an offscreen
// picture (hidden windows, screenshots of headless runs) and the shadow map.
#include "platform/render/Gl.h"

namespace pl::gl {

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // (Re)creates it at this size, multisampled when samples > 1 (falling
    // back to one sample if the driver refuses); false (logged) on failure.
    bool Resize(int width, int height, int samples = 0);
    // What is drawn into.
    GLuint framebuffer() const { return m_fbo; }
    // What the finished picture is read from; Resolve() first when multisampled.
    GLuint readFramebuffer() const { return m_resolveFbo ? m_resolveFbo : m_fbo; }
    void Resolve();
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    void Release();
    bool Build(int width, int height, int samples);
    GLuint m_fbo = 0, m_color = 0, m_depth = 0;
    GLuint m_resolveFbo = 0, m_resolveColor = 0;
    int m_width = 0, m_height = 0, m_samples = 0;
};

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // A square depth map of `size` texels with hardware comparison.
    bool Ensure(int size);
    GLuint framebuffer() const { return m_fbo; }
    GLuint texture() const { return m_texture; }
    int size() const { return m_size; }

private:
    void Release();
    GLuint m_fbo = 0, m_texture = 0;
    int m_size = 0;
};

}  // namespace pl::gl
