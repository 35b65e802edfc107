/*
 * Synthesizes the riding sounds by layering noise bursts, decaying rings and filtered noise in a
 * buffer, which Finish turns into a clip. Each recipe here starts its own Noise from a fixed seed
 * and draws from it in sequence, so adding or moving a draw changes the random values of
 * everything after it. MakeRiderSoundClips runs all recipes at once, while SharedRiderSoundClips
 * wraps the same recipes in clips that run them on first read. Names, seeds and lengths therefore
 * appear twice and must agree. FillSoundDesigns hands either set to the player's sound table.
 */
#include "content/rider/RiderSounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "content/rider/AmbienceSounds.h"
#include "content/rider/SoundDsp.h"
#include "rider/SoundScript.h"

namespace parkline {

namespace {

using namespace dsp;
using BQ = Biquad::Type;

pl::AudioClipPtr Freewheel() {
    // 30 ticks in the one-second loop: a rear hub coasting at riding speed.
    constexpr int kTicks = 30;
    // A slot is 33.3 ms and the jitter at most 3 ms, so ticks keep their order. The last one
    // starts by 0.970 s, leaving about 30 ms to die away before the loop restarts; this loop does
    // not go through CloseLoop.
    const double slot = 1.0 / kTicks;
    Buffer b(static_cast<size_t>(Frames(1.0)), 0.0);
    Noise noise(0xf4ee1u);
    for (int k = 0; k < kTicks; ++k) {
        const double at = k * slot + noise.Uniform(0.0, 0.003);
        // One `hard` scales all four layers of a tick and one `tune` shifts its three rings
        // together by up to 2 percent, so ticks differ while each still sounds like the same hub.
        const double hard = noise.Uniform(0.7, 1.0);
        const double tune = noise.Uniform(0.98, 1.02);
        // The pawl's snap, then the ratchet ring's steel and the shell's body.
        AddBurst(b, noise, at, 0.00035, 1.0 * hard, Biquad(BQ::HighPass, 3000, 0.7));
        AddRing(b, at, 4200 * tune, 0.45 * hard, 0.0022, noise.Uniform(0, kTwoPi));
        AddRing(b, at, 6900 * tune, 0.22 * hard, 0.0013, noise.Uniform(0, kTwoPi));
        AddRing(b, at, 1850 * tune, 0.20 * hard, 0.004, noise.Uniform(0, kTwoPi));
    }
    return Finish("FreewheelClick", b, 0.8);
}

// A grind or slide loop of `seconds`: noise shaped by `bands`, its loudness
// moved by a fast grain and a slow surge, plus the bar's rings.
struct SlideRecipe {
    const char* name;
    uint32_t seed;
    double bodyHz, bodyQ, airHz, airLevel, lowHz, lowLevel;
    double grainHz, grainDepth, surgeHz;
    double crackles;  // grit cracks per second
    // Both arrays must hold at least ringCount values. They are read only while SlideLoop runs,
    // and may be null when ringCount is 0.
    const double* rings;
    const double* ringLevels;
    int ringCount;
};

// Mixes three filtered bands and the rings sample by sample, then scatters cracks on top and joins
// the ends. The buffer runs 0.15 s past the two-second loop to give CloseLoop sound from beyond
// the seam.
pl::AudioClipPtr SlideLoop(const SlideRecipe& r) {
    const int loop = Frames(2.0);
    Buffer b(static_cast<size_t>(loop + Frames(0.15)), 0.0);
    Noise noise(r.seed);
    Biquad body(BQ::BandPass, r.bodyHz, r.bodyQ), air(BQ::BandPass, r.airHz, 1.1),
        low(BQ::LowPass, r.lowHz, 0.8);
    // Each drift gets its own seed, so grain, surge, tone and the ring levels wander independently
    // instead of swelling together.
    Drift grain(r.seed + 1, r.grainHz), surge(r.seed + 2, r.surgeHz), tone(r.seed + 3, 2.5);
    std::vector<Drift> ringMotion;
    for (int m = 0; m < r.ringCount; ++m)
        ringMotion.emplace_back(r.seed + 10 + m, 5.0 + 1.5 * m);
    std::vector<double> phase(static_cast<size_t>(r.ringCount), 0.0);
    for (size_t i = 0; i < b.size(); ++i) {
        // Retuned once every 64 samples to avoid recomputing the filter for each one. The centre
        // is bodyHz at a tone of 0.5; for a 2600 Hz body, tones of 0 and 1 give 2210 and 2990 Hz.
        if (i % 64 == 0)
            body.Set(r.bodyHz * (0.85 + 0.3 * tone.Next()), r.bodyQ);
        const double n = noise.Next();
        const double g = grain.Next(), s = surge.Next();
        // The grain factor is 1 when g is 0.5, whatever the depth. With a depth of 0.6 it runs
        // from 0.4 at g = 0 to 1.6 at g = 1.
        double v = body.Process(n) * (1.0 - r.grainDepth + r.grainDepth * 2.0 * g) * (0.7 + 0.6 * s);
        // All three filters share the one noise sample. The air follows the fast grain and the low
        // band the slow surge, so hiss and rumble do not move as one.
        v += r.airLevel * air.Process(n) * g;
        v += r.lowLevel * low.Process(n) * (0.5 + s);
        for (int m = 0; m < r.ringCount; ++m) {
            phase[static_cast<size_t>(m)] += kTwoPi * r.rings[m] / kRate;
            // The 0.25 keeps a ring faintly sounding when its motion is at zero.
            v += r.ringLevels[m] * (0.25 + ringMotion[static_cast<size_t>(m)].Next()) *
                 std::sin(phase[static_cast<size_t>(m)]);
        }
        b[i] = v;
    }
    // Rate times the two seconds of the loop: 6 per second gives 12 cracks, 45 gives 90. They go
    // in before CloseLoop, so one struck close to 2.0 s can still ring into the extra tail.
    const int cracks = static_cast<int>(r.crackles * 2.0);
    for (int k = 0; k < cracks; ++k)
        AddBurst(b, noise, noise.Uniform(0.0, 2.0), 0.0015, noise.Uniform(0.4, 1.2),
                 Biquad(BQ::BandPass, noise.Uniform(1500, 4500), 1.2));
    CloseLoop(b, loop);
    return Finish(r.name, b, 0.8);
}

pl::AudioClipPtr MetalGrind() {
    // A steel tube's rings: inharmonic, the upper ones strongest under a peg.
    static const double rings[] = {523, 1377, 2466, 3810, 5290};
    static const double levels[] = {0.10, 0.20, 0.22, 0.15, 0.08};
    // The values follow the field order of SlideRecipe: body 2600 Hz, air 5500 Hz at 0.55, low 220
    // Hz at 0.35, grain 40 Hz with depth 0.6, surge 3 Hz, 6 cracks per second. The final 5 must
    // match both arrays.
    return SlideLoop(
        {"MetalGrind", 0x9e71u, 2600, 0.8, 5500, 0.55, 220, 0.35, 40, 0.6, 3.0, 6, rings, levels, 5});
}

// A lower, duller body than the metal grind and far more cracks. With no rings the null arrays are
// never read.
pl::AudioClipPtr LedgeSlide() {
    return SlideLoop(
        {"LedgeSlide", 0x1ed9eu, 900, 0.6, 2400, 0.3, 350, 0.7, 60, 0.75, 2.0, 45, nullptr, nullptr, 0});
}

// Tyres rolling on concrete at a speed share: the roar's band and the tread
// hum move up with speed.
pl::AudioClipPtr Rolling(const char* name, uint32_t seed, double roarHz, double humHz, double brightness) {
    // As in SlideLoop, the buffer is longer than the loop, here by 0.2 s, so that CloseLoop has
    // something past the seam.
    const int loop = Frames(2.0);
    Buffer b(static_cast<size_t>(loop + Frames(0.2)), 0.0);
    Noise noise(seed);
    // The rumble's cutoff is tied to the roar, 117 Hz for a 260 Hz roar and 427.5 Hz for 950 Hz,
    // so both climb with speed. Brightness moves the hiss between 2500 and 4000 Hz and also sets
    // its level.
    Biquad roar(BQ::BandPass, roarHz, 0.9), rumble(BQ::LowPass, roarHz * 0.45, 0.7),
        hiss(BQ::BandPass, 2500 + 1500 * brightness, 0.9);
    Drift surface(seed + 1, 7.0), swell(seed + 2, 1.2), pitch(seed + 3, 0.8);
    double ph1 = 0.0, ph2 = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double n = noise.Next();
        const double sf = surface.Next(), sw = swell.Next();
        double v = roar.Process(n) * (0.6 + 0.8 * sf) * (0.8 + 0.4 * sw);
        v += 0.9 * rumble.Process(n) * (0.7 + 0.6 * sw);
        v += 0.12 * brightness * hiss.Process(n) * sf;
        // The knobs of the tread striking the ground make a soft hum.
        const double hum = humHz * (0.97 + 0.06 * pitch.Next());
        // The phase is summed step by step because the hum's pitch keeps drifting; computing it
        // from time and the current pitch would make it jump and crackle.
        ph1 += kTwoPi * hum / kRate;
        // Just off the octave, so the second voice slides slowly against the first: a 75 Hz hum
        // gets 150.75 Hz rather than 150.
        ph2 += kTwoPi * hum * 2.01 / kRate;
        v += (0.05 + 0.04 * brightness) * (std::sin(ph1) + 0.4 * std::sin(ph2)) * (0.6 + 0.8 * sf);
        b[i] = v;
    }
    CloseLoop(b, loop);
    return Finish(name, b, 0.7);
}

// Every layer is added onto the same half-second buffer, so pop, chain and whoosh overlap.
pl::AudioClipPtr Jump() {
    Buffer b(static_cast<size_t>(Frames(0.5)), 0.0);
    Noise noise(0x1e4bu);
    AddRing(b, 0.0, 150, 0.9, 0.03, 0.0, 60);  // the pop of the tyres leaving
    AddBurst(b, noise, 0.0, 0.0012, 0.6, Biquad(BQ::HighPass, 2500, 0.7));
    AddBurst(b, noise, 0.001, 0.018, 0.45, Biquad(BQ::LowPass, 500, 0.8));
    // The chain slapping the stay: three quick metallic taps.
    for (int k = 0; k < 3; ++k) {
        // Taps fall at 20, 38 and 56 ms, each up to 6 ms late. That is less than the 18 ms
        // spacing, so they stay separate.
        const double at = 0.02 + 0.018 * k + noise.Uniform(0.0, 0.006);
        AddRing(b, at, 2900 + 400 * k, 0.12, 0.006, k);
        AddBurst(b, noise, at, 0.002, 0.15, Biquad(BQ::BandPass, 4200, 1.5));
    }
    // The whoosh: a band of air noise that swells and sweeps up.
    Biquad band(BQ::BandPass, 500, 1.2);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double rise = std::min(1.0, t / 0.08);
        // Rises with the square of time to full at 80 ms, then decays to about 37 percent by 0.21
        // s.
        const double env = rise * rise * std::exp(-std::max(0.0, t - 0.08) / 0.13);
        // Sweeps from 400 to 2200 Hz over 0.4 s. The first pass already retunes the filter, so the
        // 500 Hz it was built with is never heard.
        if (i % 32 == 0)
            band.Set(400 + 1800 * std::min(1.0, t / 0.4), 1.2);
        b[i] += 0.55 * env * band.Process(noise.Next());
    }
    // The whoosh is still at about 4 percent when the buffer ends, so without a fade the cut could
    // click.
    Fade(b, 0.0, 0.03);
    return Finish("Jump", b);
}

