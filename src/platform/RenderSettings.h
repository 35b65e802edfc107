#pragma once
// The look of a scene as a whole: its sky, its ambient light and its fog.
// Every scene has its own, on an object named "RenderSettings" that the scene
// builder creates (or the first code that asks for it); a scene load replaces
// it with the next scene's. QualitySettings is global: it outlives scenes.
#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Math.h"

namespace pl {

class World;

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public Component {
    PL_COMPONENT(RenderSettings)
public:
    // The scene's sky material (see Material.h for its colours); null leaves
    // the main camera's background colour as the sky.
    MaterialPtr skybox;

    // Ambient light, blended from the ground colour (surfaces facing down)
    // to the sky colour (facing up), so a shadow is dim, not black.
    Color ambientSkyColor{0.50f, 0.55f, 0.64f, 1.0f};
    Color ambientGroundColor{0.34f, 0.31f, 0.28f, 1.0f};
    float ambientIntensity = 1.0f;

    bool fog = false;
    Color fogColor{0.72f, 0.80f, 0.88f, 1.0f};
    FogMode fogMode = FogMode::Linear;
    float fogDensity = 0.01f;          // exponential modes
    float fogStartDistance = 60.0f;    // linear mode
    float fogEndDistance = 400.0f;

    // How far from the camera shadows are drawn (quality levels with shadows).
    float shadowDistance = 70.0f;

    // The settings of the active scene, or null.
    static RenderSettings* Find(const World& world);
    // The active scene's settings, made (with the defaults above) when missing.
    static RenderSettings& Ensure(World& world);
};

// Graphics quality levels 0..5. The game uses two: 2 "Normal" (no shadows)
// and 4 "High" (shadow mapping with soft edges). Level 3 has hard shadows
// from a smaller map, level 5 a larger one; 0 and 1 are like 2.
namespace QualitySettings {
inline constexpr int kNormal = 2;
inline constexpr int kHigh = 4;
inline constexpr int kLevelCount = 6;

int GetQualityLevel();
// Out-of-range levels are logged and change nothing.
void SetQualityLevel(int level);
const char* LevelName(int level);
bool ShadowsEnabled(int level);
// Side of the square shadow map in texels; 0 without shadows.
int ShadowMapSize(int level);
bool SoftShadows(int level);
// The quality ladder for weak devices. Software rasterizers and phone GPUs
// are fill-bound, so the cheap levels draw as few and as cheap pixels as
// they can: no multisampling, a material path without normal maps and
// specular highlights, and a render scale that can hold the frame budget.
//
// Multisampling of the scene: 4 samples from "High" up, none below it and
// none on a software rasterizer, where it alone costs more than the scene.
int AntiAliasingSamples(int level, bool softwareRasterizer);
// The full material (normal map, specular highlight) from "Good" up.
bool FullMaterials(int level);
// The share of the window's width and height the scene is drawn at (the GUI
// always gets the full window). 0 is automatic: the renderer lowers it while
// frames take longer than the budget and raises it again when they are quick.
inline constexpr float kAutomaticRenderScale = 0.0f;
inline constexpr float kMinRenderScale = 0.5f;
float RenderScale();
// 0 (automatic) or a scale, clamped to kMinRenderScale..1.
void SetRenderScale(float scale);
}  // namespace QualitySettings

}  // namespace pl
