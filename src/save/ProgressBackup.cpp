/*
 * Copies XP and challenge levels into a backup file, and from that file back into the preference
 * store. Both directions go through a SaveClass record owned by the caller, which is overwritten
 * on the way.
 */
#include "save/ProgressBackup.h"

#include <system_error>

#include "platform/Log.h"
#include "save/AtomicFile.h"
#include "save/PrefKeys.h"

ProgressBackup::ProgressBackup(pl::PrefsStore& prefs, std::filesystem::path dataDir)
    : m_prefs(prefs), m_dataDir(std::move(dataDir)) {}

bool ProgressBackup::SaveData(const BackupProgress& profile, SaveClass& savedData) const {
    savedData.SavedXP = profile.AccumulatedPoints;
    savedData.NoAds = true;
    for (size_t i = 0; i < savedData.SavedChallengeBoard.size(); ++i)
        savedData.SavedChallengeBoard[i] = profile.ChallengeBoard[i];
    // For whole numbers this means kMaxXP or more.
    savedData.BoughtMaxLevel = profile.AccumulatedPoints > kMaxXP - 1;

    std::string error;
    if (!WriteFileAtomically(path(), WriteSaveClass(savedData), &error)) {
        pl::Log::Warn(pl::Str("Progress backup not written: ", error));
        return false;
    }
    return true;
}

std::optional<BackupProgress> ProgressBackup::BackupCheckForData(SaveClass& savedData) const {
    const std::filesystem::path file = path();
    std::error_code ec;
    // The error_code overload does not throw; a failed lookup counts as no file and logs nothing.
    if (!std::filesystem::exists(file, ec))
        return std::nullopt;

    std::string error;
    auto bytes = ReadFileCapped(file, kMaxFileBytes, &error);
    std::optional<SaveClass> record;
    // Reading and parsing share `error`, so the single log line below reports whichever step
    // failed.
    if (bytes)
        record = ReadSaveClass(*bytes, &error);
    if (!record) {
        pl::Log::Warn(pl::Str("Progress backup ignored: ", error));
        return std::nullopt;
    }
    // Done before the XP test, so the caller's record changes even when nullopt follows.
    savedData = *record;
    if (record->SavedXP <= 0)
        return std::nullopt;

    BackupProgress restored;
    // The flag wins over the number, so XP saved above kMaxXP comes back as exactly kMaxXP.
    restored.AccumulatedPoints = record->BoughtMaxLevel ? kMaxXP : record->SavedXP;
    bool clamped = false;
    for (size_t i = 0; i < restored.ChallengeBoard.size(); ++i) {
        // A level outside 0..5 would index past the challenge tables later on.
        const int level = record->SavedChallengeBoard[i];
        // A level of 7 becomes 5 and -2 becomes 0.
        restored.ChallengeBoard[i] =
            level < 0 ? 0 : (level > kMaxChallengeLevel ? kMaxChallengeLevel : level);
        clamped = clamped || restored.ChallengeBoard[i] != level;
    }
    if (clamped)
        pl::Log::Warn("Progress backup: challenge levels outside 0 to 5 were clamped");

    // The store receives the clamped values, the same ones that are returned.
    m_prefs.SetInt(PrefKeys::AccPoints, restored.AccumulatedPoints);
    for (int i = 0; i < SaveClass::kBoardSize; ++i)
        m_prefs.SetFloat(PrefKeys::Chal(i), static_cast<float>(restored.ChallengeBoard[i]));
    return restored;
}
