/*
 * Keeps a set of audio sources in step with the rider. Some are started on request through
 * OneSound and the loop calls; the rest follow the rider's state, which Update compares with what
 * it saw the frame before. UseClips has to run before Start, because it resets the ambience clip
 * that Start then chooses. The soundmix functions hold the arithmetic and keep no state. While
 * m_paused is set Update does nothing, so the remembered state waits unchanged for the resume.
 */
#include "rider/SoundScript.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"
#include "rider/CopingScript.h"
#include "rider/PlayerScript.h"
#include "rider/SlideObjScript.h"

namespace {
bool Playing(const pl::Ref<pl::AudioSource>& s) {
    return s && s->isPlaying();
}
void PlayIfSet(const pl::Ref<pl::AudioSource>& s) {
    if (s)
        s->Play();
}
void StopIfPlaying(const pl::Ref<pl::AudioSource>& s) {
    if (Playing(s))
        s->Stop();
}

// Below this share of top speed the tyres make no sound worth hearing.
constexpr float kRollFrom = 0.03f;
// The speed shares at which the slow, middling and fast loops are loudest.
constexpr float kRollCentres[3] = {0.12f, 0.45f, 0.85f};
// Lines from these points on get the big and the huge sound.
constexpr int kBigLine = 600;
constexpr int kHugeLine = 2500;
}  // namespace

namespace soundmix {

SlideSurface SurfaceOf(const pl::GameObject& rail) {
    if (rail.GetComponent<CopingScript>())
        return SlideSurface::Metal;  // copings are steel pipe
    // A rail with neither component counts as metal, and CopingScript wins when both are present.
    const auto* slide = rail.GetComponent<SlideObjScript>();
    return slide && slide->RightSideOnly ? SlideSurface::Ledge : SlideSurface::Metal;
}

std::array<float, 3> RollMix(float s) {
    std::array<float, 3> v{0.0f, 0.0f, 0.0f};
    s = std::fabs(s);
    // Written as a negated test so that a NaN share is silent too.
    if (!(s >= kRollFrom))
        return v;
    s = std::min(s, 1.0f);
    // Equal-power cross-fade between the two bands around s.
    int lo = 0;
    // Stopping at 1 keeps lo + 1 inside the three bands.
    while (lo < 1 && s > kRollCentres[lo + 1])
        ++lo;
    // The clamp gives the slow loop alone below 0.12 and the fast loop alone above 0.85. For s =
    // 0.65, lo is 1 and t = 0.20 / 0.40 = 0.5; level is 0.755, so the middling and fast loops each
    // get about 0.53.
    const float t = std::clamp((s - kRollCentres[lo]) / (kRollCentres[lo + 1] - kRollCentres[lo]), 0.0f, 1.0f);
    const float level = 0.3f + 0.7f * s;
    v[static_cast<size_t>(lo)] = level * std::cos(t * 1.5707964f);
    v[static_cast<size_t>(lo + 1)] = level * std::sin(t * 1.5707964f);
    // Just rolling away, the slow loop fades in.
    if (s < kRollCentres[0])
        v[0] *= (s - kRollFrom) / (kRollCentres[0] - kRollFrom);
    return v;
}

// A fall of 1 or less gives 0.3, 5.5 gives 0.65, and 10 or more gives 1.
float LandingVolume(float fallSpeed) {
    // A hop off a curb is a soft bump; a drop from a big air slams.
    return std::clamp(0.3f + 0.7f * (fallSpeed - 1.0f) / 9.0f, 0.3f, 1.0f);
}

int LineSoundSize(int points) {
    if (points <= 0)
        return -1;
    // The larger limit is tested first: 599 gives 0, 600 gives 1 and 2500 gives 2.
    return points >= kHugeLine ? 2 : points >= kBigLine ? 1 : 0;
}

}  // namespace soundmix

