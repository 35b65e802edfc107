#include "platform/CacheFolder.h"

#include <cstdlib>
#include <string>

namespace pl {

std::filesystem::path CacheFolderFrom(const char* xdgCacheHome, const char* home) {
    std::filesystem::path base;
    // The base directory rules ignore a relative value: it would depend on
    // whatever folder the game happened to be started from.
    if (xdgCacheHome && *xdgCacheHome && std::filesystem::path(xdgCacheHome).is_absolute())
        base = xdgCacheHome;
    else if (home && *home && std::filesystem::path(home).is_absolute())
        base = std::filesystem::path(home) / ".cache";
    else
        return {};
    return base / "parkline" / std::to_string(kCacheLayoutVersion);
}

std::filesystem::path CacheFolder() {
    return CacheFolderFrom(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

}  // namespace pl
