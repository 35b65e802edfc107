#include "app/BenchDataFolder.h"

#include <unistd.h>

#include <chrono>
#include <string>
#include <system_error>

#include "platform/Log.h"

namespace parkline {

BenchDataFolder::BenchDataFolder(AppOptions& options) {
    if (!options.bench || options.dataDir) return;
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return;
    // The process id keeps two runs at once apart; the clock keeps a folder
    // left by a run that was killed from being taken over by the next one.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    std::filesystem::path folder =
        base / ("parkline-bench-" + std::to_string(::getpid()) + "-" + std::to_string(stamp));
    if (!std::filesystem::create_directory(folder, ec) || ec) {
        pl::Log::Warn("bench: no fresh data folder could be made; the run uses the profile folder");
        return;
    }
    options.dataDir = folder;
    m_made = folder;
}

BenchDataFolder::~BenchDataFolder() {
    if (!m_made) return;
    std::error_code ec;
    std::filesystem::remove_all(*m_made, ec);
}

}  // namespace parkline
