// The rider's synthesized sounds: every clip is audible and within range,
// loops close without a seam, the clips differ where the ear expects them
// to (a steel grind brighter than a ledge slide, faster tyres brighter than
// slow ones, a bigger line's sound longer), and every scene has surroundings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/maps/TestPark.h"
#include "content/rider/RiderSounds.h"
#include "rider/SoundScript.h"

namespace {

using parkline::RiderSoundClips;

const RiderSoundClips& Clips() {
    return parkline::SharedRiderSoundClips();
}

double Rms(const pl::AudioClip& c) {
    double sum = 0.0;
    for (int16_t v : c.samples())
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / std::max<size_t>(c.samples().size(), 1)) / 32768.0;
}

// How much of the clip's energy sits in its quick changes: the loudness of
// the sample-to-sample differences against the loudness of the samples.
double Brightness(const pl::AudioClip& c) {
    const auto& s = c.samples();
    double d = 0.0, x = 0.0;
    for (size_t i = 1; i < s.size(); ++i) {
        const double step = static_cast<double>(s[i]) - s[i - 1];
        d += step * step;
        x += static_cast<double>(s[i]) * s[i];
    }
    return x > 0.0 ? std::sqrt(d / x) : 0.0;
}

std::vector<pl::AudioClipPtr> All() {
    const RiderSoundClips& c = Clips();
    std::vector<pl::AudioClipPtr> all = {c.freewheel, c.metalGrind, c.ledgeSlide, c.jump,         c.landing,
                                         c.skid,      c.challenge,  c.rollSlow,   c.rollMiddling, c.rollFast,
                                         c.crash,     c.lineSmall,  c.lineBig,    c.lineHuge};
    for (const auto& [kind, clip] : c.ambience)
        all.push_back(clip);
    return all;
}

TEST(RiderSounds, EveryClipIsAudibleAndNeverClips) {
    for (const pl::AudioClipPtr& clip : All()) {
        ASSERT_NE(clip, nullptr);
        SCOPED_TRACE(clip->name());
        EXPECT_EQ(clip->sampleRate(), 44100);
        EXPECT_GT(clip->length(), 0.3);
        EXPECT_GT(Rms(*clip), 0.03) << "too quiet to hear over the riding";
        int16_t peak = 0;
        for (int16_t v : clip->samples())
            peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
        EXPECT_LT(peak, 32000) << "full scale would crackle in the mix";
    }
}

TEST(RiderSounds, LoopsCloseWithoutASeam) {
    const RiderSoundClips& c = Clips();
    std::vector<pl::AudioClipPtr> loops = {c.freewheel, c.metalGrind,   c.ledgeSlide,
                                           c.rollSlow,  c.rollMiddling, c.rollFast};
    for (const auto& [kind, clip] : c.ambience)
        loops.push_back(clip);
    for (const pl::AudioClipPtr& clip : loops) {
        SCOPED_TRACE(clip->name());
        const auto& s = clip->samples();
        // The step from the last sample back to the first must be one the
        // clip makes anyway: no larger than nearly all of its own steps.
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i)
            steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        const int p99 = steps[steps.size() * 99 / 100];
        EXPECT_LE(std::abs(s.front() - s.back()), p99);
    }
}

TEST(RiderSounds, SteelGrindsBrighterThanALedgeAndTyresBrightenWithSpeed) {
    const RiderSoundClips& c = Clips();
    EXPECT_GT(Brightness(*c.metalGrind), 1.2 * Brightness(*c.ledgeSlide));
    EXPECT_GT(Brightness(*c.rollMiddling), Brightness(*c.rollSlow));
    EXPECT_GT(Brightness(*c.rollFast), Brightness(*c.rollMiddling));
    // A landing is a thud, a jump a pop and a whoosh.
    EXPECT_LT(Brightness(*c.landing), Brightness(*c.jump));
}

TEST(RiderSounds, ABiggerLineSoundsLonger) {
    const RiderSoundClips& c = Clips();
    EXPECT_LT(c.lineSmall->length(), c.lineBig->length());
    EXPECT_LT(c.lineBig->length(), c.lineHuge->length());
}

TEST(RiderSounds, EveryMapAndTheTestParkHaveSurroundings) {
    for (int scene = 1; scene <= 11; ++scene)
        EXPECT_TRUE(parkline::AmbienceByScene().count(scene)) << scene;
    EXPECT_TRUE(parkline::AmbienceByScene().count(parkline::kTestParkScene));
    EXPECT_EQ(parkline::AmbienceForScene(555), parkline::Ambience::OpenPark) << "an unknown scene";
    // Each kind has its own clip, and the designs carry one per scene.
    EXPECT_EQ(Clips().ambience.size(), 4u);
    SoundDesigns designs;
    parkline::FillSoundDesigns(designs, Clips());
    for (const auto& [scene, kind] : parkline::AmbienceByScene()) {
        ASSERT_TRUE(designs.ambienceByScene.count(scene));
        EXPECT_EQ(designs.ambienceByScene[scene], Clips().ambience.at(kind));
    }
    EXPECT_NE(designs.ambienceOtherwise, nullptr);
    EXPECT_NE(Clips().ambience.at(parkline::Ambience::City),
              Clips().ambience.at(parkline::Ambience::Seaside));
}

}  // namespace

// The shared clips are made on first use: a run keeps time with their
// lengths from the start and synthesizes nothing it does not play. Once read,
// each is the very clip the eager recipe makes.
TEST(RiderSoundsShared, LazyClipsKnowTheirLengthAndComeOutAsTheRecipesMakeThem) {
    const parkline::RiderSoundClips& shared = parkline::SharedRiderSoundClips();
    const parkline::RiderSoundClips made = parkline::MakeRiderSoundClips();
    std::vector<std::pair<pl::AudioClipPtr, pl::AudioClipPtr>> pairs = {
        {shared.freewheel, made.freewheel},
        {shared.metalGrind, made.metalGrind},
        {shared.ledgeSlide, made.ledgeSlide},
        {shared.jump, made.jump},
        {shared.landing, made.landing},
        {shared.skid, made.skid},
        {shared.challenge, made.challenge},
        {shared.rollSlow, made.rollSlow},
        {shared.rollMiddling, made.rollMiddling},
        {shared.rollFast, made.rollFast},
        {shared.crash, made.crash},
        {shared.lineSmall, made.lineSmall},
        {shared.lineBig, made.lineBig},
        {shared.lineHuge, made.lineHuge},
    };
    ASSERT_EQ(shared.ambience.size(), made.ambience.size());
    for (const auto& [kind, clip] : made.ambience)
        pairs.push_back({shared.ambience.at(kind), clip});
    for (const auto& [lazy, eager] : pairs) {
        ASSERT_NE(lazy, nullptr);
        SCOPED_TRACE(eager->name());
        EXPECT_EQ(lazy->name(), eager->name());
        EXPECT_EQ(lazy->frames(), eager->frames());
        EXPECT_EQ(lazy->sampleRate(), eager->sampleRate());
        EXPECT_EQ(lazy->samples(), eager->samples());
    }
}