pl::AudioClipPtr Landing() {
    Buffer b(static_cast<size_t>(Frames(0.65)), 0.0);
    Noise noise(0x7a4du);
    // Tyres and rider taking the weight: a deep thud that bends down.
    AddRing(b, 0.0, 85, 1.0, 0.09, 0.0, 42);
    AddRing(b, 0.0, 140, 0.5, 0.05, 1.0, 70);
    AddBurst(b, noise, 0.0, 0.05, 0.9, Biquad(BQ::LowPass, 280, 0.8));
    AddBurst(b, noise, 0.0, 0.006, 0.35, Biquad(BQ::BandPass, 1200, 0.9));
    // The chain slapping and the frame ringing.
    for (int k = 0; k < 5; ++k) {
        // Slaps start at 8, 30, 52, 74 and 96 ms, each up to 8 ms late, and their level falls from
        // 0.16 to about 0.04.
        const double at = 0.008 + 0.022 * k + noise.Uniform(0.0, 0.008);
        const double level = 0.16 * std::exp(-0.35 * k);
        AddRing(b, at, noise.Uniform(2400, 3600), level, 0.007, k);
        AddBurst(b, noise, at, 0.0025, level * 1.2, Biquad(BQ::BandPass, 3800, 1.4));
    }
    // Two unrelated pitches, struck 4 ms after the thud, ring under the chain slaps.
    AddRing(b, 0.004, 610, 0.12, 0.05, 2.0);
    AddRing(b, 0.004, 1630, 0.07, 0.03, 3.0);
    Fade(b, 0.0, 0.05);
    return Finish("Landing", b);
}

