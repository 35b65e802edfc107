#pragma once
// Writes best runs off the frame. Coding a run and putting it on disk with
// its flushes takes tens of milliseconds on a slow disk, far more than a
// frame, and the record frame is the one a player is watching: so the run
// is handed to a worker thread that codes it, checks it reads back, and
// writes it through WriteFileAtomically (a crash mid-write still keeps the
// old best whole).
//
// One write at a time: a new one first waits for the one before it, and so
// do loads (ghost::Load waits for the shared writer), so nothing reads a
// file that is being replaced and two writes never race for one file. The
// destructor waits too, so a write under way when the game quits is
// finished, not cut off.
//
// Only one thread (the game's) calls its functions; the worker touches
// nothing but the run it was handed and its own outcome.
#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "save/AtomicFile.h"
#include "save/BestRun.h"

namespace ghost {

class BestRunWriter {
public:
    struct Outcome {
        int map = 0;
        int points = 0;
        int samples = 0;
        bool written = false;
        std::string error;  // why not, when not written
    };

    BestRunWriter() = default;
    BestRunWriter(const BestRunWriter&) = delete;
    BestRunWriter& operator=(const BestRunWriter&) = delete;
    ~BestRunWriter();

    // Starts writing `run` as its map's best in `dataDir`, once the write
    // before it (if any) is done. Returns at once otherwise.
    void Submit(std::filesystem::path dataDir, BestRun run, AtomicWriteOptions options = {});
    // Returns when no write is under way.
    void Wait();
    bool Busy() const;
    // The outcome of the last write once it is done, handed out once.
    std::optional<Outcome> TakeOutcome();

private:
    void Join();

    std::thread m_worker;
    std::atomic<bool> m_done{true};
    Outcome m_outcome;  // the worker's until m_done
    bool m_taken = true;
};

// The game's one writer: every best run the game keeps goes through it.
BestRunWriter& SharedBestRunWriter();

}  // namespace ghost
