// The soak bot: the same seed presses the same keys, and it mostly rides forward.
#include <gtest/gtest.h>

#include <map>

#include "app/SoakBot.h"

using namespace parkline;

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::vector<std::pair<int, pl::KeyEvent>> Presses(uint64_t seed, int frames) {
    SoakBot bot(seed);
    std::vector<std::pair<int, pl::KeyEvent>> out;
    std::vector<pl::InputEvent> events;
    for (int f = 0; f < frames; ++f) {
        events.clear();
        bot.Step(f, kDt, events);
        for (auto& e : events) out.emplace_back(f, std::get<pl::KeyEvent>(e));
    }
    return out;
}

bool Same(const std::vector<std::pair<int, pl::KeyEvent>>& a, const std::vector<std::pair<int, pl::KeyEvent>>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].first != b[i].first || a[i].second.key != b[i].second.key || a[i].second.down != b[i].second.down)
            return false;
    return true;
}

}  // namespace

TEST(SoakBot, TheSeedDecidesThePresses) {
    EXPECT_TRUE(Same(Presses(7, 3600), Presses(7, 3600)));
    EXPECT_FALSE(Same(Presses(7, 3600), Presses(8, 3600)));
}

TEST(SoakBot, HoldsKeysForAWhileAndMostlyPedals) {
    const int frames = 10 * 60 * 60;  // ten minutes
    auto presses = Presses(3, frames);
    std::map<pl::KeyCode, int> downAt;
    std::map<pl::KeyCode, int> heldFrames;
    std::map<pl::KeyCode, int> pressCount;
    for (auto& [frame, e] : presses) {
        if (e.down) {
            ASSERT_EQ(downAt.count(e.key), 0u) << "pressed twice without a release";
            downAt[e.key] = frame;
            ++pressCount[e.key];
        } else {
            ASSERT_EQ(downAt.count(e.key), 1u) << "released without a press";
            const int held = frame - downAt[e.key];
            EXPECT_GE(held, 1);
            EXPECT_LE(held, 6 * 60 + 1);  // no key is held longer than its longest hold
            heldFrames[e.key] += held;
            downAt.erase(e.key);
        }
    }
    // Forward most of the time, braking seldom, and every kind of control tried.
    EXPECT_GT(heldFrames[pl::KeyCode::UpArrow], frames * 6 / 10);
    EXPECT_LT(heldFrames[pl::KeyCode::DownArrow], frames / 10);
    for (pl::KeyCode key : {pl::KeyCode::LeftArrow, pl::KeyCode::RightArrow, pl::KeyCode::Space, pl::KeyCode::Alpha1,
                            pl::KeyCode::Alpha8, pl::KeyCode::LeftShift, pl::KeyCode::H, pl::KeyCode::Q})
        EXPECT_GT(pressCount[key], 5) << static_cast<int>(key);
    EXPECT_EQ(pressCount.count(pl::KeyCode::Escape), 0u);  // a pause would stop the soak riding
    EXPECT_EQ(pressCount.count(pl::KeyCode::N), 0u);       // and slow motion would stretch it
}
