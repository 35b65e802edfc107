#pragma once
// The folder of the game's designer data (maps, rider, menu texts, the trick
// table). An installed game keeps it beside its program, in
// <prefix>/share/parkline/data for <prefix>/bin/parkline; a build run from
// its build tree reads the source tree's data/ folder.
#include <filesystem>

namespace parkline {

const std::filesystem::path& GameDataFolder();

}  // namespace parkline
