// The profile in environments a player's machine can have: too few file
// descriptors, a read-only data folder, a folder that cannot be read. Run
// as the binary runs, and (when the tests run as root, whom permissions do
// not bind) as an ordinary user.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "AppProcess.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

namespace fs = std::filesystem;

namespace {

// Sets up a profile in a folder under `dir`, runs the game binary on it in a shell with some limit
// or lack of rights, and then checks the exit code, the output and what the store holds. The
// helpers support this: commands can be started without root's rights, a folder can be handed to
// the user they then run as, and stores set aside as corrupt can be counted. Profiles are filled
// before the folder or the process is restricted, because filling them needs the rights that are
// then taken away.
class ProfileEnvironmentTest : public AppProcessTest {
protected:
    // Runs the command as a user that file permissions bind.
    static std::string AsPlayer() { return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : ""; }
    // A folder the player may write to.
    std::string PlayerFolder(const std::string& name) {
        fs::create_directories(dir / name);
        // A folder made by root belongs to root, and a command started through AsPlayer could not
        // write to it. It therefore goes to the same ids, 65534, that AsPlayer switches to. An
        // ordinary user already owns what it creates.
        if (::geteuid() == 0) [[maybe_unused]] int rc = ::chown((dir / name).c_str(), 65534, 65534);
        return Path(name);
    }
    // Checks only the names directly in the folder. The folder must exist, since
    // directory_iterator throws otherwise.
    int CorruptCopies(const std::string& folder) {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir / folder))
            if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++n;
        return n;
    }
};

TEST_F(ProfileEnvironmentTest, TooFewDescriptorsLeaveAHealthyProfileInPlace) {
    {
        // The inner block destroys this store before the game binary opens the same folder.
        auto store = pl::PrefsStore::Open(dir / "data");
        ASSERT_NE(store, nullptr);
        for (int i = 0; i < 300; ++i) ASSERT_TRUE(store->SetInt(pl::Str("K", i), i));
    }
    // A limit of N allows descriptors 0 to N-1, and the standard streams take three of them, so 4
    // leaves one to open and 12 leaves nine.
    for (int limit : {4, 5, 6, 8, 12}) {
        SCOPED_TRACE(limit);
        // The limit is set in a child shell, so the test process keeps its own and can open the
        // store again below.
        auto r = Shell("sh -c 'ulimit -n " + std::to_string(limit) + "; exec " + Parkline() +
                     " prefs" + Data() + " list'");
        // With the fewest descriptors the program may not even load its libraries.
        const bool started = r.output.find("error while loading shared libraries") == std::string::npos;
        if (!started) {
        } else if (r.exitCode == 0) {
            // The list prints one line for each key, so 300 keys must give 300 line ends; a
            // shorter list with exit code 0 would hide a failed read.
            EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 300) << r.output.substr(0, 400);
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_NE(r.output.find("left as it is"), std::string::npos) << r.output;
        }
        // The exit code is not checked, because the game may fail at these limits. What matters is
        // that it sets no copy aside and that the values survive.
        auto game = Shell("sh -c 'ulimit -n " + std::to_string(limit) + "; exec " + Parkline() +
                        " --headless --scene 100 --frames 2" + Data() + "'");
        EXPECT_EQ(CorruptCopies("data"), 0) << game.output;
        auto store = pl::PrefsStore::Open(dir / "data");
        ASSERT_NE(store, nullptr);
        // The fallback -1 is outside the stored range 0 to 299, so a lost key cannot pass for a
        // stored one.
        for (int i = 0; i < 300; ++i) ASSERT_EQ(store->GetInt(pl::Str("K", i), -1), i);
    }
}

