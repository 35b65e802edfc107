/*
 * Resolves the /proc/self/exe link to the executable's path; a failed read gives nullopt, not an
 * exception.
 */
#include "platform/ProgramPath.h"

#include <system_error>

namespace pl {

std::optional<std::filesystem::path> ProgramPath() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty())
        return std::nullopt;
    return self;
}

}  // namespace pl