pl::AudioClipPtr Skid() {
    constexpr double kLength = 0.75;
    Buffer b(static_cast<size_t>(Frames(kLength)), 0.0);
    Noise noise(0x5c1au);
    Biquad scrub(BQ::BandPass, 1500, 1.0), grit(BQ::BandPass, 4500, 1.0), low(BQ::LowPass, 380, 0.7);
    Drift chatter(0x5c1bu, 50), drift(0x5c1cu, 4);
    double ph = 0.0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Up in 25 ms, full until 0.45 s, then straight down to zero at 0.75 s. The envelope
        // closes the sound by itself, which is why no Fade follows.
        const double env = std::min(1.0, t / 0.025) * (t > kLength - 0.3 ? (kLength - t) / 0.3 : 1.0);
        const double c = chatter.Next(), d = drift.Next();
        if (i % 64 == 0)
            scrub.Set(1200 + 800 * d, 1.0);
        const double x = noise.Next();
        // The chatter cuts into the scrub and grit but not the low band, so some weight remains
        // between the judders.
        double v = scrub.Process(x) * (0.4 + 0.9 * c) + 0.12 * grit.Process(x) * c + 0.45 * low.Process(x);
        // Uses the same drift as the scrub's centre, so squeal and scrub rise and fall together.
        // The phase is summed, since the pitch changes with every sample.
        ph += kTwoPi * (820 + 120 * d) / kRate;
        v += 0.07 * c * std::sin(ph);  // the rubber squeals a little
        b[i] = env * v;
    }
    return Finish("Skid", b);
}

