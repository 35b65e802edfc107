#pragma once
// Where the game keeps what it can always make again (the animation graph in
// binary form, mesh collider trees, painted pictures, synthesized sounds):
// $XDG_CACHE_HOME/parkline/<layout version>, or ~/.cache/parkline/... when
// that variable is unset or not an absolute path. Nothing in it is ever
// needed: a missing folder, a missing file or a bad one only means the thing
// is made again. The layout version is in the path so an older or newer build
// of the game never reads files it does not understand.
#include <filesystem>
#include <string>

namespace pl {

inline constexpr int kCacheLayoutVersion = 1;

// The folder from the two environment values (either may be null or empty);
// empty when neither gives an absolute path, which turns caching off.
std::filesystem::path CacheFolderFrom(const char* xdgCacheHome, const char* home);

// The folder for this process's environment, read anew on each call.
std::filesystem::path CacheFolder();

}  // namespace pl
