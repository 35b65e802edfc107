#pragma once
// Where the running program lives, so an installed build finds the files it
// was installed with.
#include <filesystem>
#include <optional>

namespace pl {

// The running executable's own path, or nullopt where the system cannot say.
std::optional<std::filesystem::path> ProgramPath();

}  // namespace pl