pl::AudioClipPtr Crash() {
    Buffer b(static_cast<size_t>(Frames(1.1)), 0.0);
    Noise noise(0xc4a5u);
    // The body hitting the ground.
    AddRing(b, 0.0, 70, 1.0, 0.12, 0.0, 38);
    AddBurst(b, noise, 0.0, 0.08, 1.0, Biquad(BQ::LowPass, 240, 0.8));
    AddBurst(b, noise, 0.0, 0.012, 0.5, Biquad(BQ::BandPass, 900, 0.8));
    // The bike landing a moment later and clattering: steel struck again and again.
    const double hits[] = {0.07, 0.16, 0.21, 0.33, 0.46};
    for (int k = 0; k < 5; ++k) {
        // Each hit is weaker than the last, from 0.45 down to about 0.14. The loop's 5 must match
        // the number of times in `hits`.
        const double level = 0.45 * std::exp(-0.3 * k);
        AddBurst(b, noise, hits[k], 0.004, level, Biquad(BQ::HighPass, 2000, 0.7));
        AddRing(b, hits[k], noise.Uniform(700, 900), level * 0.5, 0.06, k);
        AddRing(b, hits[k], noise.Uniform(1900, 2300), level * 0.35, 0.04, k + 1);
        AddRing(b, hits[k], noise.Uniform(3700, 4300), level * 0.25, 0.025, k + 2);
    }
    // And the bike scraping to a stop.
    Biquad scrape(BQ::BandPass, 2200, 0.9);
    Drift rough(0xc4a6u, 35);
    // Starts at 0.22 s with its own clock `t`, so the scrape comes in over 30 ms and lies under
    // the last two hits.
    for (size_t i = static_cast<size_t>(Frames(0.22)); i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate - 0.22;
        b[i] += 0.25 * std::exp(-t / 0.25) * std::min(1.0, t / 0.03) * scrape.Process(noise.Next()) *
                rough.Next();
    }
    Fade(b, 0.0, 0.08);
    return Finish("Crash", b, 0.9);
}

