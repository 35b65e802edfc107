/*
 * Draws a world with OpenGL: an optional shadow map, opaque meshes nearest first, the sky,
 * transparent meshes farthest first, then debug lines, with the GUI as a separate pass on top.
 * Init comes first, because it creates the GL objects and detects the software rasterizer that
 * SetOutput and Render consult for sample counts. SetOutput then chooses the size and the target.
 * Render draws either straight into that target or into an intermediate one that PresentScene
 * stretches over the window. Caches, programs and scratch lists live in Impl and are reused from
 * frame to frame.
 */
#include "platform/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>

#include "platform/Camera.h"
#include "platform/DebugDraw.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/RenderSettings.h"
#include "platform/Screenshot.h"
#include "platform/World.h"
#include "platform/render/FrameMath.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuCache.h"
#include "platform/render/RenderScaleController.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/LazyProgram.h"
#include "platform/render/Shaders.h"
#include "platform/render/Targets.h"

namespace pl {

namespace {

// Each unit number is used twice, in a sampler uniform and in glActiveTexture, and the two must
// agree.
constexpr int kMainTexUnit = 0;
constexpr int kBumpUnit = 1;
constexpr int kShadowUnit = 2;
// About five seconds at 60 frames per second.
constexpr int kCollectEveryFrames = 300;

// Mesa's llvmpipe and softpipe, SwiftShader: pixels cost CPU time.
bool IsSoftwareRasterizer(const char* rendererName) {
    // glGetString returns null on an error; that counts as hardware.
    if (!rendererName) return false;
    for (const char* word : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (std::strstr(rendererName, word)) return true;
    return false;
}

// One mesh to draw this frame, with its world matrix and world-space box. The pointers are
// borrowed from the world and the mesh cache, so an item is meant to be used only within the
// Render call that made it.
struct DrawItem {
    const MeshRenderer* renderer;
    const gl::GpuMesh* mesh;
    glm::mat4 model;
    Bounds bounds;
    float distance2;  // to the camera, for sorting
    bool mirrored;
};

// Encloses the eight transformed corners in a new axis-aligned box. The bits of i pick min or max
// per axis: i = 5 (binary 101) takes max x, min y, max z. A rotated box comes out larger than its
// contents, so culling with it errs towards drawing. The result's w is ignored, so the matrix must
// be affine.
Bounds TransformBounds(const Bounds& local, const glm::mat4& m) {
    // Starts inside out, so the first corner replaces both ends.
    Bounds out{Vector3{1e30f, 1e30f, 1e30f}, Vector3{-1e30f, -1e30f, -1e30f}};
    for (int i = 0; i < 8; ++i) {
        glm::vec4 c{(i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                    (i & 4) ? local.max.z : local.min.z, 1.0f};
        glm::vec4 w = m * c;
        out.min = Vector3::Min(out.min, Vector3{w.x, w.y, w.z});
        out.max = Vector3::Max(out.max, Vector3{w.x, w.y, w.z});
    }
    return out;
}

// The whole mesh, or of a clustered one the pieces that can be in view, in
// as few calls as the runs of neighbouring pieces allow.
void DrawMesh(const gl::GpuMesh& mesh, const glm::mat4& model, const render::Frustum& view) {
    if (mesh.clusters.empty()) {
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
        return;
    }
    // The run of indices waiting to be drawn. Visible pieces at 0..299 and 300..599 join into one
    // run of 600; if the next visible piece starts at 900, then 0 + 600 differs from 900 and the
    // run is drawn before a new one begins. This relies on pieces being listed in index order to
    // merge well; any other order still draws correctly, in more calls.
    uint32_t first = 0, count = 0;
    auto flush = [&] {
        // The last argument is a byte offset into the index buffer of the bound vertex array,
        // hence the multiplication by the index size. With every piece culled the count is zero
        // and nothing is drawn.
        if (count)
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
        count = 0;
    };
    for (const render::MeshCluster& c : mesh.clusters) {
        if (!view.Intersects(TransformBounds(c.bounds, model))) continue;
        if (count && first + count != c.firstIndex) flush();
        if (!count) first = c.firstIndex;
        count += c.indexCount;
    }
    flush();
}

Color ColorOr(const Material* m, const char* property, Color fallback) {
    return m && m->HasColor(property) ? m->GetColor(property) : fallback;
}

}  // namespace

// The GL objects and scratch storage that outlive a frame.
struct Renderer::Impl {
    // The full material with soft or hard shadows (a hard program also draws
    // frames without any), and the cheap one, which never has shadows. Each
    // is built when a frame first needs it ("Normal" never builds the full ones).
    gl::LazyProgram lit{"lit", render::shaders::kLitVertex,
                        std::string("#define PL_SHADOWS 2\n") + render::shaders::kLitFragment};
    gl::LazyProgram litHard{"lit (hard shadows)", render::shaders::kLitVertex,
                            std::string("#define PL_SHADOWS 1\n") + render::shaders::kLitFragment};
    gl::LazyProgram litCheap{"lit (cheap)", render::shaders::kLitVertex,
                             std::string("#define PL_CHEAP 1\n#define PL_SHADOWS 0\n") + render::shaders::kLitFragment};
    gl::LazyProgram shadow{"shadow", render::shaders::kShadowVertex, render::shaders::kShadowFragment};
    gl::LazyProgram sky{"sky", render::shaders::kSkyVertex, render::shaders::kSkyFragment};
    gl::LazyProgram line{"line", render::shaders::kLineVertex, render::shaders::kLineFragment};
    // How many programs have been tried (built or failed); a frame that
    // tried one lets the compiler go afterwards.
    int ProgramsTried() const {
        int n = 0;
        for (const gl::LazyProgram* p : {&lit, &litHard, &litCheap, &shadow, &sky, &line})
            n += p->built() || p->failed();
        return n;
    }
    gl::MeshCache meshes;
    gl::TextureCache textures;
    gl::ShadowMap shadowMap;
    gl::OffscreenTarget offscreen;
    gl::OffscreenTarget scene;  // the window's scene when scaled or multisampled
    bool software = false;
    float scale = 1.0f;
    // Holds frames under a 60 Hz display's budget.
    render::RenderScaleController scaleControl{render::RenderScaleLimits{QualitySettings::kMinRenderScale}};
    // Stays at the clock's zero until the first frame; UpdateRenderScale tests for that.
    std::chrono::steady_clock::time_point lastFrame;
    // The sky has no vertex data, but a core profile context still needs some vertex array bound
    // to draw.
    GLuint emptyVao = 0;
    // Bilinear between the two nearest mip levels' picks and no anisotropy:
    // a quarter of the texel reads of 8x anisotropic trilinear, which on a
    // software rasterizer is most of the cost of a textured ground.
    GLuint cheapSamplerRepeat = 0, cheapSamplerClamp = 0;
    GLuint lineVao = 0, lineVbo = 0;
    // Kept between frames for their capacity. The two lists below point into items, so items must
    // not grow or be reordered once they are filled.
    std::vector<DrawItem> items;
    std::vector<const DrawItem*> opaque, transparent;
    std::vector<float> lineData;
    int frames = 0;
    bool ready = false;

    // The GL context must still be current here. Handles are zero until Init makes them, so a
    // renderer that was not started skips these calls.
    ~Impl() {
        if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
        if (cheapSamplerRepeat) glDeleteSamplers(1, &cheapSamplerRepeat);
        if (cheapSamplerClamp) glDeleteSamplers(1, &cheapSamplerClamp);
        if (lineVao) glDeleteVertexArrays(1, &lineVao);
        if (lineVbo) glDeleteBuffers(1, &lineVbo);
    }
};

Renderer::Renderer() : m_impl(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

// Needs a current GL context. The outcome of the final error check is remembered in ready; while
// that is false, Render only clears the target to dark grey.
bool Renderer::Init() {
    Impl& r = *m_impl;
    glGenVertexArrays(1, &r.emptyVao);
    for (GLuint* sampler : {&r.cheapSamplerRepeat, &r.cheapSamplerClamp}) {
        glGenSamplers(1, sampler);
        const GLint wrap = sampler == &r.cheapSamplerRepeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(*sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glSamplerParameteri(*sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(*sampler, GL_TEXTURE_WRAP_T, wrap);
    }
    glGenVertexArrays(1, &r.lineVao);
    glGenBuffers(1, &r.lineVbo);
    // The attribute pointers below record whichever array buffer is bound when they are set, so
    // both the vertex array and the buffer have to be bound first.
    glBindVertexArray(r.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, r.lineVbo);
    glEnableVertexAttribArray(0);
    // Seven floats per vertex, 28 bytes apart: position xyz, then colour rgba. Render fills
    // lineData in this same order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    r.software = IsSoftwareRasterizer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (r.software) Log::Info("software rasterizer: no multisampling at any quality level");
    r.ready = gl::CheckError("renderer start");
    return r.ready;
}

// Sizes below 1, such as those of a minimised window, become 1 so that targets and viewports are
// not empty. The offscreen target gets its sample count here, so a change of quality level reaches
// it only at the next call.
void Renderer::SetOutput(int width, int height, bool offscreen) {
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    m_offscreen = offscreen;
    // Screenshots show what the window shows at this quality level.
    const int samples = QualitySettings::AntiAliasingSamples(QualitySettings::GetQualityLevel(), m_impl->software);
    // Without a usable offscreen target, drawing and ReadPixels fall back to the window.
    if (offscreen && !m_impl->offscreen.Resize(m_width, m_height, samples)) m_offscreen = false;
}

float Renderer::renderScale() const { return m_impl->scale; }

void Renderer::SetPacedByDisplay(bool paced) { m_impl->scaleControl.SetPaced(paced); }

bool Renderer::softwareRasterizer() const { return m_impl->software; }

void Renderer::UpdateRenderScale() {
    Impl& r = *m_impl;
    const auto now = std::chrono::steady_clock::now();
    const float fixed = QualitySettings::RenderScale();
    const bool automatic = !m_offscreen && fixed <= 0.0f;
    const bool timed = r.lastFrame.time_since_epoch().count() != 0;
    // The first call has no earlier frame to measure from and reports a whole second.
    const double seconds = timed ? std::chrono::duration<double>(now - r.lastFrame).count() : 1.0;
    // Updated in the fixed modes too, so that a switch to automatic measures one frame and not all
    // the time spent at a fixed scale.
    r.lastFrame = now;
    // Pictures that are read back (screenshots, tests) are always drawn whole.
    if (!automatic) {
        r.scale = m_offscreen ? 1.0f : fixed;
        r.scaleControl.Reset(r.scale);
        return;
    }
    const float before = r.scale;
    r.scale = r.scaleControl.Frame(seconds);
    if (r.scale != before) Log::Info(Str("automatic render scale ", r.scale));
}

uint32_t Renderer::TextureId(const Texture& texture) { return m_impl->textures.Get(texture); }

uint32_t Renderer::TextureId(const TexturePtr& texture) {
    return m_impl->textures.Get(texture, m_impl->textures.white());
}

// GL calls return before their work is done. With finishEachPart set, glFinish waits for it, so
// the time is charged to the part that issued the calls and not to a later one. The waiting slows
// the frame, so it happens only on request.
void Renderer::MarkPart(FramePart part) {
    if (!m_parts) return;
    if (m_parts->finishEachPart) glFinish();
    m_parts->Mark(part);
}

// Leaves early when the renderer is not ready, when there is no camera and when no lit program can
// be had. The last two still end the debug frame and present the intermediate target; a new exit
// added after the target is chosen needs to do the same, or the window misses its picture.
void Renderer::Render(World& world, float /*interpolation*/) {
    Impl& r = *m_impl;
    MarkPart(FramePart::Update);
    m_stats = Stats{};
    const int programsTried = r.ProgramsTried();
    UpdateRenderScale();
    const int level = QualitySettings::GetQualityLevel();
    // The window's scene goes through its own target when it is scaled or
    // multisampled; the GUI is drawn afterwards at the window's full size.
    const int samples = QualitySettings::AntiAliasingSamples(level, r.software);
    int drawWidth = m_width, drawHeight = m_height;
    bool viaScene = false;
    if (!m_offscreen && (samples > 0 || r.scale < 1.0f)) {
        // At scale 0.75 a 1920 by 1080 window is drawn at 1440 by 810. If the target cannot be
        // made, the frame goes directly to the window at full size.
        drawWidth = std::max(1, static_cast<int>(std::lround(m_width * r.scale)));
        drawHeight = std::max(1, static_cast<int>(std::lround(m_height * r.scale)));
        viaScene = r.scene.Resize(drawWidth, drawHeight, samples);
        if (!viaScene) drawWidth = m_width, drawHeight = m_height;
    }
    // Remembered because the shadow pass binds its own framebuffer and has to come back to this
    // one.
    const GLuint drawFbo = viaScene ? r.scene.framebuffer() : m_offscreen ? r.offscreen.framebuffer() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glViewport(0, 0, drawWidth, drawHeight);
    if (!r.ready) {
        glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    if (++r.frames % kCollectEveryFrames == 0) {
        r.meshes.CollectGarbage();
        r.textures.CollectGarbage();
    }

    Camera* cam = Camera::main(world);
    static const RenderSettings kDefaults;  // a scene that never set its look
    const RenderSettings* rsFound = RenderSettings::Find(world);
    const RenderSettings& rs = rsFound ? *rsFound : kDefaults;
    const Material* skyMat = rs.skybox.get();

    if (!cam) {
        // Nothing to look through: a calm grey rather than last frame's garbage.
        glClearColor(0.16f, 0.17f, 0.19f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (m_debug) m_debug->EndFrame(world.time().unscaledDeltaTime());
        if (viaScene) PresentScene(drawWidth, drawHeight);
        return;
    }
    m_stats.camera = true;
    // The output's size and not the scaled drawing size, so a change of render scale does not show
    // in the camera's pixel dimensions. Set before the projection matrix is asked for.
    cam->pixelWidth = m_width;
    cam->pixelHeight = m_height;
    const Matrix4x4 view = cam->glViewMatrix();
    const Matrix4x4 proj = cam->projectionMatrix();
    const Matrix4x4 viewProj = proj * view;
    const render::Frustum frustum(viewProj);
    const Vector3 camPos = cam->transform().position();

    // Live objects only: a destroyed one waits for the end of the frame.
    auto drawable = [](const Component& c) {
        const GameObject& o = c.gameObject();
        return !c.pendingDestroy() && !o.pendingDestroy() && !o.isTemplate() && o.activeInHierarchy();
    };
    // The first enabled, live light in the world's list lights the scene; others are ignored.
    Light* sun = nullptr;
    for (Light* l : world.lights())
        if (l->enabled && drawable(*l)) {
            sun = l;
            break;
        }

    // Everything that could be drawn or cast a shadow.
    r.items.clear();
    // No view culling yet: an object outside the camera's view can still throw a shadow into it.
    for (MeshRenderer* mr : world.meshRenderers()) {
        GameObject* o = &mr->gameObject();
        {
            if (!mr->enabled || !mr->mesh || !drawable(*mr)) continue;
            const gl::GpuMesh* g = r.meshes.Get(mr->mesh);
            if (!g) continue;
            glm::mat4 model = o->transform().localToWorldMatrix().m;
            float det = glm::determinant(glm::mat3(model));
            // The determinant is the volume scale: 0.001 on each axis gives 1e-9 and is kept,
            // 0.00001 gives 1e-15 and is dropped. A flat matrix has no inverse, which the normal
            // matrix below needs. The isfinite test also removes NaN, which would upset the sorts.
            if (!std::isfinite(det) || std::fabs(det) < 1e-12f) continue;  // scaled to nothing
            Bounds b = TransformBounds(g->bounds, model);
            Vector3 d = b.center() - camPos;
            // Squared distance orders the same as distance and saves a root. A negative
            // determinant, as from scale (-1, 1, 1), means the winding of the triangles is
            // reversed.
            r.items.push_back({mr, g, model, b, d.sqrMagnitude(), det < 0.0f});
        }
    }

    // ---- shadow map ----
    const bool wantShadows = sun && sun->shadows != LightShadows::None && sun->intensity > 0.0f &&
                             QualitySettings::ShadowsEnabled(level) && QualitySettings::FullMaterials(level) &&
                             rs.shadowDistance > 0.0f;
    render::ShadowCamera shadowCam;
    // Get is called only when shadows are wanted, so levels without them do not build the program.
    // If the program or the map cannot be had, the frame goes on unshadowed.
    gl::Program* shadowProgram = wantShadows ? r.shadow.Get() : nullptr;
    if (shadowProgram && r.shadowMap.Ensure(QualitySettings::ShadowMapSize(level))) {
        shadowCam = render::FitShadowCamera(camPos, cam->transform().rotation(), cam->safeFieldOfView(), cam->aspect(),
                                            cam->safeNear(), std::min(rs.shadowDistance, cam->safeFar()),
                                            sun->direction(), r.shadowMap.size());
        Matrix4x4 lightVp = shadowCam.viewProjection();
        render::Frustum lightFrustum(lightVp);
        glBindFramebuffer(GL_FRAMEBUFFER, r.shadowMap.framebuffer());
        glViewport(0, 0, r.shadowMap.size(), r.shadowMap.size());
        // glClear obeys the depth mask, so writing must be on before the clear.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        // Both sides: ground planes and open ramp shells are single faces.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths away from the light, by a part that grows with the slope and a
        // constant part, so that lit surfaces do not shadow themselves through rounding.
        glPolygonOffset(1.6f, 4.0f);
        shadowProgram->Use();
        for (const DrawItem& it : r.items) {
            // Tested against the light's frustum, not the camera's, and without the camera's
            // culling mask: a layer hidden from the camera still casts.
            if (!it.renderer->castShadows() || !lightFrustum.Intersects(it.bounds)) continue;
            const Material* mat = it.renderer->material.get();
            // The map holds only depth, so a see-through object would cast a shadow as solid as a
            // wall's.
            if (mat && mat->renderMode == Material::RenderMode::Transparent) continue;
            shadowProgram->Set("uLightMvp", Matrix4x4{lightVp.m * it.model});
            glBindVertexArray(it.mesh->vao);
            DrawMesh(*it.mesh, it.model, lightFrustum);
            ++m_stats.shadowCasters;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // More than a statistic: the lit pass reads this flag to decide whether there is a map to
        // sample.
        m_stats.shadows = true;
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glViewport(0, 0, drawWidth, drawHeight);
        MarkPart(FramePart::Shadow);
    }

    // ---- clear ----
    const bool drawSky = cam->clearFlags == CameraClearFlags::Skybox && skyMat;
    // With a sky the clear uses its horizon colour, which is what remains if the sky program
    // cannot be built.
    Color clear = drawSky ? ColorOr(skyMat, "_HorizonColor", cam->backgroundColor) : cam->backgroundColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // ---- lit pass: opaque front to back (cheap on fill rate), then transparent back to front ----
    std::vector<const DrawItem*>& opaque = r.opaque;
    std::vector<const DrawItem*>& transparent = r.transparent;
    opaque.clear();
    transparent.clear();
    for (const DrawItem& it : r.items) {
        if (it.renderer->shadowsOnly()) continue;
        // Masking with 31 keeps the shift within the mask's 32 bits; layer 33 would share bit 1.
        if (!(cam->cullingMask & (1 << (it.renderer->gameObject().layer & 31)))) continue;
        if (!frustum.Intersects(it.bounds)) {
            ++m_stats.culled;
            continue;
        }
        const Material* mat = it.renderer->material.get();
        (mat && mat->renderMode == Material::RenderMode::Transparent ? transparent : opaque).push_back(&it);
    }
    std::sort(opaque.begin(), opaque.end(), [](auto* a, auto* b) { return a->distance2 < b->distance2; });
    // Blending mixes each surface with what is already drawn, so the far ones have to come first.
    std::sort(transparent.begin(), transparent.end(), [](auto* a, auto* b) { return a->distance2 > b->distance2; });

    const bool fullMaterials = QualitySettings::FullMaterials(level);
    // 0 is none, 1 hard, 2 soft. Soft needs both the level and the light to ask for it: a soft
    // light at level 3 gives 1, at level 4 gives 2.
    int shadowMode = 0;
    if (m_stats.shadows) shadowMode = QualitySettings::SoftShadows(level) && sun->shadows == LightShadows::Soft ? 2 : 1;
    // The cheap material has no shadows, so no level that uses it casts any.
    gl::Program* lp = !fullMaterials ? r.litCheap.Get() : shadowMode == 2 ? r.lit.Get() : r.litHard.Get();
    if (!lp) lp = r.litCheap.Get();  // the plainest look rather than none
    if (!lp) {
        if (m_debug) m_debug->EndFrame(world.time().unscaledDeltaTime());
        if (viaScene) PresentScene(drawWidth, drawHeight);
        return;
    }
    gl::Program& p = *lp;
    p.Use();
    p.Set("uMainTex", kMainTexUnit);
    p.Set("uBumpMap", kBumpUnit);
    p.Set("uShadowMap", kShadowUnit);
    p.Set("uViewProjection", viewProj);
    p.Set("uCameraPos", camPos);
    // Without a sun the direction is still a usable unit vector, and the black colour removes its
    // contribution. A negative intensity counts as zero.
    Vector3 lightDir = sun ? sun->direction() : Vector3::down();
    Color lightColor = sun ? sun->color * std::max(sun->intensity, 0.0f) : Color::black();
    p.Set("uLightDir", lightDir);
    p.Set3("uLightColor", lightColor);
    p.Set3("uAmbientSky", rs.ambientSkyColor * rs.ambientIntensity);
    p.Set3("uAmbientGround", rs.ambientGroundColor * rs.ambientIntensity);
    // Fog kind as a number for the shader: 0 off, 1 linear, 2 exponential, 3 exponential squared.
    // Changing these means changing the shader with them.
    float fogMode = !rs.fog ? 0.0f : rs.fogMode == FogMode::Linear ? 1.0f : rs.fogMode == FogMode::Exponential ? 2.0f : 3.0f;
    p.Set("uFog", fogMode, rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
    p.Set3("uFogColor", rs.fogColor);
    if (shadowMode > 0) {
        glActiveTexture(GL_TEXTURE0 + kShadowUnit);
        glBindTexture(GL_TEXTURE_2D, r.shadowMap.texture());
        p.Set("uShadowMatrix", shadowCam.viewProjection());
        float texel = 1.0f / static_cast<float>(r.shadowMap.size());
        p.Set("uShadowTexel", Vector2{texel, texel});
        // One and a half shadow texels, measured in world units, so the offset follows the map's
        // resolution and the area it covers.
        p.Set("uShadowNormalOffset", shadowCam.texelWorldSize * 1.5f);
        // The same limit that was given to FitShadowCamera, and the two must stay equal: the map
        // is fitted only that far. With 70 the fade runs from 56 to 70, so shadows do not end at a
        // hard line.
        float dist = std::min(rs.shadowDistance, cam->safeFar());
        p.Set("uShadowFadeStart", dist * 0.8f);
        p.Set("uShadowFadeEnd", dist);
        p.Set("uShadowStrength", Mathf::Clamp01(sun->shadowStrength));
    } else {
        p.Set("uShadowStrength", 0.0f);
        p.Set("uShadowNormalOffset", 0.0f);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    const bool cheapSampling = !fullMaterials || r.software;
    // Shared by the opaque and transparent passes. It sets uniforms on p, which must be the
    // program in use, and leaves culling, winding and the sampler as the last item needed them.
    auto drawItem = [&](const DrawItem& it) {
        const MeshRenderer& mr = *it.renderer;
        // Shared by renderers that have no material.
        static const Material kPlain("Default");
        const Material& mat = mr.material ? *mr.material : kPlain;
        p.Set("uModel", Matrix4x4{it.model});
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale:
        // stretching x by 2 scales a normal's x by 0.5. Matrices without an inverse were dropped
        // when the items were gathered.
        glm::mat3 nm = glm::inverseTranspose(glm::mat3(it.model));
        p.SetMat3("uNormalMatrix", &nm[0][0]);
        p.Set("uMirror", it.mirrored ? -1.0f : 1.0f);
        p.Set("uUvTransform", mat.mainTextureScale.x, mat.mainTextureScale.y, mat.mainTextureOffset.x,
              mat.mainTextureOffset.y);
        p.Set("uColor", mat.color());
        p.Set3("uEmission", mat.GetColor("_EmissionColor"));
        p.Set("uGloss", Mathf::Clamp01(mat.GetFloat("_Glossiness", 0.15f)));
        p.Set("uUnlit", mat.unlit ? 1 : 0);
        p.Set("uShadows", mr.receiveShadows ? shadowMode : 0);
        glActiveTexture(GL_TEXTURE0 + kMainTexUnit);
        const TexturePtr main = mat.mainTexture();
        glBindTexture(GL_TEXTURE_2D, r.textures.Get(main, r.textures.white()));
        // The cheap samplers read mip levels and filter, so they replace a texture's own settings
        // only if it has mipmaps and asks for filtering. Without mipmaps it would count as
        // incomplete, and an unfiltered one would lose its hard texel edges.
        const bool cheapMain = cheapSampling && (!main || (main->filter && main->mipmaps));
        // A bound sampler overrides the texture's own parameters until it is replaced; 0 gives
        // control back to the texture.
        glBindSampler(kMainTexUnit,
                      !cheapMain ? 0 : !main || main->repeat ? r.cheapSamplerRepeat : r.cheapSamplerClamp);
        // The cheap path reads no normal map: nothing to upload or keep for it.
        TexturePtr bump = it.mesh->hasUv && fullMaterials ? mat.GetTexture("_BumpMap") : nullptr;
        glActiveTexture(GL_TEXTURE0 + kBumpUnit);
        glBindTexture(GL_TEXTURE_2D, r.textures.Get(bump, r.textures.flatNormal()));
        p.Set("uBumpScale", bump ? mat.GetFloat("_BumpScale", 1.0f) : 0.0f);
        if (mat.doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        // The mirrored view keeps clockwise fronts clockwise; a mirroring scale flips them.
        glFrontFace(it.mirrored ? GL_CCW : GL_CW);
        glBindVertexArray(it.mesh->vao);
        DrawMesh(*it.mesh, it.model, frustum);
        ++m_stats.drawn;
    };
    for (const DrawItem* it : opaque) drawItem(*it);
    MarkPart(FramePart::Opaque);

    // ---- sky, behind everything drawn ----
    if (gl::Program* skyProgram = drawSky ? r.sky.Get() : nullptr) {
        gl::Program& sky = *skyProgram;
        sky.Use();
        sky.Set("uInverseViewProjection", viewProj.inverse());
        sky.Set("uCameraPos", camPos);
        sky.Set3("uSkyColor", ColorOr(skyMat, "_SkyColor", Color{0.33f, 0.56f, 0.86f, 1.0f}));
        sky.Set3("uHorizonColor", ColorOr(skyMat, "_HorizonColor", Color{0.80f, 0.87f, 0.94f, 1.0f}));
        sky.Set3("uGroundColor", ColorOr(skyMat, "_GroundColor", Color{0.45f, 0.43f, 0.40f, 1.0f}));
        // Negated because lightDir points the way the light travels, away from the sun.
        sky.Set("uSunDir", -lightDir);
        sky.Set3("uSunColor", sun ? sun->color * 0.9f : Color::black());
        // The material gives the size in degrees: the default 2.5 becomes about 0.044 radians.
        // Zero when there is no sun.
        sky.Set("uSunSize", sun ? std::max(skyMat->GetFloat("_SunSize", 2.5f), 0.0f) * Mathf::Deg2Rad : 0.0f);
        // The depth buffer was cleared to 1, so a sky at the far plane passes LEQUAL where nothing
        // was drawn and would fail LESS. Coming after the opaque meshes, it shades only the pixels
        // they left open.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glBindVertexArray(r.emptyVao);
        // No attributes are supplied, so the vertex shader has to place the three corners itself.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        // Uniform calls act on the current program, so the lit one has to be back before drawItem
        // runs for the transparent list.
        p.Use();
        MarkPart(FramePart::Sky);
    }

    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent surfaces are still hidden by opaque ones but write no depth, so they do not
        // block each other. Writing is restored afterwards for the lines and for later clears.
        glDepthMask(GL_FALSE);
        for (const DrawItem* it : transparent) drawItem(*it);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // ---- debug lines ----
    gl::Program* line = m_debug && m_debug->enabled && !m_debug->segments().empty() ? r.line.Get() : nullptr;
    if (line) {
        r.lineData.clear();
        for (const DebugDraw::Segment& s : m_debug->segments())
            r.lineData.insert(r.lineData.end(), {s.a.x, s.a.y, s.a.z, s.color.r, s.color.g, s.color.b, s.color.a,
                                                 s.b.x, s.b.y, s.b.z, s.color.r, s.color.g, s.color.b, s.color.a});
        line->Use();
        line->Set("uViewProjection", viewProj);
        glBindVertexArray(r.lineVao);
        glBindBuffer(GL_ARRAY_BUFFER, r.lineVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.lineData.size() * sizeof(float)), r.lineData.data(),
                     GL_STREAM_DRAW);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // A segment adds 14 floats, and 14 / 7 gives its two vertices. The depth test is still on,
        // so lines behind solid objects are hidden.
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(r.lineData.size() / 7));
        glDisable(GL_BLEND);
        m_stats.debugLines = static_cast<int>(m_debug->segments().size());
    }
    if (m_debug) m_debug->EndFrame(world.time().unscaledDeltaTime());

    glBindVertexArray(0);
    // Left bound, the sampler would also override the settings of textures the GUI draws through
    // this unit.
    glBindSampler(kMainTexUnit, 0);
    glFrontFace(GL_CCW);  // what the GUI backend expects to find
    glActiveTexture(GL_TEXTURE0);
    if (r.ProgramsTried() != programsTried) gl::ReleaseShaderCompiler();
    MarkPart(FramePart::Transparent);
    if (viaScene) PresentScene(drawWidth, drawHeight);
    gl::CheckError("drawing the scene");
}

// Copies the intermediate target to the window and leaves the window bound with a full-size
// viewport. The samples are resolved first, because GL does not allow a multisampled framebuffer
// to be stretched by a blit. Render uses this only for window output, hence the fixed framebuffer
// 0.
void Renderer::PresentScene(int drawWidth, int drawHeight) {
    gl::OffscreenTarget& scene = m_impl->scene;
    scene.Resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.readFramebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal size NEAREST copies pixel for pixel; any other size is smoothed.
    const GLenum filter = drawWidth == m_width && drawHeight == m_height ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, drawWidth, drawHeight, 0, 0, m_width, m_height, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, m_width, m_height);
    MarkPart(FramePart::Copy);
}

void Renderer::BeginGui(World& world) {
    if (m_gui) m_gui->BeginFrame(m_width, m_height, world.time().unscaledDeltaTime());
}

void Renderer::EndGui(World&) {
    if (!m_gui) return;
    // Binds the output itself, not the scaled scene target, so text stays sharp. This has to come
    // after Render, whose final copy would paint over the GUI.
    glBindFramebuffer(GL_FRAMEBUFFER, m_offscreen ? m_impl->offscreen.framebuffer() : 0);
    glViewport(0, 0, m_width, m_height);
    m_gui->EndFrame();
    MarkPart(FramePart::Gui);
}

// Reads the picture at output size, including the GUI if EndGui has run. A multisampled offscreen
// target must be resolved before its pixels can be read.
Texture Renderer::ReadPixels() {
    if (m_offscreen) {
        m_impl->offscreen.Resolve();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_impl->offscreen.readFramebuffer());
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // The back buffer's contents are undefined after a swap, so a window has to be read before
        // its frame is shown.
        glReadBuffer(GL_BACK);
    }
    Texture t = ReadFramebuffer(m_width, m_height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return t;
}

}  // namespace pl