void SoundScript::GamePaused(bool paused) {
    // Set before the loops are stopped; Update returns early on it, so MixTyres cannot start them
    // again during the pause.
    m_paused = paused;
    for (auto& roll : RollSounds)
        StopIfPlaying(roll);  // the mix brings them back
    if (paused && Playing(AmbienceSound)) {
        AmbienceSound->Pause();
        // Remembered only if it was really playing, so a silent map stays silent on resume and the
        // source is known to exist there.
        m_pausedAmbience = true;
    } else if (!paused && m_pausedAmbience) {
        AmbienceSound->Play();
        m_pausedAmbience = false;
    }
    if (paused) {
        pl::Log::Info("Paused");
        if (Playing(SlideSound)) {
            SlideSound->Stop();
            PausedSlide = true;
        }
        if (Playing(ClickSound)) {
            pl::Log::Info("clicksound");
            ClickSound->Stop();
            // Also the lock that makes ClickLoop ignore requests until the resume clears it.
            PausedSkid = true;
        }
        return;
    }
    if (PausedSlide)
        PlayIfSet(SlideSound);
    if (PausedSkid)
        PlayIfSet(ClickSound);
    // Cleared once used, so a second resume without a pause restarts nothing.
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
            // LastLand is the end of the quiet time, not the time of the last landing. A thud at
            // 10.0 sets it to 10.4; one at 10.2 is skipped and does not push the end further out.
            if (now > LastLand) {
                // Without a rider there is no measured fall, so the source keeps the volume it
                // has.
                if (LandSound && m_rider)
                    LandSound->SetVolume(soundmix::LandingVolume(m_fallSpeed));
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
    const SoundDesigns* designs = self.GetComponent<SoundDesigns>();
    pl::Ref<pl::AudioSource>* slots[] = {&ClickSound,    &SlideSound,    &JumpSound,    &LandSound,
                                         &SkidSound,     &ChallengeSound, &RollSounds[0], &RollSounds[1],
                                         &RollSounds[2], &CrashSound,    &LineSound,    &AmbienceSound};
    // Sources already on the object and not yet in a field are taken in
    // field order, so a template that made its sources gets no more.
    std::vector<pl::AudioSource*> spare = self.GetComponents<pl::AudioSource>();
    // Drops the sources that a field already holds, so no two fields end up sharing one.
    std::erase_if(spare, [&slots](pl::AudioSource* a) {
        return std::any_of(std::begin(slots), std::end(slots),
                           [a](const pl::Ref<pl::AudioSource>* s) { return s->get() == a; });
    });
    size_t nextSpare = 0;
    // A field that already has a source keeps it, but its clip and loop flag are overwritten, even
    // with a null clip when neither a designed nor a stock one is given.
    auto fill = [&](pl::Ref<pl::AudioSource>& slot, const pl::AudioClipPtr& designed, const pl::AudioClipPtr& stock,
                    bool loop) {
        if (!slot)
            slot = nextSpare < spare.size() ? spare[nextSpare++] : self.AddComponent<pl::AudioSource>();
        slot->clip = designed ? designed : stock;
        slot->loop = loop;
    };
    // An empty set of designs lets the calls below fall back to the stock clips without a null
    // test each.
    const SoundDesigns none;
    const SoundDesigns& d = designs ? *designs : none;
    fill(ClickSound, d.click, sounds.freewheelClick, true);
    fill(SlideSound, d.metalSlide, sounds.railSlide, true);
    fill(JumpSound, d.jump, sounds.jump, false);
    fill(LandSound, d.landing, sounds.landing, false);
    fill(SkidSound, d.skid, sounds.skid, false);
    fill(ChallengeSound, d.challenge, sounds.challengeChime, false);
    // Kept apart from the source because FollowSlideSurface swaps the source's clip and needs the
    // metal one to go back to.
    MetalSlideClip = SlideSound->clip;
    LedgeSlideClip = d.ledgeSlide ? d.ledgeSlide : MetalSlideClip;
    // Without designs the extras are not filled here; the code that plays them skips empty fields.
    if (!designs)
        return;
    for (size_t i = 0; i < RollSounds.size(); ++i)
        fill(RollSounds[i], d.roll[i], nullptr, true);
    fill(CrashSound, d.crash, nullptr, false);
    fill(LineSound, d.lineLanded[0], nullptr, false);
    // No clip yet: Start chooses it by scene.
    fill(AmbienceSound, nullptr, nullptr, true);
    LineClips = d.lineLanded;
    AmbienceByScene = d.ambienceByScene;
    AmbienceOtherwise = d.ambienceOtherwise;
}

void SoundScript::Start() {
    // Only the direct parent is asked. If it has no PlayerScript, m_rider stays empty and Update
    // does nothing.
    if (pl::Transform* parent = transform().parent())
        m_rider = parent->gameObject().GetComponent<PlayerScript>();
    if (!AmbienceSound)
        return;
    const auto it = AmbienceByScene.find(world().activeScene());
    AmbienceSound->clip = it != AmbienceByScene.end() ? it->second : AmbienceOtherwise;
    AmbienceSound->loop = true;
    AmbienceSound->SetVolume(kAmbienceVolume);
    if (AmbienceSound->clip)
        AmbienceSound->Play();
}

void SoundScript::Update() {
    PlayerScript* rider = m_rider.get();
    if (!rider || m_paused)
        return;
    if (!rider->Grounded) {
        // Measured only in the air, so the value from before touch-down is still there when
        // OneSound asks for the landing volume. Rising counts as 0; a vertical speed of -7 is
        // stored as 7.
        if (pl::Rigidbody* body = rider->gameObject().GetComponent<pl::Rigidbody>())
            m_fallSpeed = std::max(0.0f, -body->velocity().y);
    }
    // Only the change into falling plays the crash, not each frame spent down.
    if (rider->Falling && !m_wasFalling)
        PlayIfSet(CrashSound);
    m_wasFalling = rider->Falling;
    MixTyres(*rider);
    FollowSlideSurface(*rider);
    WatchLines(*rider);
}

void SoundScript::MixTyres(const PlayerScript& rider) {
    const bool rolling = rider.Grounded && !rider.Sliding && !rider.Falling && rider.enabled;
    // Speed may be negative here, as RollMix takes its size; the test avoids dividing by a zero
    // top speed.
    const float share = rider.TopSpeed > 0.0f ? rider.Speed / rider.TopSpeed : 0.0f;
    // When he is not rolling, a share of 0 makes all three volumes 0, which stops the loops below.
    const std::array<float, 3> mix = soundmix::RollMix(rolling ? share : 0.0f);
    for (size_t i = 0; i < RollSounds.size(); ++i) {
        pl::AudioSource* roll = RollSounds[i].get();
        if (!roll || !roll->clip)
            continue;
        if (mix[i] > 0.01f) {
            roll->SetVolume(mix[i]);
            if (!roll->isPlaying())
                roll->Play();
        } else if (roll->isPlaying()) {
            roll->Stop();
        }
    }
}

void SoundScript::FollowSlideSurface(const PlayerScript& rider) {
    pl::GameObject* on = rider.Sliding.get();
    // The surface is looked up only when the rail changes. Leaving a rail stores null, so grinding
    // the same one again counts as a change.
    if (on == m_slidOn.get())
        return;
    m_slidOn = on;
    if (!on || !SlideSound)
        return;
    const pl::AudioClipPtr& clip =
        soundmix::SurfaceOf(*on) == soundmix::SlideSurface::Ledge ? LedgeSlideClip : MetalSlideClip;
    // With the right clip already set, the loop runs on without a break.
    if (!clip || SlideSound->clip == clip)
        return;
    // A new clip takes effect at the next start, so the loop starts over on it.
    const bool was = SlideSound->isPlaying();
    SlideSound->Stop();
    SlideSound->clip = clip;
    if (was)
        SlideSound->Play();
}

void SoundScript::WatchLines(const PlayerScript& rider) {
    // A line that closed this frame without a fall was landed: LastTrickPoints
    // holds what it scored (0 when the cap threw him off).
    const bool closed = m_linePoints > 0 && rider.TrickPointsThisFly == 0;
    // Stored before the early returns, so a line that ends in a fall is forgotten and not taken
    // for a landed one a frame later.
    m_linePoints = rider.TrickPointsThisFly;
    if (!closed || rider.Falling || !LineSound)
        return;
    // If the open line had 350 points last frame and has 0 now, with LastTrickPoints at 700, the
    // size is 1 and the big clip plays.
    const int size = soundmix::LineSoundSize(static_cast<int>(rider.LastTrickPoints));
    // The test for a negative size must come first, since size is used as an index right after it.
    if (size < 0 || !LineClips[static_cast<size_t>(size)])
        return;
    LineSound->Stop();
    LineSound->clip = LineClips[static_cast<size_t>(size)];
    LineSound->Play();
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
    for (size_t i = 0; i < RollSounds.size(); ++i)
        v.Field(i == 0 ? "RollSlow" : i == 1 ? "RollMiddling" : "RollFast", RollSounds[i]);
    v.Field("CrashSound", CrashSound);
    v.Field("LineSound", LineSound);
    v.Field("AmbienceSound", AmbienceSound);
}
