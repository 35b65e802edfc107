// The grind pose table and the speed a grind entry keeps, case by case.
#include <gtest/gtest.h>

#include "rider/GrindPose.h"

namespace {

using rider::ChooseGrindPose;
using rider::GrindEntrySpeedShare;

struct PoseCase {
    float heading;
    int manual;
    bool rightOnly;
    int side;
    bool turned;
    int pose;
    bool fakie;
};

TEST(RiderGrindPose, TheTableGivesPoseAndStanceForEveryColumnAndQuarter) {
    const PoseCase cases[] = {
        // Plain rail, no manual: straight, backwards and the two sideways halves.
        {0.0f, 0, false, 1, false, 1, false},
        {345.0f, 0, false, -1, true, 1, false},
        {180.0f, 0, false, 1, false, 2, true},
        {60.0f, 0, false, 1, false, 3, false},
        {120.0f, 0, false, -1, true, 3, false},
        {240.0f, 0, false, 1, false, 4, false},
        {300.0f, 0, false, 1, true, 4, false},
        // Manual 1: manual poses on straight approaches, the others by quarter and side.
        {10.0f, 1, false, 1, false, 5, false},
        {200.0f, 1, false, 1, false, 11, true},
        {60.0f, 1, false, 1, false, 16, true},
        {60.0f, 1, false, -1, false, 10, false},
        {60.0f, 1, false, 1, true, 10, false},
        {90.0f, 1, false, 1, true, 15, true},
        {300.0f, 1, false, 1, false, 9, false},
        {250.0f, 1, false, 1, false, 16, true},
        // A right-side-only ledge without a manual uses the manual-1 column's
        // sideways poses but plain ones head on.
        {5.0f, 0, true, 1, false, 1, false},
        {170.0f, 0, true, 1, false, 2, true},
        {45.0f, 0, true, 1, false, 16, true},
        {135.0f, 0, true, -1, false, 9, false},
        // Manual 2.
        {20.0f, 2, false, 1, false, 6, false},
        {160.0f, 2, false, 1, false, 12, true},
        {80.0f, 2, false, 1, false, 14, true},
        {80.0f, 2, false, -1, false, 8, false},
        {100.0f, 2, false, 1, true, 13, true},
        {100.0f, 2, false, 1, false, 7, false},
        // Manual 2 wins over a right-side-only ledge.
        {20.0f, 2, true, 1, false, 6, false},
        // The exact boundaries give no pose.
        {30.0f, 0, false, 1, false, 0, false},
        {150.0f, 0, false, 1, false, 0, false},
        {210.0f, 1, false, 1, false, 0, false},
        {330.0f, 2, false, 1, false, 0, false},
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " manual " << c.manual << " rightOnly "
                                        << c.rightOnly << " side " << c.side << " turned " << c.turned);
        const rider::GrindPose p = ChooseGrindPose(c.heading, c.manual, c.rightOnly, c.side, c.turned);
        EXPECT_EQ(p.pose, c.pose);
        EXPECT_EQ(p.fakie, c.fakie);
    }
}

TEST(RiderGrindPose, EntrySpeedShareFollowsTheAngleOffTheRail) {
    struct Case {
        float offAxis;
        float share;
    };
    const Case cases[] = {
        {0.0f, 1.0f},    {10.0f, 0.9f},    {-10.0f, 0.9f}, {11.0f, 0.99f}, {60.0f, 0.5f},
        {-60.0f, 0.5f},  {90.0f, 0.2f},    {120.0f, 0.5f}, {170.0f, 0.9f}, {180.0f, 1.0f},
        {-180.0f, 1.0f}, {-175.0f, 0.95f}, {45.0f, 0.65f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offAxis);
        EXPECT_NEAR(GrindEntrySpeedShare(c.offAxis), c.share, 1e-5f);
    }
}

}  // namespace
