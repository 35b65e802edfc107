// Kills a writing process at random moments and checks that every write it
// acknowledged survived and the database stayed sound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/helpers/PrefsWriteSequence.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Rounds per run; PARKLINE_KILL_ROUNDS asks for more (a long run by hand).
int Rounds() {
    const char* text = std::getenv("PARKLINE_KILL_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 40;
}
constexpr int kMaxWritesPerRound = 100000;  // far more than fit before the kill
constexpr int kMaxDelayMs = 50;
constexpr int kMaxAcksBeforeKill = 40;

fs::path FindWriter() {
    std::vector<fs::path> candidates;
#ifdef PARKLINE_BINARY_DIR
    candidates.push_back(fs::path(PARKLINE_BINARY_DIR) / "tests" / "prefs_writer");
#endif
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        candidates.push_back(self.parent_path() / "prefs_writer");
    for (const fs::path& p : candidates) {
        if (fs::is_regular_file(p, ec))
            return p;
    }
    return {};
}

// One run of the writer, its stdout on a pipe.
class WriterProcess {
public:
    WriterProcess(const fs::path& exe, const fs::path& dataDir, int round) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        // Everything the child needs is built before fork: after it, only
        // async-signal-safe calls are allowed.
        std::vector<std::string> args = {exe.string(), dataDir.string(), std::to_string(round),
                                         std::to_string(kMaxWritesPerRound)};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        m_fd = fds[0];
        if (m_pid < 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~WriterProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            close(m_fd);
    }
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool started() const { return m_pid > 0 && m_fd >= 0; }

    // Reads what arrives within `timeoutMs`; false once the pipe is closed.
    bool Read(int timeoutMs) {
        pollfd p{m_fd, POLLIN, 0};
        int ready = poll(&p, 1, timeoutMs);
        if (ready <= 0)
            return true;
        char buffer[4096];
        ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            return true;
        if (n <= 0)
            return false;
        m_pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = m_pending.find('\n')) != std::string::npos) {
            m_lines.push_back(m_pending.substr(0, end));
            m_pending.erase(0, end + 1);
        }
        return true;
    }

    // Kills the writer and collects every line it managed to write first.
    // Returns the wait status.
    int KillAndDrain() {
        kill(m_pid, SIGKILL);
        while (Read(1000)) {
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

    const std::vector<std::string>& lines() const { return m_lines; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_pending;  // a line cut off by the kill never counts
    std::vector<std::string> m_lines;
};

// Removes the folder however the test leaves.
struct FolderCleanup {
    fs::path dir;
    ~FolderCleanup() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

bool IsOverwrittenKey(const std::string& key) {
    return key == prefs_kill::kCounterKey || key == prefs_kill::kMixedKey;
}

TEST(PrefsKillTest, AcknowledgedWritesSurviveSigkill) {
    const fs::path writer = FindWriter();
    ASSERT_FALSE(writer.empty())
        << "prefs_writer not found next to the test binary; build the prefs_writer target";

    const fs::path dir = fs::temp_directory_path() / pl::Str("parkline-prefs-kill-", getpid());
    fs::remove_all(dir);
    FolderCleanup cleanup{dir};

    // Fixed seed, so a failing round can be replayed.
    std::mt19937 rng(0x5EED2024u);
    std::uniform_int_distribution<int> delayMs(0, kMaxDelayMs);
    std::uniform_int_distribution<int> ackTarget(0, kMaxAcksBeforeKill);

    std::vector<int> ackedPerRound;
    // For the keys written over and over: the newest acknowledged write, and
    // the write last found in the store (which must never go backwards).
    std::map<std::string, prefs_kill::WriteId> newestAcked;
    std::map<std::string, prefs_kill::WriteId> lastFound;
    int totalAcks = 0;
    int killedMidRound = 0;

    const int kRounds = Rounds();
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(pl::Str("round ", round));
        // Half the rounds die at a moment in time (from before exec to well
        // into the writes), half right after a given acknowledgement, when the
        // next write is most likely under way.
        const bool byAcks = round % 2 == 1;
        const int delay = delayMs(rng);
        const size_t target = static_cast<size_t>(ackTarget(rng));

        WriterProcess child(writer, dir, round);
        ASSERT_TRUE(child.started());
        const auto start = Clock::now();
        const auto deadline =
            start + (byAcks ? std::chrono::milliseconds(5000) : std::chrono::milliseconds(delay));
        bool open = true;
        while (open) {
            if (byAcks && child.lines().size() > target)
                break;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                break;
            open = child.Read(static_cast<int>(left));
        }
        const int status = child.KillAndDrain();
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << "writer failed on its own, status " << status;
        if (killed)
            ++killedMidRound;

        int acked = 0;
        for (const std::string& line : child.lines()) {
            ASSERT_EQ(line, pl::Str("ack ", acked)) << "acknowledgements out of order";
            ++acked;
        }
        ackedPerRound.push_back(acked);
        totalAcks += acked;
        for (int seq = 0; seq < acked; ++seq) {
            prefs_kill::Write w = prefs_kill::WriteAt(round, seq);
            if (IsOverwrittenKey(w.key))
                newestAcked[w.key] = {round, seq};
        }

        // The first round may die before the folder exists.
        if (!fs::exists(dir)) {
            ASSERT_EQ(acked, 0);
            continue;
        }
        auto store = pl::PrefsStore::Open(dir);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->movedAside().empty()) << "the store was treated as corrupt";
        ASSERT_TRUE(store->IntegrityCheck());
        for (const auto& entry : fs::directory_iterator(dir)) {
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
        }

        // Whatever is in the store was written by exactly one write of the
        // sequence, in full.
        std::map<std::string, pl::PrefEntry> found;
        for (pl::PrefEntry& e : store->List()) {
            auto id = prefs_kill::IdentifyWrite(e);
            ASSERT_TRUE(id.has_value()) << "unexpected entry " << e.key;
            ASSERT_LE(id->round, round) << e.key;
            ASSERT_TRUE(prefs_kill::Matches(e, prefs_kill::WriteAt(id->round, id->seq)))
                << e.key << " does not hold what write " << id->round << "." << id->seq << " wrote";
            if (IsOverwrittenKey(e.key)) {
                auto acked = newestAcked.find(e.key);
                if (acked != newestAcked.end()) {
                    ASSERT_GE(*id, acked->second) << e.key << " lost a write";
                }
                auto seen = lastFound.find(e.key);
                if (seen != lastFound.end()) {
                    ASSERT_GE(*id, seen->second) << e.key << " went back in time";
                }
                lastFound[e.key] = *id;
            }
            found.emplace(e.key, std::move(e));
        }
        // And every acknowledged write is there.
        for (int r = 0; r <= round; ++r) {
            for (int seq = 0; seq < ackedPerRound[r]; ++seq) {
                prefs_kill::Write w = prefs_kill::WriteAt(r, seq);
                ASSERT_TRUE(found.count(w.key))
                    << "acknowledged write " << r << "." << seq << " (" << w.key << ") is missing";
            }
        }
    }
    std::printf("writer kills: %d of %d rounds killed mid-run, %d writes acknowledged\n", killedMidRound, kRounds,
                totalAcks);
    // The rounds must really have cut writes short, and written something.
    EXPECT_GT(killedMidRound, kRounds / 2);
    EXPECT_GT(totalAcks, kRounds);
}

}  // namespace
