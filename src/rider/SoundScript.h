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
// challenge), or a new one when there is none left; then each field's
// source gets its clip, click and slide looping. A missing source is
// skipped wherever it is used.
//
// Callbacks: none run on their own; the rider, the run manager and the
// challenge code call the operations below from their own callbacks. Every
// sound started goes to the event log as "soundPlayed" (the audio source
// reports it); a landing sound held back by the 0.4 s rule is logged as
// "soundSkipped".
#include "platform/AudioSource.h"
#include "platform/Behaviour.h"
#include "platform/SoundSynth.h"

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

    void Reflect(pl::FieldVisitor& v) override;
    bool RegistersForDump() const override { return true; }
};
