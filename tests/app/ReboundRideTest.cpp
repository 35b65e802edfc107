// Rebound riding keys drive the rider exactly as the keys they replace: the
// same moves on the player's keys give the same dump, and the old keys no
// longer ride. The pad follows the table too.
#include <nlohmann/json.hpp>

#include "AppProcess.h"

namespace {

// Pedal, steer right, crouch and jump with a trick, steer left, brake.
std::string Ride(const char* pedal, const char* right, const char* jump, const char* trick, const char* left,
                 const char* brake) {
    std::string s;
    auto line = [&](int frame, const char* what, const char* key) {
        s += std::to_string(frame) + " key " + what + " " + key + "\n";
    };
    line(0, "down", pedal);
    line(100, "down", right);
    line(160, "up", right);
    line(200, "down", jump);
    line(240, "up", jump);
    line(250, "down", trick);
    line(280, "up", trick);
    line(300, "up", pedal);
    line(320, "down", left);
    line(360, "up", left);
    line(380, "down", brake);
    line(420, "up", brake);
    return s;
}

class ReboundRide : public AppProcessTest {
protected:
    nlohmann::json Dump(const std::string& name, const std::string& script, const std::string& data) {
        Write(name + ".txt", script);
        AppRunResult r = Run("--headless --scene 100 --mode 2 --frames 480 --input " + Path(name + ".txt") +
                             " --dump " + Path(name + ".json") + Data(data));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(Read(name + ".json"));
    }
    void Rebind(const std::string& data, const std::string& keys, const std::string& pads = "") {
        AppRunResult r = Run("prefs" + Data(data) + " set-string RideKeys '" + keys + "'");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        if (!pads.empty()) {
            r = Run("prefs" + Data(data) + " set-string RidePadControls '" + pads + "'");
            ASSERT_EQ(r.exitCode, 0) << r.output;
        }
    }
    static bool Scored(const nlohmann::json& dump) {
        for (const auto& e : dump["events"])
            if (e["type"] == "trickLine")
                return true;
        return false;
    }
};

}  // namespace

TEST_F(ReboundRide, ReboundKeysRideExactlyLikeTheDefaults) {
    const nlohmann::json defaults =
        Dump("defaults", Ride("UpArrow", "RightArrow", "Space", "Alpha7", "LeftArrow", "DownArrow"), "plain");
    ASSERT_TRUE(Scored(defaults));
    // Pedal and steering on I/K/U/O, the jump on G, trick 7 on T; Space is
    // trick 1's now.
    Rebind("rebound", "Pedal=I;Brake=K;SteerLeft=U;SteerRight=O;Jump=G;Trick7=T;Trick1=Space");
    const nlohmann::json rebound = Dump("rebound", Ride("I", "O", "G", "T", "U", "K"), "rebound");
    EXPECT_EQ(rebound["objects"], defaults["objects"]);
    EXPECT_EQ(rebound["events"], defaults["events"]);

    // The old keys do not jump, pedal or trick on the rebound profile.
    const nlohmann::json old =
        Dump("old", Ride("UpArrow", "RightArrow", "Space", "Alpha7", "LeftArrow", "DownArrow"), "rebound");
    EXPECT_FALSE(Scored(old));
    EXPECT_NE(old["objects"], defaults["objects"]);
}

TEST_F(ReboundRide, AReboundPadButtonJumpsAndTheOldOneDoesNot) {
    auto padRide = [](const char* jumpButton) {
        return std::string(
                   "0 pad connected\n0 pad axis TriggerRight 0.9\n100 pad axis LeftX 0.8\n"
                   "160 pad axis LeftX 0.1\n200 pad button down ") +
               jumpButton + "\n240 pad button up " + jumpButton +
               "\n250 pad axis RightX 0.95\n280 pad axis RightX 0\n300 pad axis TriggerRight 0.05\n";
    };
    const nlohmann::json defaults = Dump("pad-defaults", padRide("A"), "pad-plain");
    ASSERT_TRUE(Scored(defaults));
    Rebind("pad-rebound", "Jump=Space", "Jump=LeftShoulder;TrickSetUpper=A");
    const nlohmann::json rebound = Dump("pad-rebound", padRide("LeftShoulder"), "pad-rebound");
    EXPECT_EQ(rebound["objects"], defaults["objects"]);
    EXPECT_EQ(rebound["events"], defaults["events"]);
    const nlohmann::json old = Dump("pad-old", padRide("A"), "pad-rebound");
    EXPECT_FALSE(Scored(old));
}
