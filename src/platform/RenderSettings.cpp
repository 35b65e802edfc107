#include "platform/RenderSettings.h"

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

}  // namespace QualitySettings

}  // namespace pl
