/*
 * Measures the generated sound effects: their length, peak, loudness, loop seam, note frequencies
 * and tick spacing. The AudioSynthClips tests share one set of sounds, and Rms and ToneLevel turn
 * stretches of samples into levels relative to full scale. The lazy test makes a set of its own,
 * because it has to see the clips before anything has read their samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/SoundSynth.h"

namespace {

namespace synth = pl::SoundSynth;

double Rms(const std::vector<int16_t>& s, size_t begin = 0, size_t end = SIZE_MAX) {
    // The default end of SIZE_MAX is cut down to the clip's size here, so leaving it out means "to
    // the last sample".
    end = std::min(end, s.size());
    double sum = 0;
    for (size_t i = begin; i < end; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    // The divisor is at least 1, so an empty stretch gives 0 instead of dividing by zero.
    return std::sqrt(sum / std::max<size_t>(end - begin, 1)) / 32767.0;
}

// Strength of one frequency in a stretch of samples (Goertzel), relative to full scale.
double ToneLevel(const std::vector<int16_t>& s, double hz, size_t begin, size_t end) {
    // The angle the tone turns per sample. It holds only for clips at the default sample rate.
    const double w = 2.0 * M_PI * hz / pl::AudioClip::kDefaultSampleRate;
    const double coeff = 2.0 * std::cos(w);
    double q1 = 0, q2 = 0;
    // Unlike in Rms, the range is not cut to size: the caller must pass begin < end <= s.size().
    for (size_t i = begin; i < end; ++i) {
        const double q0 = coeff * q1 - q2 + s[i] / 32767.0;
        q2 = q1;
        q1 = q0;
    }
    const double power = q1 * q1 + q2 * q2 - coeff * q1 * q2;
    // Rounding can push the power slightly below zero, hence the max before the root. Scaling by
    // 2/N makes a steady sine of amplitude 0.5 read as about 0.5, however long the stretch is.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(end - begin);
}

struct Expected {
    const char* name;
    double length;
    bool loop;
};

class AudioSynthClips : public ::testing::Test {
protected:
    static const synth::Sounds& Sounds() {
        // Made on first use and then shared by the tests of this fixture, which only read it.
        static const synth::Sounds sounds = synth::MakeAll();
        return sounds;
    }
};

TEST_F(AudioSynthClips, EveryClipHasItsLengthIsAudibleAndNeverClips) {
    // Compared by index, so the rows must stay in the order in which all() returns the clips.
    const Expected expected[] = {
        {"FreewheelClick", synth::kFreewheelClickLength, true},
        {"RailSlide", synth::kRailSlideLength, true},
        {"Jump", synth::kJumpLength, false},
        {"Landing", synth::kLandingLength, false},
        {"Skid", synth::kSkidLength, false},
        {"ChallengeChime", synth::kChallengeChimeLength, false},
        {"MenuClick", synth::kMenuClickLength, false},
    };
    const auto all = Sounds().all();
    // Fatal, because the loop below indexes expected with the positions of all.
    ASSERT_EQ(all.size(), std::size(expected));
    for (size_t k = 0; k < all.size(); ++k) {
        const pl::AudioClip& clip = *all[k];
        SCOPED_TRACE(clip.name());
        EXPECT_EQ(clip.name(), expected[k].name);
        EXPECT_EQ(clip.sampleRate(), 44100);
        EXPECT_EQ(clip.channels(), 1);
        // One sample of slack, since a clip holds a whole number of frames.
        EXPECT_NEAR(clip.length(), expected[k].length, 1.0 / 44100);
        int peak = 0;
        for (int16_t v : clip.samples())
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Normalised to the same peak, well short of full scale.
        EXPECT_NEAR(peak / 32767.0, synth::kPeak, 0.01);
        // The peak alone could come from a single loud sample; the RMS level shows that the clip
        // as a whole carries sound.
        EXPECT_GT(Rms(clip.samples()), 0.02);
        if (expected[k].loop) {
            // No step at the seam: the jump from the last sample to the first is no
            // bigger than the steps inside the clip.
            const auto& s = clip.samples();
            int biggestStep = 0;
            for (size_t i = 1; i < s.size(); ++i)
                biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), biggestStep);
        } else {
            // One-shots die away to silence.
            const auto& s = clip.samples();
            // The last 441 samples are 10 ms at 44100 Hz.
            EXPECT_LT(Rms(s, s.size() - 441), 0.01);
        }
    }
}

TEST_F(AudioSynthClips, TheSameEveryRun) {
    // Compares a newly made clip with the shared one sample for sample, so any noise in a sound
    // has to repeat exactly each time it is made.
    EXPECT_EQ(synth::Jump()->samples(), Sounds().jump->samples());
    EXPECT_EQ(synth::RailSlide()->samples(), Sounds().railSlide->samples());
}

TEST_F(AudioSynthClips, TheChimeRingsTwoNotesOneAfterTheOther) {
    const auto& s = Sounds().challengeChime->samples();
    // The second note is struck at 0.16 s, which is sample 7056.
    const size_t first = 0, second = static_cast<size_t>(0.16 * 44100);
    // Before the second strike only the first note sounds.
    EXPECT_GT(ToneLevel(s, 1318.51, first, second), 10 * ToneLevel(s, 1975.53, first, second));
    // After it both ring.
    const size_t after = second + 441, end = second + 4410;
    // The window starts 10 ms after the strike and lasts about 90 ms, samples 7497 to 11466. The
    // first note has been ringing since the start, and its floor is lower.
    EXPECT_GT(ToneLevel(s, 1975.53, after, end), 0.05);
    EXPECT_GT(ToneLevel(s, 1318.51, after, end), 0.02);
}

TEST_F(AudioSynthClips, TheFreewheelTicksEvenly) {
    // 24 ticks a second: the loud moments of the loop come in 24 slots, each with one tick.
    const auto& s = Sounds().freewheelClick->samples();
    // Whole-number division leaves at most 23 samples over, so the last slot still ends inside the
    // clip.
    const size_t slot = s.size() / 24;
    for (size_t k = 0; k < 24; ++k) {
        // The tick is sought in the first quarter of the slot and the gap in the second half; the
        // quarter between them is not measured.
        const double tick = Rms(s, k * slot, k * slot + slot / 4);
        const double gap = Rms(s, k * slot + slot / 2, (k + 1) * slot);
        // The added 0.01 matters when the gap is fully silent: without it, the faintest tick would
        // pass.
        EXPECT_GT(tick, 8 * gap + 0.01) << "slot " << k;
    }
}

}  // namespace

TEST(AudioSynthLazy, ClipsKeepTheirLengthAndAreMadeOnlyWhenRead) {
    const synth::Sounds sounds = synth::MakeAll();
    // Listed in the order of all(), since the two are compared by index.
    const pl::AudioClipPtr eager[] = {synth::FreewheelClick(), synth::RailSlide(), synth::Jump(), synth::Landing(),
                                      synth::Skid(), synth::ChallengeChime(), synth::MenuClick()};
    const auto all = sounds.all();
    ASSERT_EQ(all.size(), std::size(eager));
    for (size_t i = 0; i < all.size(); ++i) {
        // Has to come before the samples() call below, which is what makes the clip.
        EXPECT_FALSE(all[i]->made()) << all[i]->name();
        EXPECT_EQ(all[i]->name(), eager[i]->name());
        EXPECT_EQ(all[i]->frames(), eager[i]->frames()) << all[i]->name();
        EXPECT_EQ(all[i]->samples(), eager[i]->samples()) << all[i]->name();
        EXPECT_TRUE(all[i]->made());
    }
}
