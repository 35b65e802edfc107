/*
 * Codes, checks and writes a best run on a worker thread, one at a time. Submit joins the previous
 * worker before it resets m_outcome, because that worker writes there until it sets m_done. The
 * release store of m_done and the acquire load in Busy make the finished outcome visible to the
 * caller.
 */
#include "save/BestRunWriter.h"

#include <utility>
#include <vector>

#include "platform/Log.h"

namespace ghost {

BestRunWriter::~BestRunWriter() { Join(); }

void BestRunWriter::Join() {
    if (m_worker.joinable()) m_worker.join();
}

void BestRunWriter::Submit(std::filesystem::path dataDir, BestRun run, AtomicWriteOptions options) {
    Join();
    // An outcome nobody took is about to be overwritten, so a failure is logged here.
    if (!m_taken && !m_outcome.written)
        pl::Log::Warn("best run of map " + std::to_string(m_outcome.map) + " not kept: " + m_outcome.error);
    m_outcome = {run.map, run.points, static_cast<int>(run.samples.size()), false, {}};
    m_taken = false;
    m_done.store(false, std::memory_order_release);
    m_worker = std::thread([this, dir = std::move(dataDir), run = std::move(run), options = std::move(options)] {
        const std::vector<std::uint8_t> bytes = Encode(run);
        std::string why;
        // A run that would not read back (a pose gone to NaN) must not take
        // the place of a best that does.
        if (!Decode(bytes, &why))
            m_outcome.error = "it would not read back: " + why;
        else
            m_outcome.written = WriteFileAtomically(FileFor(dir, run.map), bytes, &m_outcome.error, options);
        m_done.store(true, std::memory_order_release);
    });
}

void BestRunWriter::Wait() { Join(); }

bool BestRunWriter::Busy() const { return m_worker.joinable() && !m_done.load(std::memory_order_acquire); }

std::optional<BestRunWriter::Outcome> BestRunWriter::TakeOutcome() {
    if (m_taken || Busy()) return std::nullopt;
    // The worker has set m_done by now, so this join waits at most for the thread to end.
    Join();
    m_taken = true;
    return m_outcome;
}

BestRunWriter& SharedBestRunWriter() {
    static BestRunWriter writer;
    return writer;
}

}  // namespace ghost
