/*
 * Checks that a stored float is handed back unchanged when it is usable, and as 0 with one log
 * line naming its key when it is NaN, infinite or too large in size.
 */
#include "save/FloatPref.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/Log.h"

namespace {

TEST(FloatPrefTest, UnusableValuesReadAsMissingWithOneLine) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float stored;
        float read;
        bool logged;
    };
    // The accepted range includes one million on both sides: 1.0e6 and -1.0e6 come back as stored,
    // while 1.5e6 reads as 0.
    const Case cases[] = {
        {2.9f, 2.9f, false},
        {-0.5f, -0.5f, false},
        {0.0f, 0.0f, false},
        {1.0e6f, 1.0e6f, false},
        {-1.0e6f, -1.0e6f, false},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
        {-std::numeric_limits<float>::quiet_NaN(), 0.0f, true},
        {kInf, 0.0f, true},
        {-kInf, 0.0f, true},
        {1.5e6f, 0.0f, true},
        {-3.0e38f, 0.0f, true},
    };
    auto prefs = pl::PrefsStore::OpenInMemory();
    ASSERT_NE(prefs, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(prefs->SetFloat("CamDistance", c.stored));
        pl::Log::ClearRecent();
        EXPECT_EQ(ReadFloatPref(*prefs, "CamDistance"), c.read);
        const auto lines = pl::Log::Recent();
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_NE(lines[0].find("\"CamDistance\""), std::string::npos) << lines[0];
        }
    }
    // A missing key reads as 0 too but logs nothing, so only the log tells it from an unusable
    // value.
    pl::Log::ClearRecent();
    EXPECT_EQ(ReadFloatPref(*prefs, "Missing"), 0.0f);
    EXPECT_TRUE(pl::Log::Recent().empty());
}

}  // namespace
