// The game binary killed with SIGKILL at random moments, as a crash, a power
// cut or a phone's task killer would: while it records a replay, and while a
// timed run stores its record. Nothing acknowledged may be lost, every store
// must open as it was, and every recording must play.
//
// Rounds per run: PARKLINE_KILL_ROUNDS (default kDefaultRounds per test);
// the seed is random and printed, PARKLINE_KILL_SEED repeats one.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kDefaultRounds = 15;

int Rounds() {
    const char* text = std::getenv("PARKLINE_KILL_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : kDefaultRounds;
}

uint32_t Seed() {
    const char* text = std::getenv("PARKLINE_KILL_SEED");
    const uint32_t seed =
        text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : std::random_device{}();
    std::printf("kill test seed %u (PARKLINE_KILL_SEED=%u repeats it)\n", seed, seed);
    return seed;
}

// The game binary as a child, its output on a pipe, killed at a moment.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(PARKLINE_BINARY_DIR) + "/src/parkline");
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            dup2(fds[1], STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        m_fd = fds[0];
    }
    ~GameProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            close(m_fd);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Reads output until `deadline`; false once the child closed its output.
    bool ReadUntil(Clock::time_point deadline) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return true;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0)
                continue;
            char buffer[4096];
            ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            m_output.append(buffer, static_cast<size_t>(n));
        }
    }
    // Reads output until it holds `text` or `deadline` passes; true when it does.
    bool ReadUntilText(const std::string& text, Clock::time_point deadline) {
        while (m_output.find(text) == std::string::npos && Clock::now() < deadline)
            if (!ReadUntil(std::min(deadline, Clock::now() + std::chrono::milliseconds(5))))
                break;
        return m_output.find(text) != std::string::npos;
    }
    // Kills the child (if it still runs) and takes what it wrote first.
    // True when the kill landed, false when the child had already finished.
    bool Kill() {
        const bool running = waitpid(m_pid, nullptr, WNOHANG) == 0;
        kill(m_pid, SIGKILL);
        while (ReadUntil(Clock::now() + std::chrono::milliseconds(500)) && running) {
        }
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    const std::string& output() const { return m_output; }

private:
    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_output;
};

class KillTest : public AppProcessTest {};

// The game logs this once it starts its run; kills are timed from there, so
// a loaded machine that starts slowly still gets kills throughout the run.
constexpr const char* kRunStarts = "run manager launched";
constexpr int kStartupKillEvery = 5;  // every fifth round dies while starting instead

// Waits as a round asks: `ms` from the start (a startup kill) or after the run started.
void WaitForKill(GameProcess& game, int round, int ms) {
    const auto start = Clock::now();
    if (round % kStartupKillEvery != 0 && !game.ReadUntilText(kRunStarts, start + std::chrono::seconds(30)))
        return;
    game.ReadUntil(Clock::now() + std::chrono::milliseconds(ms));
}

TEST_F(KillTest, EveryKilledRecordingPlays) {
    std::mt19937 rng(Seed());
    std::uniform_int_distribution<int> delayMs(0, 400);
    Write("ride.txt",
          "0 key down UpArrow\n50 key down RightArrow\n90 key up RightArrow\n140 key down Space\n"
          "170 key up Space\n300 key down LeftArrow\n360 key up LeftArrow\n");
    int killed = 0, withHashes = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(pl::Str("round ", round));
        const std::string replay = Path(pl::Str("kill-", round, ".replay"));
        GameProcess game({"--headless", "--scene", "100", "--frames", "100000", "--input", Path("ride.txt"),
                          "--record", replay, "--data-dir", Path("data")});
        WaitForKill(game, round, delayMs(rng));
        if (game.Kill())
            ++killed;
        if (!fs::exists(replay))
            continue;  // killed before the file was made

        AppRunResult played = Run("--headless --replay " + replay + Data("play"));
        EXPECT_EQ(played.exitCode, 0) << played.output;
        const bool hashed = Read(pl::Str("kill-", round, ".replay")).find("\nhash ") != std::string::npos;
        AppRunResult verified = Run("--headless --replay " + replay + " --verify" + Data("play"));
        if (hashed) {
            ++withHashes;
            EXPECT_EQ(verified.exitCode, 0) << verified.output;
            EXPECT_NE(verified.output.find("replay matches"), std::string::npos) << verified.output;
        } else {
            EXPECT_EQ(verified.exitCode, 3) << verified.output;  // nothing to check is not a pass
        }
        fs::remove(replay);
    }
    std::printf("recording kills: %d of %d rounds killed mid-run, %d recordings held hashes\n", killed,
                rounds, withHashes);
    EXPECT_GT(killed, rounds / 2);
    EXPECT_GT(withHashes, 0);
}

TEST_F(KillTest, ATimedRunKilledWhileItStoresItsRecordLosesNothing) {
    constexpr int kFiller = 300;
    {
        auto store = pl::PrefsStore::Open(dir / "data");
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < kFiller; ++i)
            ASSERT_TRUE(store->SetInt(pl::Str("Filler", i), i));
    }
    std::mt19937 rng(Seed());
    // The run closes (and stores its record) about 0.45 s after it starts: kill around it.
    std::uniform_int_distribution<int> delayMs(0, 700);
    int killed = 0, acknowledged = 0, killedAfterAck = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(pl::Str("round ", round));
        {
            auto store = pl::PrefsStore::Open(dir / "data");
            ASSERT_NE(store, nullptr);
            ASSERT_TRUE(store->SetInt("HighScoreMap100", -1));  // any score beats it
        }
        GameProcess game({"--headless", "--scene", "100", "--mode", "0", "--frames", "1600", "--dt", "0.1",
                          "--data-dir", Path("data")});
        WaitForKill(game, round, delayMs(rng));
        const bool wasKilled = game.Kill();
        if (wasKilled)
            ++killed;
        // The run logs its close only after the record was written.
        const bool acked = game.output().find("timed run on scene 100 closed") != std::string::npos;
        if (acked)
            ++acknowledged;
        if (acked && wasKilled)
            ++killedAfterAck;

        for (const auto& entry : fs::directory_iterator(dir / "data"))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
        auto store = pl::PrefsStore::Open(dir / "data");
        ASSERT_NE(store, nullptr);
        ASSERT_FALSE(store->readOnly());
        ASSERT_TRUE(store->IntegrityCheck());
        const int record = store->GetInt("HighScoreMap100", -99);
        if (acked)
            EXPECT_EQ(record, 0) << "the record was stored, then lost";
        else
            EXPECT_TRUE(record == -1 || record == 0) << record;
        for (int i = 0; i < kFiller; ++i)
            ASSERT_EQ(store->GetInt(pl::Str("Filler", i), -1), i);
    }
    std::printf(
        "timed-run kills: %d of %d rounds killed, %d had stored the record (%d of them killed after)\n",
        killed, rounds, acknowledged, killedAfterAck);
    EXPECT_GT(killed, 0);
}

}  // namespace