TEST_F(ProfileEnvironmentTest, ReadOnlyFolderStillHoldsTheRecord) {
    ASSERT_EQ(Run("prefs" + Data() + " set-int HighScoreMap100 4242").exitCode, 0);
    // Under root the folder stays root's and AsPlayer's user is not its owner, so the mode can
    // stay. An ordinary user owns the folder and has to lose the owner's write bit.
    if (::geteuid() != 0) fs::permissions(dir / "data", fs::perms::owner_write, fs::perm_options::remove);
    // The dump needs a folder of its own, since the data folder must refuse writes during this
    // run.
    const std::string out = PlayerFolder("out");
    auto r = Shell(AsPlayer() + Parkline() + " --headless --scene 100 --mode 0 --frames 9100" +
                 Data() + " --dump " + out + "/dump.json");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("the data folder " + Path("data") + " is read-only"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("nothing will be saved this session"), std::string::npos) << r.output;
    const std::string dump = Read("out/dump.json");
    EXPECT_NE(dump.find("\"record\": 4242"), std::string::npos);
    EXPECT_NE(dump.find("Your record is 4,242"), std::string::npos);
    EXPECT_EQ(dump.find("Thats a new record!"), std::string::npos);

    auto set = Shell(AsPlayer() + Parkline() + " prefs" + Data() + " set-int X 1");
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_NE(set.output.find("the data folder " + Path("data") + " is read-only"), std::string::npos) << set.output;
    // Write access comes back before the profile is read again. The failing get of X shows that
    // the refused set left nothing behind, and the record is still 4242.
    fs::permissions(dir / "data", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(Run("prefs" + Data() + " get X").exitCode, 1);
    EXPECT_EQ(Run("prefs" + Data() + " get HighScoreMap100").output, "4242\n");
}

TEST_F(ProfileEnvironmentTest, FolderThatCannotBeReadIsNotAnEmptyProfile) {
    ASSERT_EQ(Run("prefs" + Data() + " set-int K 1").exitCode, 0);
    // Without the execute bit a folder's entries cannot be opened, even by its owner, and other
    // users get no rights at all.
    fs::permissions(dir / "data", fs::perms::owner_read | fs::perms::owner_write);
    auto r = Shell(AsPlayer() + Parkline() + " prefs" + Data() + " list");
    // Restored before the checks, so the folder can be entered again whatever they find.
    fs::permissions(dir / "data", fs::perms::owner_all);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("Permission denied"), std::string::npos) << r.output;
}

}  // namespace

namespace {

// A profile edited from outside (or written before set-float refused them)
// may hold NaN or absurd camera settings: the camera must still follow the
// rider, from the defaults, instead of sitting at NaN showing only sky.
TEST_F(ProfileEnvironmentTest, UnusableCameraSettingsFallBackToDefaults) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float distance, height, damping;
    };
    // Each row spoils one setting and keeps the others at 2.9, 0.96 or 3.0, so a failure points to
    // that setting. The last row is finite, which shows that a test for NaN and infinity alone is
    // not enough.
    const Case cases[] = {
        {"NaN distance", kNaN, 0.96f, 3.0f},
        {"infinite height", 2.9f, std::numeric_limits<float>::infinity(), 3.0f},
        {"absurd damping", 2.9f, 0.96f, 3.0e7f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "data");
        {
            auto store = pl::PrefsStore::Open(dir / "data");
            ASSERT_NE(store, nullptr);
            // The values go straight into the store, which accepts them, so it is the game's
            // reading side that has to turn them down.
            ASSERT_TRUE(store->SetFloat("CamDistance", c.distance));
            ASSERT_TRUE(store->SetFloat("CamHeight", c.height));
            ASSERT_TRUE(store->SetFloat("CamDamping", c.damping));
        }
        auto r = Run("--headless --scene 100 --frames 30" + Data() + " --dump " + Path("dump.json"));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("which no setting can be; reading it as missing"), std::string::npos) << r.output;
        // With exceptions turned off, broken JSON gives a discarded value, and the next assertion
        // reports it.
        const auto dump = nlohmann::json::parse(Read("dump.json"), nullptr, false);
        ASSERT_FALSE(dump.is_discarded());
        const auto& follow = dump["objects"]["Main Camera"]["SmoothFollow"];
        for (const char* field : {"distance", "height", "heightDamping", "rotationDamping"}) {
            // The type is asserted first because get<double> throws on a value that is not a
            // number.
            ASSERT_TRUE(follow[field].is_number()) << field << ": " << follow[field];
            const double v = follow[field].get<double>();
            // The bound of 1.0e6 lies below the 3.0e7 of the last case, so that damping would fail
            // here although it is finite.
            EXPECT_TRUE(std::isfinite(v) && std::fabs(v) < 1.0e6) << field << " = " << v;
        }
        for (const auto& axis : dump["objects"]["Main Camera"]["position"])
            EXPECT_TRUE(axis.is_number() && std::isfinite(axis.get<double>())) << axis;
    }
}

}  // namespace
