/*
 * Picks the data folder once: the installed one if it has a maps folder, else the path compiled
 * in.
 */
#include "content/DataFolder.h"

#include "platform/Log.h"
#include "platform/ProgramPath.h"

namespace parkline {

namespace {

std::filesystem::path FindDataFolder() {
    if (auto program = pl::ProgramPath()) {
        const std::filesystem::path installed = program->parent_path().parent_path() / "share" / "parkline" / "data";
        // With an error code, a failing lookup counts as "not there" instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_directory(installed / "maps", ec)) {
            pl::Log::Info(pl::Str("game data from ", installed.string()));
            return installed;
        }
    }
    return std::filesystem::path(PARKLINE_DATA_DIR);
}

}  // namespace

const std::filesystem::path& GameDataFolder() {
    static const std::filesystem::path folder = FindDataFolder();
    return folder;
}

}  // namespace parkline