// A rising run of notes (Hz) with a soft sweep under it.
pl::AudioClipPtr LineLanded(const char* name, const double* notes, int count, double step, double sweep) {
    // The last note starts at step * (count - 1) and so has one step plus 0.45 s to ring.
    // LineLength repeats this sum and must change with it.
    const double length = step * count + 0.45;
    Buffer b(static_cast<size_t>(Frames(length)), 0.0);
    Noise noise(0x11e0u + static_cast<uint32_t>(count));
    for (int k = 0; k < count; ++k) {
        const double at = step * k;
        const double level = 0.55 + 0.1 * k;
        // Every note runs on to the end of the clip, so the run piles up into a chord. Later notes
        // are louder: the fifth has level 0.95 against 0.55 for the first.
        AddTone(b, at, length - at, notes[k], level, 0.004, 0.16 + 0.04 * k, 0.35);
        AddTone(b, at, length - at, notes[k] * 2.0, 0.12 * level, 0.004, 0.08, 0.0);
    }
    // A sweep of zero skips the whole noise layer, as the small line does.
    if (sweep > 0.0) {
        Biquad band(BQ::BandPass, 600, 2.0);
        for (size_t i = 0; i < b.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            if (i % 32 == 0)
                band.Set(600 + 5000 * std::min(1.0, t / (step * count)), 2.0);
            // Half a sine wave: silent at the start, loudest midway and silent again 0.1 s after
            // the run. The min holds it there; otherwise the sine would go negative and the noise
            // would return.
            const double env = std::sin(std::min(1.0, t / (step * count + 0.1)) * kTwoPi / 2.0);
            b[i] += sweep * env * band.Process(noise.Next());
        }
    }
    Fade(b, 0.0, 0.12);
    return Finish(name, b, 0.75);
}

pl::AudioClipPtr Challenge() {
    Buffer b(static_cast<size_t>(Frames(1.6)), 0.0);
    Noise noise(0xc4a1u);
    // A small struck bell: strong fundamental, inharmonic partials dying fast.
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double levels[] = {1.0, 0.36, 0.15, 0.06};
    const double decays[] = {0.5, 0.2, 0.09, 0.045};
    const double notes[] = {1318.5, 1975.5};  // E6 then B6
    for (int k = 0; k < 2; ++k) {
        const double at = 0.15 * k;
        for (int p = 0; p < 4; ++p)
            AddRing(b, at, notes[k] * ratios[p], 0.5 * levels[p], decays[p], noise.Uniform(0, kTwoPi));
        // Set 0.4 percent above the fundamental, it beats about 5 times a second on the first note
        // and 8 on the second.
        AddRing(b, at, notes[k] * 1.004, 0.16, 0.65, 0.4);  // the beat that makes it shimmer
        AddBurst(b, noise, at, 0.001, 0.1, Biquad(BQ::HighPass, 5000, 0.7));
    }
    Fade(b, 0.0, 0.1);
    return Finish("ChallengeChime", b);
}

// Major chords on C: a small line two notes, a big one three, a huge one an octave run.
constexpr double kSmallLine[] = {523.3, 784.0};
// LineLanded gets a bare pointer, so the count passed with each array must not exceed its length.
constexpr double kBigLine[] = {523.3, 659.3, 784.0};
constexpr double kHugeLine[] = {523.3, 659.3, 784.0, 1046.5, 1318.5};

}  // namespace

// Does all the synthesis during the call and makes new clips each time.
RiderSoundClips MakeRiderSoundClips() {
    RiderSoundClips c;
    c.freewheel = Freewheel();
    c.metalGrind = MetalGrind();
    c.ledgeSlide = LedgeSlide();
    c.jump = Jump();
    c.landing = Landing();
    c.skid = Skid();
    c.challenge = Challenge();
    c.rollSlow = Rolling("RollSlow", 0x7011u, 260, 38, 0.1);
    c.rollMiddling = Rolling("RollMiddling", 0x7012u, 520, 75, 0.5);
    c.rollFast = Rolling("RollFast", 0x7013u, 950, 140, 1.0);
    c.crash = Crash();
    c.lineSmall = LineLanded("LineLandedSmall", kSmallLine, 2, 0.08, 0.0);
    c.lineBig = LineLanded("LineLandedBig", kBigLine, 3, 0.075, 0.08);
    c.lineHuge = LineLanded("LineLandedHuge", kHugeLine, 5, 0.07, 0.15);
    // The same four kinds are listed in SharedRiderSoundClips; a new one has to be added in both
    // places and in AmbienceName.
    for (Ambience a : {Ambience::OpenPark, Ambience::City, Ambience::IndoorHall, Ambience::Seaside})
        c.ambience[a] = MakeAmbience(a);
    return c;
}

