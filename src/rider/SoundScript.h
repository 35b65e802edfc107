#pragma once
// The rider's sound player, on the rider's child object "Sounds": the
// looping freewheel click and rail slide, and the one-shot jump, landing,
// skid and challenge sounds. It stops the loops for a pause and brings back
// exactly those it stopped.
//
// The six sources are designer-set. A rider template made in code may
// instead call UseClips on its "Sounds" child with the synthesized clips:
// every empty field takes the next AudioSource on the "Sounds" object that
// no field holds yet (in field order: click, slide, jump, landing, skid,
// challenge, then the extras below), or a new one when there is none left;
// then each field's source gets its clip, click and slide looping. When the
// object carries SoundDesigns, its clips win over the stock ones and the
// extras get theirs. A missing source is skipped wherever it is used.
//
// Beyond those six the player hears what a rider makes on his own, read
// from the rider (PlayerScript on the parent) in this behaviour's Update:
// tyres rolling on the ground (three loops, slow, middling and fast, mixed
// by Speed / TopSpeed, so the hum rises and swells as he speeds up), the
// slide loop's clip chosen by the surface ground (steel bar or coping, or
// the edge of a ledge or box), a crash when he starts to fall, a rising
// sound when a trick line lands (bigger for a bigger line), the landing thud
// as loud as the fall was fast, and the map's surroundings (a loop chosen by
// scene number at start).
//
// Callbacks: Start picks the surroundings; Update mixes the tyres and
// watches the rider; the rider, the run manager and the challenge code call
// the operations below from their own callbacks. Every sound started goes
// to the event log as "soundPlayed" (the audio source reports it); a
// landing sound held back by the 0.4 s rule is logged as "soundSkipped".
#include <array>
#include <map>

#include "platform/AudioSource.h"
#include "platform/Behaviour.h"
#include "platform/SoundSynth.h"

class PlayerScript;

// What a designer gives the sound player beyond the stock clips: the clips
// it uses instead of them and those of the extra sounds. A plain holder on
// the "Sounds" object, read by SoundScript::UseClips.
class SoundDesigns : public pl::Component {
    PL_COMPONENT(SoundDesigns)
public:
    pl::AudioClipPtr click, metalSlide, ledgeSlide, jump, landing, skid, challenge;
    std::array<pl::AudioClipPtr, 3> roll;  // slow, middling, fast
    pl::AudioClipPtr crash;
    std::array<pl::AudioClipPtr, 3> lineLanded;  // small, big, huge line
    std::map<int, pl::AudioClipPtr> ambienceByScene;
    pl::AudioClipPtr ambienceOtherwise;
};

namespace soundmix {

// Which slide clip a grind on `rail` plays: a one-sided edge (a ledge or a
// box) slides, a bar or a coping grinds steel.
enum class SlideSurface { Metal, Ledge };
SlideSurface SurfaceOf(const pl::GameObject& rail);

// The three tyre loops' volumes for speed share s = |Speed| / TopSpeed:
// silent when he barely moves, each band loudest at its own speed and
// cross-faded with its neighbours, all of it louder the faster he goes.
std::array<float, 3> RollMix(float s);

// The landing thud's volume for a fall of `fallSpeed` units/s at touch-down.
float LandingVolume(float fallSpeed);

// Which line-landed sound (0 small, 1 big, 2 huge) a line of `points`
// earns, -1 none.
int LineSoundSize(int points);

}  // namespace soundmix

class SoundScript : public pl::Behaviour {
    PL_COMPONENT(SoundScript)
public:
    // One-shot sound numbers for OneSound.
    static constexpr int kJump = 0;
    static constexpr int kLanding = 1;
    static constexpr int kSkid = 2;
    static constexpr int kChallenge = 3;
    // Seconds after a landing sound during which no other one plays.
    static constexpr float kLandGap = 0.4f;

    pl::Ref<pl::AudioSource> ClickSound;  // looping freewheel click
    pl::Ref<pl::AudioSource> SlideSound;  // looping rail or ledge slide
    pl::Ref<pl::AudioSource> JumpSound;
    pl::Ref<pl::AudioSource> LandSound;
    pl::Ref<pl::AudioSource> SkidSound;
    pl::Ref<pl::AudioSource> ChallengeSound;
    bool PausedSlide = false;  // the slide loop was stopped by a pause
    bool PausedSkid = false;   // the click loop was stopped by a pause
    float LastLand = 0.0f;     // game clock: no landing sound before this

    // The extras (see above).
    std::array<pl::Ref<pl::AudioSource>, 3> RollSounds;  // slow, middling, fast tyre loops
    pl::Ref<pl::AudioSource> CrashSound;
    pl::Ref<pl::AudioSource> LineSound;      // plays the clip of the line's size
    pl::Ref<pl::AudioSource> AmbienceSound;  // the map's surroundings, looping
    pl::AudioClipPtr MetalSlideClip, LedgeSlideClip;
    std::array<pl::AudioClipPtr, 3> LineClips;
    std::map<int, pl::AudioClipPtr> AmbienceByScene;
    pl::AudioClipPtr AmbienceOtherwise;
    static constexpr float kAmbienceVolume = 0.35f;

    // true: stop the playing loops and remember which; false: restart them.
    void GamePaused(bool paused);
    // The click loop on or off; ignored while a pause holds it.
    void ClickLoop(bool val);
    // Loop volumes, capped at 1.
    void ClickSoundVol(float i);
    void SlideSoundVol(float i);
    // false pauses the slide loop in place; true starts or resumes it.
    void SlideLoop(bool val);
    // 0 jump, 1 landing (at most one per 0.4 s), 2 skid, 3 challenge.
    void OneSound(int i);

    // Gives the player its clips (see above). Call once the component is on
    // its object; works on a template as on a live object.
    void UseClips(const pl::SoundSynth::Sounds& sounds);

    void Start() override;
    void Update() override;
    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }

private:
    void MixTyres(const PlayerScript& rider);
    void FollowSlideSurface(const PlayerScript& rider);
    void WatchLines(const PlayerScript& rider);

    pl::Ref<PlayerScript> m_rider;
    bool m_paused = false;
    bool m_pausedAmbience = false;
    bool m_wasFalling = false;
    float m_fallSpeed = 0.0f;  // downwards, the last frame he was in the air
    int m_linePoints = 0;      // the open line's points last frame
    pl::Ref<pl::GameObject> m_slidOn;
};
