// A ride on a game pad is the same ride as on the keyboard: each pad control
// holds the key it stands for, so the same moves give the same dump.
#include <nlohmann/json.hpp>

#include "AppProcess.h"

namespace {

// Pedal, steer right, crouch and jump with a trick, steer left, brake.
constexpr const char* kKeyRide =
    "0 key down UpArrow\n"
    "100 key down RightArrow\n"
    "160 key up RightArrow\n"
    "200 key down Space\n"
    "240 key up Space\n"
    "250 key down Alpha7\n"
    "280 key up Alpha7\n"
    "300 key up UpArrow\n"
    "320 key down LeftArrow\n"
    "360 key up LeftArrow\n"
    "380 key down DownArrow\n"
    "420 key up DownArrow\n";

// The same on the pad: right trigger, left stick, A, the right stick to the
// right (the trick pad's direction 7), left trigger.
constexpr const char* kPadRide =
    "0 pad connected\n"
    "0 pad axis TriggerRight 0.9\n"
    "100 pad axis LeftX 0.8\n"
    "160 pad axis LeftX 0.1\n"
    "200 pad button down A\n"
    "240 pad button up A\n"
    "250 pad axis RightX 0.95\n"
    "280 pad axis RightX 0\n"
    "300 pad axis TriggerRight 0.05\n"
    "320 pad axis LeftX -1\n"
    "360 pad axis LeftX 0\n"
    "380 pad axis TriggerLeft 1\n"
    "420 pad axis TriggerLeft 0\n";

class PadRide : public AppProcessTest {
protected:
    nlohmann::json Ride(const std::string& name, const char* script) {
        Write(name + ".txt", script);
        AppRunResult r = Run("--headless --scene 100 --mode 2 --frames 480 --input " + Path(name + ".txt") +
                             " --dump " + Path(name + ".json") + Data(name));
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return nlohmann::json::parse(Read(name + ".json"));
    }
};

}  // namespace

TEST_F(PadRide, ThePadRidesExactlyLikeTheKeys) {
    const nlohmann::json keys = Ride("keys", kKeyRide);
    const nlohmann::json pad = Ride("pad", kPadRide);
    ASSERT_TRUE(keys["objects"].contains("PlayerPfb(Clone)"));
    // The ride did something worth comparing: the jump's trick line scored.
    bool scored = false;
    for (const auto& e : keys["events"])
        scored = scored || e["type"] == "trickLine";
    EXPECT_TRUE(scored);
    EXPECT_EQ(pad["objects"], keys["objects"]);
    EXPECT_EQ(pad["events"], keys["events"]);
}

TEST_F(PadRide, ARecordedPadRideReplaysAndVerifies) {
    Write("pad.txt", kPadRide);
    AppRunResult r = Run("--headless --scene 100 --mode 2 --frames 480 --input " + Path("pad.txt") +
                         " --record " + Path("pad.replay") + Data());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(Read("pad.replay").find("input 200 pad button down A"), std::string::npos);
    r = Run("--headless --replay " + Path("pad.replay") + " --verify" + Data("other"));
    EXPECT_EQ(r.exitCode, 0) << r.output;
}
