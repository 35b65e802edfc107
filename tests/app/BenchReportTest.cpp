// The figures the timing runs print: medians and nearest-rank percentiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/BenchReport.h"

using namespace parkline;

TEST(BenchReport, MedianAndP99OfUnsortedSamples) {
    struct Case {
        std::vector<double> samples;
        double median, p99, max;
    } cases[] = {
        {{}, 0, 0, 0},
        {{7}, 7, 7, 7},
        {{3, 1}, 2, 3, 3},
        {{5, 1, 3}, 3, 5, 5},
    };
    for (Case& c : cases) {
        TimingSummary s = Summarise(c.samples);
        EXPECT_EQ(s.median, c.median);
        EXPECT_EQ(s.p99, c.p99);
        EXPECT_EQ(s.max, c.max);
    }
    // 1..1000 shuffled: the 99th percentile is the 990th value, a single spike only moves the max.
    std::vector<double> many;
    for (int i = 1; i <= 1000; ++i) many.push_back(i);
    std::shuffle(many.begin(), many.end(), std::mt19937(4));
    many.back() = 1e6;  // replaces one value with a spike
    TimingSummary s = Summarise(many);
    EXPECT_EQ(s.samples, 1000u);
    EXPECT_GE(s.p99, 989.0);
    EXPECT_LE(s.p99, 991.0);
    EXPECT_EQ(s.max, 1e6);
}

TEST(BenchReport, TheBuiltInRideStaysWithinItsFramesAndReleasesWhatItPresses) {
    pl::InputScript ride = BenchRide(600);
    ASSERT_FALSE(ride.empty());
    EXPECT_LT(ride.lastFrame(), 600);
    int held = 0;
    for (const auto& entry : ride.entries()) {
        const auto& key = std::get<pl::KeyEvent>(entry.event);
        held += key.down ? 1 : -1;
        EXPECT_GE(held, 0);
    }
    EXPECT_EQ(held, 1);  // pedalling stays held to the end; everything else is let go
}
