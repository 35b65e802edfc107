/*
 * Plays short tones through AudioSource and AudioSystem and checks playing state, position, volume
 * and who owns a voice. Each AudioTest case runs in three set-ups: what the source reports must be
 * the same in all of them, while most questions about the device sit behind withDevice(). Run
 * steps the engine in fixed frames, and the expected positions are counted from those frames, not
 * from the wall clock. The AudioSystem tests open a system of their own, with AudioDriverEnv set
 * before Open.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A clip of `seconds` of a quiet tone.
pl::AudioClipPtr Tone(double seconds, const char* name = "tone") {
    const int frames = static_cast<int>(seconds * pl::AudioClip::kDefaultSampleRate);
    std::vector<int16_t> s(frames);
    // The amplitude of 2000 is about 6 % of the 16-bit range.
    for (int i = 0; i < frames; ++i)
        s[i] = static_cast<int16_t>(2000.0 * std::sin(i * 0.05));
    return std::make_shared<pl::AudioClip>(name, pl::AudioClip::kDefaultSampleRate, 1, std::move(s));
}

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriverEnv {
public:
    explicit AudioDriverEnv(const char* driver) {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change to the environment. m_had tells a variable that was unset from one that
        // was set to an empty string.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            m_old = old;
            m_had = true;
        }
        // The last argument makes setenv replace a value that is already there.
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriverEnv() {
        if (m_had)
            setenv("SDL_AUDIODRIVER", m_old.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string m_old;
    bool m_had = false;
};

// The same world, sources and frames, on the dummy driver ("dummy"), with a
// driver that does not exist (silent) and with no audio system at all ("").
class AudioTest : public ::testing::TestWithParam<std::string> {
protected:
    // Declared before audio, so the driver is chosen before the system exists and the old value
    // returns only after the system is destroyed. The empty parameter still names a real driver
    // here, but SetUp then leaves the system closed.
    AudioDriverEnv env{GetParam().empty() ? "dummy" : GetParam().c_str()};
    pl::AudioSystem audio;
    pl::World world;
    pl::Engine engine{world};
    pl::AudioSource* source = nullptr;

    void SetUp() override {
        // With the empty parameter the system is neither opened nor given to the world, so the
        // source has to manage without one.
        if (!GetParam().empty()) {
            audio.Open();
            world.SetService<pl::AudioSystem>(&audio);
        }
        source = world.CreateGameObject("Sounds")->AddComponent<pl::AudioSource>();
    }
    // Clears the service before the members are destroyed, so nothing that runs while the world is
    // torn down can find the audio system through it.
    void TearDown() override { world.SetService<pl::AudioSystem>(nullptr); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            engine.RunFrame(kDt);
    }
    // True only for the dummy driver. The other two set-ups have no device channel to ask about.
    bool withDevice() const { return GetParam() == "dummy"; }
};

TEST_P(AudioTest, AOneShotPlaysForTheLengthOfItsClip) {
    if (withDevice()) {
        ASSERT_TRUE(audio.deviceOpen());
        EXPECT_EQ(audio.driverName(), "dummy");
    }
    // Half a second is 30 frames. The test looks after 29 and after 31 and leaves out frame 30,
    // where rounding could tip the result either way.
    source->clip = Tone(0.5);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    if (withDevice()) {
        EXPECT_GE(source->voice().channel, 0);
        EXPECT_TRUE(audio.DevicePlaying(source->voice()));
    }
    Run(29);  // 0.483 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 29 * kDt, 1e-4);
    Run(2);  // 0.517 s
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    // Played again, it starts over.
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // One event for each of the two Play calls, with or without a device.
    EXPECT_EQ(world.events().OfType("soundPlayed").size(), 2u);
    EXPECT_EQ(world.events().OfType("soundPlayed")[0]->data["clip"], "tone");
}

TEST_P(AudioTest, PauseKeepsThePlaceAndStopForgetsIt) {
    source->clip = Tone(1.0);
    source->Play();
    Run(12);  // 0.2 s
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    if (withDevice()) {
        EXPECT_FALSE(audio.DevicePlaying(source->voice()));
    }
    const double at = source->time();
    EXPECT_NEAR(at, 0.2, 1e-3);
    Run(120);  // two seconds paused: longer than the clip
    // Exact equality is meant: a paused position must not be touched, not even by rounding.
    EXPECT_EQ(source->time(), at);
    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    if (withDevice()) {
        EXPECT_TRUE(audio.DevicePlaying(source->voice()));
    }
    Run(30);
    // 30 frames add 0.5 s, so the position goes from 0.2 to 0.7 s.
    EXPECT_NEAR(source->time(), at + 0.5, 1e-3);
    // Play on a paused source resumes it rather than starting over.
    source->Pause();
    source->Play();
    EXPECT_NEAR(source->time(), at + 0.5, 1e-3);
    // Play on a playing source starts over.
    Run(6);
    source->Play();
    EXPECT_NEAR(source->time(), 0.0, 1e-6);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->isPaused());
    EXPECT_EQ(source->time(), 0.0);
    // Stop also gives up the voice, where Pause kept the position for a later resume.
    EXPECT_FALSE(audio.Owns(source->voice()));
    source->UnPause();  // nothing to resume
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioTest, ALoopKeepsPlaying) {
    source->clip = Tone(0.2);
    source->loop = true;
    source->Play();
    Run(90);  // 1.5 s: seven and a half times round
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.2);
    // The position wraps by whole clip lengths: 1.5 - 7 * 0.2 = 0.1 s.
    EXPECT_NEAR(source->time(), 0.1, 1e-3);
    if (withDevice()) {
        EXPECT_TRUE(audio.DevicePlaying(source->voice()));
    }
    // The loop flag is read when a sound starts, not while it plays.
    source->loop = false;
    // Brings the total to 2 s, ten clip lengths, so the sound has passed more ends since the flag
    // was cleared.
    Run(30);
    EXPECT_TRUE(source->isPlaying());
}

TEST_P(AudioTest, VolumesAndMasterVolume) {
    source->clip = Tone(2.0);
    source->loop = true;
    source->SetVolume(0.5f);
    source->Play();
    if (withDevice()) {
        // Device volumes run up to 128, so a source at 0.5 under a full master volume gives 64.
        EXPECT_EQ(audio.DeviceVolume(source->voice()), 64);
    }
    audio.SetMasterVolume(0.0f);
    if (withDevice()) {
        EXPECT_EQ(audio.DeviceVolume(source->voice()), 0);
    }
    EXPECT_TRUE(source->isPlaying());  // muted, not stopped
    audio.SetMasterVolume(1.0f);
    source->SetVolume(2.0f);  // capped at 1
    // The cap shows in the stored volume as well as on the device.
    EXPECT_EQ(source->volume(), 1.0f);
    if (withDevice()) {
        EXPECT_EQ(audio.DeviceVolume(source->voice()), 128);
    }
    // A sound started while muted starts silent.
    audio.SetMasterVolume(0.0f);
    // This source starts after the mute, so its device volume has to take in the master volume at
    // the start and not only when SetMasterVolume is called.
    auto* other = world.CreateGameObject("other")->AddComponent<pl::AudioSource>();
    other->clip = Tone(0.5);
    other->Play();
    if (withDevice()) {
        EXPECT_EQ(audio.DeviceVolume(other->voice()), 0);
    }
    if (!withDevice()) {
        // Without a device the answer is -1, which keeps "no such voice" apart from 0, a voice
        // that is muted.
        EXPECT_EQ(audio.DeviceVolume(other->voice()), -1);
    }
}

TEST_P(AudioTest, DeactivatingOrDestroyingTheObjectStopsTheSound) {
    source->clip = Tone(5.0);
    source->Play();
    // A copy of the handle, taken while the sound plays, so the system can still be asked about
    // that voice after the source has stopped.
    const pl::AudioSystem::Voice voice = source->voice();
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(audio.Owns(voice));

    auto* object = world.CreateGameObject("ramp");
    auto* loop = object->AddComponent<pl::AudioSource>();
    loop->clip = Tone(1.0);
    loop->loop = true;
    loop->Play();
    const pl::AudioSystem::Voice loopVoice = loop->voice();
    // Shows that the voice was owned before the object is destroyed, so that the later check marks
    // a change.
    if (withDevice()) {
        EXPECT_TRUE(audio.Owns(loopVoice));
    }
    world.Destroy(object);
    // A frame runs before the check to let the destruction take effect. From here on only
    // loopVoice is used, because object and loop may point to something that is gone.
    Run(1);
    EXPECT_FALSE(audio.Owns(loopVoice));

    // A template copy with playOnAwake starts on its own; the copy does not inherit playback.
    auto* tpl = world.CreateTemplate("Chime");
    auto* chime = tpl->AddComponent<pl::AudioSource>();
    chime->clip = Tone(0.3, "chime");
    chime->playOnAwake = true;
    // playOnAwake does not start the template itself, only the copy made from it below.
    EXPECT_FALSE(chime->isPlaying());
    auto* copy = world.Instantiate(*tpl)->GetComponent<pl::AudioSource>();
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isPlaying());
}

TEST_P(AudioTest, WithoutAClipNothingPlays) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip = std::make_shared<pl::AudioClip>("empty", 44100, 1, std::vector<int16_t>{});
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // A loop of zero length would never reach an end, so it has to be refused just as the one-shot
    // is.
    source->loop = true;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(AudioDrivers, AudioTest, ::testing::Values("dummy", "no_such_audio_driver", ""),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // gtest accepts only letters, digits and underscores in these names
                             // and no empty one, so the parameters are given readable names, the
                             // empty string included.
                             return info.param == "dummy" ? std::string("DummyDevice")
                                    : info.param.empty()  ? std::string("NoAudioSystem")
                                                          : std::string("NoDevice");
                         });

TEST(AudioSystem, WithoutADeviceItRunsSilentWithOneLogLine) {
    AudioDriverEnv env("no_such_audio_driver");
    // Emptied first, so that the count below covers only what this system logs.
    pl::Log::ClearRecent();
    pl::AudioSystem audio;
    EXPECT_FALSE(audio.Open());
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_EQ(audio.driverName(), "");
    const auto lines = pl::Log::Recent();
    // Fatal, because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("silent"), std::string::npos) << lines[0];
    // Everything still answers.
    const auto voice = audio.Start(Tone(0.1), false, 1.0f);
    // A channel of -1 marks a sound that has no place on the device. Stop below must accept such a
    // voice.
    EXPECT_EQ(voice.channel, -1);
    audio.SetMasterVolume(0.3f);
    EXPECT_FLOAT_EQ(audio.masterVolume(), 0.3f);
    audio.Stop(voice);
    audio.Close();
}

TEST(AudioSystem, OpensAgainAfterClosing) {
    AudioDriverEnv env("dummy");
    pl::AudioSystem audio;
    ASSERT_TRUE(audio.Open());
    // Looping, so the voice cannot run out by itself and lose its owner before Close is called.
    const auto voice = audio.Start(Tone(1.0), true, 1.0f);
    EXPECT_TRUE(audio.Owns(voice));
    audio.Close();
    EXPECT_FALSE(audio.Owns(voice));
    ASSERT_TRUE(audio.Open());
    EXPECT_FALSE(audio.Owns(voice));  // a voice of the old device means nothing to the new one
    const auto again = audio.Start(Tone(1.0), true, 1.0f);
    EXPECT_TRUE(audio.Owns(again));
}

TEST(AudioSystem, EveryChannelBusyLeavesTheNextSoundSilent) {
    AudioDriverEnv env("dummy");
    pl::AudioSystem audio;
    ASSERT_TRUE(audio.Open());
    // The sounds started in the loop repeat, so none of them ends and frees a channel while the
    // rest are being filled.
    auto clip = Tone(2.0);
    std::vector<pl::AudioSystem::Voice> voices;
    for (int i = 0; i < pl::AudioSystem::kMixChannels; ++i)
        voices.push_back(audio.Start(clip, true, 1.0f));
    for (const auto& v : voices)
        EXPECT_TRUE(audio.Owns(v));
    const auto extra = audio.Start(clip, true, 1.0f);
    EXPECT_EQ(extra.channel, -1);
    audio.Stop(voices[3]);
    const auto next = audio.Start(clip, false, 1.0f);
    // Only the channel of voice 3 is free, so the new sound must land there. Both handles now
    // carry the same channel number, which means Owns cannot go by the channel alone.
    EXPECT_EQ(next.channel, voices[3].channel);
    EXPECT_FALSE(audio.Owns(voices[3]));  // the old handle does not reach the new sound
    // Stopping with the outdated handle must do nothing; otherwise it would cut off the new sound
    // on that channel.
    audio.Stop(voices[3]);
    EXPECT_TRUE(audio.Owns(next));
}

TEST(AudioClip, WavImageAndInvalidFormats) {
    // Five samples in two channels make two full frames, which keeps four samples and leaves out
    // the 3.
    pl::AudioClip clip("c", 22050, 2, {1, -1, 2, -2, 3});
    EXPECT_EQ(clip.frames(), 2);  // the odd sample is dropped
    EXPECT_DOUBLE_EQ(clip.length(), 2.0 / 22050);
    auto wav = clip.ToWav();
    // A 44-byte header, then four samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 8u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
    EXPECT_EQ(wav[22], 2);                                          // channels
    EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);                     // rate
    // The samples start at byte 44, so the second is at 46, low byte first. The cast turns the
    // bits 0xFFFF back into -1.
    EXPECT_EQ(static_cast<int16_t>(wav[46] | (wav[47] << 8)), -1);  // second sample
    // A rate of 5 and a count of 7 channels are both refused, and the clip falls back to the
    // default rate and one channel.
    pl::AudioClip odd("odd", 5, 7, {1, 2, 3});
    EXPECT_EQ(odd.sampleRate(), pl::AudioClip::kDefaultSampleRate);
    EXPECT_EQ(odd.channels(), 1);
    EXPECT_NE(odd.id(), clip.id());
}

}  // namespace
