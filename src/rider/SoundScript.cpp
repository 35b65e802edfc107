#include "rider/SoundScript.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {
bool Playing(const pl::Ref<pl::AudioSource>& s) {
    return s && s->isPlaying();
}
void PlayIfSet(const pl::Ref<pl::AudioSource>& s) {
    if (s)
        s->Play();
}
}  // namespace

void SoundScript::GamePaused(bool paused) {
    if (paused) {
        pl::Log::Info("Paused");
        if (Playing(SlideSound)) {
            SlideSound->Stop();
            PausedSlide = true;
        }
        if (Playing(ClickSound)) {
            pl::Log::Info("clicksound");
            ClickSound->Stop();
            PausedSkid = true;
        }
        return;
    }
    if (PausedSlide)
        PlayIfSet(SlideSound);
    if (PausedSkid)
        PlayIfSet(ClickSound);
    PausedSlide = false;
    PausedSkid = false;
}

void SoundScript::ClickLoop(bool val) {
    // The rider keeps asking for the click every frame; a pause must win.
    if (PausedSkid || !ClickSound)
        return;
    if (val) {
        if (!ClickSound->isPlaying())
            ClickSound->Play();
    } else if (ClickSound->isPlaying()) {
        ClickSound->Stop();
    }
}

void SoundScript::ClickSoundVol(float i) {
    if (ClickSound)
        ClickSound->SetVolume(std::min(i, 1.0f));
}

void SoundScript::SlideSoundVol(float i) {
    if (SlideSound)
        SlideSound->SetVolume(std::min(i, 1.0f));
}

void SoundScript::SlideLoop(bool val) {
    if (!SlideSound)
        return;
    if (!val) {
        SlideSound->Pause();
    } else if (!SlideSound->isPlaying()) {
        SlideSound->Play();  // resumes a paused slide where it left off
    }
}

void SoundScript::OneSound(int i) {
    switch (i) {
        case kJump:
            PlayIfSet(JumpSound);
            break;
        case kLanding: {
            // A bumpy landing reports several touch-downs in a few frames;
            // the player should hear one.
            const float now = world().time().time();
            if (now > LastLand) {
                PlayIfSet(LandSound);
                LastLand = now + kLandGap;
            } else {
                world().events().Add("soundSkipped", {{"sound", "landing"}, {"until", LastLand}});
            }
            break;
        }
        case kSkid:
            PlayIfSet(SkidSound);
            break;
        case kChallenge:
            PlayIfSet(ChallengeSound);
            break;
        default:
            break;
    }
}

void SoundScript::UseClips(const pl::SoundSynth::Sounds& sounds) {
    pl::GameObject& self = gameObject();
    pl::Ref<pl::AudioSource>* slots[] = {&ClickSound, &SlideSound, &JumpSound,
                                         &LandSound,  &SkidSound,  &ChallengeSound};
    // Sources already on the object and not yet in a field are taken in
    // field order, so a template that made its six sources gets no more.
    std::vector<pl::AudioSource*> spare = self.GetComponents<pl::AudioSource>();
    std::erase_if(spare, [&slots](pl::AudioSource* a) {
        return std::any_of(std::begin(slots), std::end(slots),
                           [a](const pl::Ref<pl::AudioSource>* s) { return s->get() == a; });
    });
    size_t nextSpare = 0;
    auto fill = [&](pl::Ref<pl::AudioSource>& slot, const pl::AudioClipPtr& clip, bool loop) {
        if (!slot)
            slot = nextSpare < spare.size() ? spare[nextSpare++] : self.AddComponent<pl::AudioSource>();
        slot->clip = clip;
        slot->loop = loop;
    };
    fill(ClickSound, sounds.freewheelClick, true);
    fill(SlideSound, sounds.railSlide, true);
    fill(JumpSound, sounds.jump, false);
    fill(LandSound, sounds.landing, false);
    fill(SkidSound, sounds.skid, false);
    fill(ChallengeSound, sounds.challengeChime, false);
}

void SoundScript::Reflect(pl::FieldVisitor& v) {
    v.Field("ClickSound", ClickSound);
    v.Field("SlideSound", SlideSound);
    v.Field("JumpSound", JumpSound);
    v.Field("LandSound", LandSound);
    v.Field("SkidSound", SkidSound);
    v.Field("ChallengeSound", ChallengeSound);
    v.Field("PausedSlide", PausedSlide);
    v.Field("PausedSkid", PausedSkid);
    v.Field("LastLand", LastLand);
}
