#pragma once
// A timing run measures the game as a new player meets it: without
// --data-dir it gets a fresh profile in a folder of its own, removed when
// the run ends, so a best run stored in the player's profile never turns the
// built-in ride into a ghost race and no timing run writes into the profile.
#include <filesystem>
#include <optional>

#include "app/CommandLine.h"

namespace parkline {

class BenchDataFolder {
public:
    // Gives `options` a fresh data folder when it is a timing run without one.
    explicit BenchDataFolder(AppOptions& options);
    ~BenchDataFolder();
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;

    // The folder made for the run, if one was.
    const std::optional<std::filesystem::path>& made() const { return m_made; }

private:
    std::optional<std::filesystem::path> m_made;
};

}  // namespace parkline
