/*
 * Finds or creates the scene's look component, and holds the process-wide quality level and render
 * scale. Both globals are atomics read afresh by each call, so a change shows the next time a
 * caller asks. The per-level functions are plain lookups on the level passed in, and a level
 * outside 0..5 gets the plainest answer: no shadows, no multisampling, the cheap material, an
 * empty name.
 */
#include "platform/RenderSettings.h"

#include <algorithm>
#include <atomic>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace pl {

RenderSettings* RenderSettings::Find(const World& world) { return world.FindObjectOfType<RenderSettings>(); }

RenderSettings& RenderSettings::Ensure(World& world) {
    if (RenderSettings* s = Find(world)) return *s;
    return *world.CreateGameObject("RenderSettings")->AddComponent<RenderSettings>();
}

namespace QualitySettings {

namespace {
std::atomic<int> g_level{kNormal};
constexpr const char* kNames[kLevelCount] = {"Fastest", "Fast", "Normal", "Good", "High", "Best"};
}  // namespace

int GetQualityLevel() { return g_level.load(); }

void SetQualityLevel(int level) {
    if (level < 0 || level >= kLevelCount) {
        Log::Warn(Str("there is no graphics quality level ", level, "; keeping ", g_level.load()));
        return;
    }
    // exchange returns the previous level, so setting the same level twice logs once.
    if (g_level.exchange(level) != level) Log::Info(Str("graphics quality ", level, " (", kNames[level], ")"));
}

const char* LevelName(int level) { return level >= 0 && level < kLevelCount ? kNames[level] : ""; }

bool ShadowsEnabled(int level) { return level >= 3 && level < kLevelCount; }

int ShadowMapSize(int level) {
    switch (level) {
        case 3: return 1024;
        case 4: return 2048;
        case 5: return 4096;
        default: return 0;
    }
}

bool SoftShadows(int level) { return level >= 4 && level < kLevelCount; }

int AntiAliasingSamples(int level, bool softwareRasterizer) {
    return level >= kHigh && level < kLevelCount && !softwareRasterizer ? 4 : 0;
}

bool FullMaterials(int level) { return level >= 3 && level < kLevelCount; }

namespace {
std::atomic<float> g_renderScale{kAutomaticRenderScale};
}  // namespace

float RenderScale() { return g_renderScale.load(); }

void SetRenderScale(float scale) {
    // Written as a negation so that NaN, like zero and negatives, selects automatic. Otherwise 0.2
    // becomes 0.5 and 3 becomes 1.
    if (!(scale > 0.0f)) {
        g_renderScale = kAutomaticRenderScale;
        return;
    }
    g_renderScale = std::clamp(scale, kMinRenderScale, 1.0f);
}

}  // namespace QualitySettings

}  // namespace pl
