/*
 * Builds, resizes and frees two kinds of framebuffer: a colour and depth picture that may be
 * multisampled, and a square depth texture for shadow lookups. Resize tries Build with samples
 * first and falls back to a Build without them; after drawing, Resolve turns a multisampled
 * picture into one that can be read. Ensure does the same job for the shadow map in one step.
 * Every path, destructors included, makes GL calls, so the GL context must be current. Building
 * and resolving leave framebuffer 0 bound, so callers must bind their target again before drawing.
 */
#include "platform/render/Targets.h"

#include "platform/Log.h"

namespace pl::gl {

OffscreenTarget::~OffscreenTarget() { Release(); }

void OffscreenTarget::Release() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_color) glDeleteRenderbuffers(1, &m_color);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
    if (m_resolveFbo) glDeleteFramebuffers(1, &m_resolveFbo);
    if (m_resolveColor) glDeleteRenderbuffers(1, &m_resolveColor);
    // Zeroed names make a second Release harmless and let readFramebuffer() tell whether a resolve
    // buffer exists.
    m_fbo = m_color = m_depth = m_resolveFbo = m_resolveColor = 0;
    m_width = m_height = m_samples = 0;
}

bool OffscreenTarget::Resize(int width, int height, int samples) {
    // 0 stands for "not multisampled", so requests for 1 and 0 compare equal below.
    samples = samples > 1 ? samples : 0;
    if (width == m_width && height == m_height && samples == m_samples && m_fbo) return true;
    Release();
    if (width <= 0 || height <= 0) return false;
    if (samples > 0) {
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // With a driver limit of 4, a request for 8 becomes 4; a limit of 1 or less turns
        // multisampling off.
        if (samples > maxSamples) samples = maxSamples > 1 ? maxSamples : 0;
    }
    if (samples > 0 && Build(width, height, samples)) return true;
    // A failed Build leaves its GL names in the members, and the next one would overwrite and leak
    // them.
    Release();
    return Build(width, height, 0);
}

bool OffscreenTarget::Build(int width, int height, int samples) {
    // Colour and depth go through the same helper because a framebuffer is complete only if its
    // attachments have equal sample counts.
    auto storage = [&](GLenum format) {
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    glGenFramebuffers(1, &m_fbo);
    glGenRenderbuffers(1, &m_color);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    storage(GL_RGBA8);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    storage(GL_DEPTH24_STENCIL8);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Multisampled pixels can't be read back directly, so a second, single-sampled framebuffer
    // receives the picture. It needs no depth, as only colour is copied.
    if (status == GL_FRAMEBUFFER_COMPLETE && samples > 0) {
        glGenFramebuffers(1, &m_resolveFbo);
        glGenRenderbuffers(1, &m_resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, m_resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveColor);
        status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warn(Str("offscreen target ", width, "x", height, " with ", samples, " samples is incomplete (0x",
                      std::hex, status, ")"));
        return false;
    }
    // Stored only on success; after Release the sizes stay 0 until a Build completes.
    m_width = width;
    m_height = height;
    m_samples = samples;
    return true;
}

void OffscreenTarget::Resolve() {
    if (!m_resolveFbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
    // A blit from a multisampled source can't scale, so both rectangles are identical; it merges
    // each pixel's samples into one.
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

ShadowMap::~ShadowMap() { Release(); }

void ShadowMap::Release() {
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_texture) glDeleteTextures(1, &m_texture);
    m_fbo = m_texture = 0;
    m_size = 0;
}

bool ShadowMap::Ensure(int size) {
    if (size == m_size && m_fbo) return true;
    Release();
    if (size <= 0) return false;
    glGenTextures(1, &m_texture);
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // The null pointer allocates storage without filling it. Only level 0 exists, so the filters
    // below must not use mipmaps.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Lookups return the result of a comparison instead of the depth: with 0.5 stored, a reference
    // of 0.4 passes (1) and 0.6 fails (0).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_texture, 0);
    // Depth only: ES 3.0 wants the colour buffers switched off explicitly.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error(Str("shadow map ", size, "x", size, " is incomplete (0x", std::hex, status, "); no shadows"));
        // Leaves texture and size at 0, so the next Ensure starts afresh.
        Release();
        return false;
    }
    m_size = size;
    return true;
}

}  // namespace pl::gl
