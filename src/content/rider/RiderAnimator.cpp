/*
 * Loads the rider's animation graph from the game data folder on the first request and keeps the
 * result for later callers.
 */
#include "content/rider/RiderAnimator.h"

#include <mutex>

#include "content/DataFolder.h"
#include "platform/AnimatorJson.h"
#include "platform/CacheFolder.h"

namespace parkline {

std::filesystem::path DefaultRiderGraphPath() {
    return GameDataFolder() / "rider" / "graph.json";
}

std::shared_ptr<const pl::AnimatorController> RiderAnimatorController() {
    static std::once_flag once;
    static std::shared_ptr<const pl::AnimatorController> cached;
    // A null result counts as done too, so a failed load is not tried again.
    std::call_once(once, [] {
        pl::AnimatorLoadResult r = pl::LoadAnimatorControllerFile(DefaultRiderGraphPath(), pl::CacheFolder());
        cached = r.controller;  // the loader has logged the reason when it is null
    });
    return cached;
}

}  // namespace parkline
