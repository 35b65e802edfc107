/*
 * Drives a SoundScript directly, without a rider, and judges it by the state of its audio sources
 * and by the soundPlayed and soundSkipped events in the world's log. UseClips must come first,
 * since it gives the script its sources and clips; the fixture does this before each test and then
 * empties the log, so the counts start at zero. Time moves only when Run steps the engine, which
 * lets the tests place calls an exact number of frames apart. The tests cover the wiring of
 * sources, the one-shot sounds, the two loops, and how a pause stops and restores them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "rider/SoundScript.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The rider's "Sounds" child with the synthesized clips, as the rider
// template sets it up. No audio device: sources keep their own clocks.
class SoundScriptTest : public ::testing::Test {
protected:
    // The clips are synthesized once for the suite and handed to each test by reference. The suite
    // owns them through the static pointer, and TearDownTestSuite frees them after the last test.
    static void SetUpTestSuite() { s_sounds = new pl::SoundSynth::Sounds(pl::SoundSynth::MakeAll()); }
    static void TearDownTestSuite() {
        delete s_sounds;
        s_sounds = nullptr;
    }
    static pl::SoundSynth::Sounds* s_sounds;

    // The order of these members matters, since C++ initializes them as declared: the engine takes
    // the world by reference, the object is created in that world, and the script is added to that
    // object.
    pl::World world;
    pl::Engine engine{world};
    pl::GameObject* soundsObject = world.CreateGameObject("Sounds");
    SoundScript* sounds = soundsObject->AddComponent<SoundScript>();

    void SetUp() override {
        sounds->UseClips(*s_sounds);
        // One frame runs with the clips in place before the log is cleared, so whatever the
        // start-up reports is not counted by a test.
        Run(1);
        world.events().Clear();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(kDt);
    }
    int Played(const std::string& clip) {
        int n = 0;
        for (const pl::GameEvent* e : world.events().OfType("soundPlayed"))
            n += e->data.value("clip", "") == clip;
        return n;
    }
    // Matches any part of a recent line, so "clicksound" is found inside a longer message. The log
    // does not belong to the fixture, and a test that relies on a line being there or not must
    // call ClearRecent first.
    static bool Logged(const std::string& line) {
        // Recent is called once and its result kept, so that begin and end belong to the same
        // container.
        auto recent = pl::Log::Recent();
        return std::any_of(recent.begin(), recent.end(),
                           [&](const std::string& l) { return l.find(line) != std::string::npos; });
    }
};

pl::SoundSynth::Sounds* SoundScriptTest::s_sounds = nullptr;

TEST_F(SoundScriptTest, UseClipsGivesEachSoundASourceThatSurvivesCopyingTheTemplate) {
    pl::GameObject* rider = world.CreateTemplate("PlayerPfb");
    pl::GameObject* child = world.CreateTemplate("Sounds", &rider->transform());
    auto* player = child->AddComponent<SoundScript>();
    // A source the designer already set is kept; it only gets its clip.
    auto* ownClick = child->AddComponent<pl::AudioSource>();
    // Set before UseClips, so the call meets one filled field and five empty ones. It has to leave
    // the first alone and make sources for the rest.
    player->ClickSound = ownClick;
    player->UseClips(*s_sounds);
    EXPECT_EQ(player->ClickSound.get(), ownClick);

    pl::GameObject* copy = world.Instantiate(*rider);
    pl::Transform* copyChild = copy->transform().Find("Sounds");
    ASSERT_NE(copyChild, nullptr);
    // From here on the checks look at the copy. If its fields still pointed at the template's
    // sources, sounds would play from the wrong object, which is why the owner of each source is
    // compared with copySounds.
    pl::GameObject* copySounds = &copyChild->gameObject();
    auto* s = copySounds->GetComponent<SoundScript>();
    ASSERT_NE(s, nullptr);
    struct Slot {
        const char* field;
        pl::AudioSource* source;
        const char* clip;
        bool loop;
    };
    // Only the click and the slide loop; the other four are one-shots. A one-shot flagged as a
    // loop would go on sounding after its single request.
    const std::vector<Slot> slots = {{"ClickSound", s->ClickSound, "FreewheelClick", true},
                                     {"SlideSound", s->SlideSound, "RailSlide", true},
                                     {"JumpSound", s->JumpSound, "Jump", false},
                                     {"LandSound", s->LandSound, "Landing", false},
                                     {"SkidSound", s->SkidSound, "Skid", false},
                                     {"ChallengeSound", s->ChallengeSound, "ChallengeChime", false}};
    std::vector<pl::AudioSource*> seen;
    for (const Slot& slot : slots) {
        ASSERT_NE(slot.source, nullptr) << slot.field;
        // The copy plays through its own sources, not the template's.
        EXPECT_EQ(&slot.source->gameObject(), copySounds) << slot.field;
        ASSERT_TRUE(slot.source->clip) << slot.field;
        EXPECT_EQ(slot.source->clip->name(), slot.clip) << slot.field;
        EXPECT_EQ(slot.source->loop, slot.loop) << slot.field;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), slot.source), 0) << slot.field << " shares a source";
        seen.push_back(slot.source);
    }
    // One source kept from before plus five made by UseClips. A seventh would mean that the
    // designer's click source had been passed over and a new one made beside it.
    EXPECT_EQ(copySounds->GetComponents<pl::AudioSource>().size(), 6u);
}

TEST_F(SoundScriptTest, UseClipsAdoptsTheSourcesATemplateAlreadyMadeInFieldOrder) {
    pl::GameObject* o = world.CreateGameObject("Sounds");
    std::vector<pl::AudioSource*> made;
    // The sources exist before the script does and no field points at them. UseClips can match
    // them only by their order on the object: click, slide, jump, land, skid, challenge. Index 3
    // is therefore the landing source.
    for (int i = 0; i < 6; ++i)
        made.push_back(o->AddComponent<pl::AudioSource>());
    auto* player = o->AddComponent<SoundScript>();
    player->UseClips(*s_sounds);
    EXPECT_EQ(o->GetComponents<pl::AudioSource>().size(), 6u);  // none added
    const std::vector<pl::AudioSource*> fields = {player->ClickSound, player->SlideSound,
                                                  player->JumpSound,  player->LandSound,
                                                  player->SkidSound,  player->ChallengeSound};
    EXPECT_EQ(fields, made);
    EXPECT_EQ(made[3]->clip->name(), "Landing");
    // A second call changes nothing but the clips.
    player->UseClips(*s_sounds);
    EXPECT_EQ(o->GetComponents<pl::AudioSource>().size(), 6u);
}

// The parameter is the number of frames between two landings and how many sounds they should make
// together.
class SoundScriptLandingTest : public SoundScriptTest,
                               public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(SoundScriptLandingTest, LandingsCloserThanFourTenthsOfASecondPlayOneSound) {
    const auto [framesBetween, expectedSounds] = GetParam();
    // The first landing always sounds, and the second depends on the gap. At 23 frames, 0.383 s,
    // it is dropped; at 27 frames, 0.45 s, it plays. With a gap of 0 both calls fall in the same
    // frame.
    sounds->OneSound(SoundScript::kLanding);
    Run(framesBetween);
    sounds->OneSound(SoundScript::kLanding);
    EXPECT_EQ(Played("Landing"), expectedSounds) << framesBetween << " frames apart";
    // A dropped landing leaves a soundSkipped event instead of vanishing, so played and skipped
    // add up to the two requests: 1 + 1 when close, 2 + 0 when apart.
    EXPECT_EQ(static_cast<int>(world.events().OfType("soundSkipped").size()), 2 - expectedSounds);
    // Nothing else was played for them.
    EXPECT_EQ(static_cast<int>(world.events().OfType("soundPlayed").size()), expectedSounds);
}

// 6 frames is 0.1 s, 23 frames 0.383 s, 27 frames 0.45 s.
INSTANTIATE_TEST_SUITE_P(, SoundScriptLandingTest,
                         ::testing::Values(std::pair{0, 1}, std::pair{6, 1}, std::pair{23, 1},
                                           std::pair{27, 2}));

TEST_F(SoundScriptTest, OneShotNumbersPickTheirSoundAndOthersDoNothing) {
    const std::vector<std::pair<int, const char*>> cases = {{SoundScript::kJump, "Jump"},
                                                            {SoundScript::kSkid, "Skid"},
                                                            {SoundScript::kChallenge, "ChallengeChime"}};
    for (const auto& [number, clip] : cases) {
        // Cleared for each number, so the total of one below proves that no second sound came
        // along with the right one.
        world.events().Clear();
        sounds->OneSound(number);
        EXPECT_EQ(Played(clip), 1) << number;
        EXPECT_EQ(world.events().OfType("soundPlayed").size(), 1u) << number;
    }
    world.events().Clear();
    for (int number : {-1, 4, 99})
        sounds->OneSound(number);
    // The whole log must be empty, not just free of soundPlayed: an unknown number is ignored
    // without even a soundSkipped event.
    EXPECT_EQ(world.events().size(), 0u);
}

TEST_F(SoundScriptTest, LoopVolumesAreCappedAtOne) {
    // A volume above 1 is accepted and cut to 1, so callers may pass a raw speed ratio. The lower
    // value that follows shows that the cap does not stick.
    sounds->ClickSoundVol(2.5f);  // faster than top speed
    EXPECT_FLOAT_EQ(sounds->ClickSound->volume(), 1.0f);
    sounds->ClickSoundVol(0.3f);
    EXPECT_FLOAT_EQ(sounds->ClickSound->volume(), 0.3f);
    sounds->SlideSoundVol(7.0f);
    EXPECT_FLOAT_EQ(sounds->SlideSound->volume(), 1.0f);
    sounds->SlideSoundVol(0.6f);
    EXPECT_FLOAT_EQ(sounds->SlideSound->volume(), 0.6f);
}

TEST_F(SoundScriptTest, TheClickLoopStartsOnceAndStopsWhenAskedEveryFrame) {
    // 90 frames are 1.5 s, longer than the 1 s clip, so the loop wraps once while the request is
    // repeated. Restarting on each request would log up to 90 plays and keep the clip at its
    // beginning.
    for (int i = 0; i < 90; ++i) {
        sounds->ClickLoop(true);
        Run(1);
    }
    EXPECT_TRUE(sounds->ClickSound->isPlaying());
    EXPECT_EQ(Played("FreewheelClick"), 1);  // a 1 s loop, started once, still going
    sounds->ClickLoop(false);
    EXPECT_FALSE(sounds->ClickSound->isPlaying());
    // Stopping a loop that is already stopped must be harmless, since the rider asks on every
    // frame.
    sounds->ClickLoop(false);
    EXPECT_FALSE(sounds->ClickSound->isPlaying());
}

TEST_F(SoundScriptTest, APauseStopsBothLoopsAndTheResumeBringsBothBack) {
    sounds->ClickLoop(true);
    sounds->SlideLoop(true);
    Run(10);
    pl::Log::ClearRecent();
    sounds->GamePaused(true);
    EXPECT_FALSE(sounds->ClickSound->isPlaying());
    EXPECT_FALSE(sounds->SlideSound->isPlaying());
    // PausedSkid goes with the click loop, despite its name: it remembers that the click was
    // playing when the pause came. PausedSlide does the same for the slide. The resume reads these
    // flags to decide what to restart, then clears them.
    EXPECT_TRUE(sounds->PausedSkid);
    EXPECT_TRUE(sounds->PausedSlide);
    EXPECT_TRUE(Logged("Paused"));
    EXPECT_TRUE(Logged("clicksound"));

    // The rider asks for the click every frame; the pause holds it off.
    sounds->ClickLoop(true);
    Run(30);
    EXPECT_FALSE(sounds->ClickSound->isPlaying());

    sounds->GamePaused(false);
    EXPECT_TRUE(sounds->ClickSound->isPlaying());
    EXPECT_TRUE(sounds->SlideSound->isPlaying());
    EXPECT_FALSE(sounds->PausedSkid);
    EXPECT_FALSE(sounds->PausedSlide);
    // After the resume the click answers the rider again.
    sounds->ClickLoop(false);
    EXPECT_FALSE(sounds->ClickSound->isPlaying());
}

TEST_F(SoundScriptTest, APauseWithOnlyTheSlidePlayingRestartsOnlyTheSlide) {
    sounds->SlideLoop(true);
    Run(5);
    pl::Log::ClearRecent();
    // Only the slide is running, so only its flag may be set. A resume that started both loops
    // regardless would leave a click sounding that nobody had asked for.
    sounds->GamePaused(true);
    EXPECT_TRUE(sounds->PausedSlide);
    EXPECT_FALSE(sounds->PausedSkid);
    EXPECT_FALSE(Logged("clicksound"));
    sounds->GamePaused(false);
    EXPECT_TRUE(sounds->SlideSound->isPlaying());
    EXPECT_FALSE(sounds->ClickSound->isPlaying());
}

TEST_F(SoundScriptTest, TheSlideLoopPausesInPlaceAndResumesFromThere) {
    sounds->SlideLoop(true);
    Run(30);  // half a second into the 2 s loop
    sounds->SlideLoop(false);
    EXPECT_FALSE(sounds->SlideSound->isPlaying());
    // Paused, not stopped: a stopped source would lose its position, and each new slide would
    // begin at the start of the clip.
    EXPECT_TRUE(sounds->SlideSound->isPaused());
    const double at = sounds->SlideSound->time();
    // 30 frames at 1/60 s are 0.5 s. The tolerance of 0.02 leaves room for about one frame of
    // difference.
    EXPECT_NEAR(at, 0.5, 0.02);
    Run(60);
    // The second that passed must not have moved the position. It is read right after the restart,
    // before another frame runs, so the match can be almost exact.
    sounds->SlideLoop(true);
    EXPECT_TRUE(sounds->SlideSound->isPlaying());
    EXPECT_NEAR(sounds->SlideSound->time(), at, 1e-6);
}

TEST_F(SoundScriptTest, MissingSourcesAreSkipped) {
    // UseClips is never called on this one, so its source fields are empty. Each public call has
    // to check for that itself, including the resume after a pause that found nothing playing.
    auto* bare = world.CreateGameObject("Sounds2")->AddComponent<SoundScript>();
    bare->GamePaused(true);
    bare->ClickLoop(true);
    bare->SlideLoop(true);
    bare->ClickSoundVol(0.5f);
    bare->SlideSoundVol(0.5f);
    for (int i = 0; i < 4; ++i)
        bare->OneSound(i);
    bare->GamePaused(false);
    EXPECT_EQ(world.events().OfType("soundPlayed").size(), 0u);
}

}  // namespace