namespace {

// A clip of known length whose samples `make` synthesizes when something
// first reads them: a headless run keeps time with every clip and never
// pays for the synthesis.
pl::AudioClipPtr Later(const char* name, double seconds, std::function<pl::AudioClipPtr()> make) {
    // The frame count is fixed here, before any sample exists, so `seconds` must equal the length
    // of what `make` produces.
    return std::make_shared<pl::AudioClip>(name, kRate, 1, Frames(seconds),
                                           [make = std::move(make)] { return make()->samples(); });
}

double LineLength(double step, int count) {
    return step * count + 0.45;  // as LineLanded makes it
}

const char* AmbienceName(Ambience a) {
    switch (a) {
        case Ambience::OpenPark:
            return "AmbienceOpenPark";
        case Ambience::City:
            return "AmbienceCity";
        case Ambience::IndoorHall:
            return "AmbienceIndoorHall";
        case Ambience::Seaside:
            return "AmbienceSeaside";
    }
    // Reached only by a value outside the enumerators.
    return "AmbienceOpenPark";
}

}  // namespace

// Built once, on the first call, and kept for the rest of the run. The lengths are copied from the
// recipes by hand: changing a recipe's duration, name or arguments means changing them here as
// well.
const RiderSoundClips& SharedRiderSoundClips() {
    static const RiderSoundClips clips = [] {
        RiderSoundClips c;
        c.freewheel = Later("FreewheelClick", 1.0, Freewheel);
        c.metalGrind = Later("MetalGrind", 2.0, MetalGrind);
        c.ledgeSlide = Later("LedgeSlide", 2.0, LedgeSlide);
        c.jump = Later("Jump", 0.5, Jump);
        c.landing = Later("Landing", 0.65, Landing);
        c.skid = Later("Skid", 0.75, Skid);
        c.challenge = Later("ChallengeChime", 1.6, Challenge);
        c.rollSlow = Later("RollSlow", 2.0, [] { return Rolling("RollSlow", 0x7011u, 260, 38, 0.1); });
        c.rollMiddling =
            Later("RollMiddling", 2.0, [] { return Rolling("RollMiddling", 0x7012u, 520, 75, 0.5); });
        c.rollFast = Later("RollFast", 2.0, [] { return Rolling("RollFast", 0x7013u, 950, 140, 1.0); });
        c.crash = Later("Crash", 1.1, Crash);
        c.lineSmall = Later("LineLandedSmall", LineLength(0.08, 2),
                            [] { return LineLanded("LineLandedSmall", kSmallLine, 2, 0.08, 0.0); });
        c.lineBig = Later("LineLandedBig", LineLength(0.075, 3),
                          [] { return LineLanded("LineLandedBig", kBigLine, 3, 0.075, 0.08); });
        c.lineHuge = Later("LineLandedHuge", LineLength(0.07, 5),
                           [] { return LineLanded("LineLandedHuge", kHugeLine, 5, 0.07, 0.15); });
        // The lambda takes `a` by value because it runs long after this loop variable is gone.
        for (Ambience a : {Ambience::OpenPark, Ambience::City, Ambience::IndoorHall, Ambience::Seaside})
            c.ambience[a] = Later(AmbienceName(a), kAmbienceLoopSeconds, [a] { return MakeAmbience(a); });
        return c;
    }();
    return clips;
}

// Assigns clip pointers only and reads no samples, so deferred clips stay unsynthesized.
void FillSoundDesigns(SoundDesigns& d, const RiderSoundClips& c) {
    d.click = c.freewheel;
    d.metalSlide = c.metalGrind;
    d.ledgeSlide = c.ledgeSlide;
    d.jump = c.jump;
    d.landing = c.landing;
    d.skid = c.skid;
    d.challenge = c.challenge;
    // Order matters: slow to fast here, and small to huge for the landed lines below.
    d.roll = {c.rollSlow, c.rollMiddling, c.rollFast};
    d.crash = c.crash;
    d.lineLanded = {c.lineSmall, c.lineBig, c.lineHuge};
    // Cleared first so that filling the same table again leaves no scene from an earlier fill. A
    // scene whose kind has no clip gets no entry.
    d.ambienceByScene.clear();
    for (const auto& [scene, kind] : AmbienceByScene()) {
        const auto it = c.ambience.find(kind);
        if (it != c.ambience.end())
            d.ambienceByScene[scene] = it->second;
    }
    // The open park also serves as the general ambience, or null if the set has no such clip.
    const auto open = c.ambience.find(Ambience::OpenPark);
    d.ambienceOtherwise = open != c.ambience.end() ? open->second : nullptr;
}

}  // namespace parkline
