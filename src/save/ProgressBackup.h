#pragma once
// The progress backup: a small file beside the preference store that keeps
// the player's XP and challenge board, so a profile whose XP was lost can be
// restored. The menu writes it one frame after each start and reads it when
// the loaded XP is 0; these are its two operations, for the menu to call with
// its own fields.
#include <array>
#include <filesystem>
#include <optional>

#include "platform/PrefsStore.h"
#include "save/LevelCurve.h"
#include "save/SaveClass.h"

// The part of the menu's profile the backup mirrors.
struct BackupProgress {
    int AccumulatedPoints = 0;
    std::array<int, SaveClass::kBoardSize> ChallengeBoard{};

    bool operator==(const BackupProgress&) const = default;
};

class ProgressBackup {
public:
    static constexpr const char* kFileName = "PlayerData.dat";
    static constexpr int kMaxXP = save::kMaxXP;         // top of the level curve
    static constexpr size_t kMaxFileBytes = 64 * 1024;  // a real backup is a few hundred bytes
    static constexpr int kMaxChallengeLevel = 5;

    // `dataDir` is the persistent data folder (the preference store's folder).
    ProgressBackup(pl::PrefsStore& prefs, std::filesystem::path dataDir);

    std::filesystem::path path() const { return m_dataDir / kFileName; }

    // The menu's SaveData: fills `savedData` (the menu's SavedData record)
    // from the profile and replaces the file with it atomically. Never throws;
    // false (with one log line) when the file could not be written, which
    // the menu ignores: its next start writes the file again.
    bool SaveData(const BackupProgress& profile, SaveClass& savedData) const;

    // The menu's BackupCheckForData. When the file holds a backup record, that
    // record replaces `savedData`. When its XP is above 0 as well, "AccPoints"
    // and "Chal0".."Chal4" are written from it and the restored progress is
    // returned: the menu copies it into its own fields and reloads its stats.
    // Nullopt whenever nothing was restored (no file, unreadable or foreign
    // file, XP of 0 or less); a bad file costs one log line, nothing more.
    std::optional<BackupProgress> BackupCheckForData(SaveClass& savedData) const;

private:
    pl::PrefsStore& m_prefs;
    std::filesystem::path m_dataDir;
};
