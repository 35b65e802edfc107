/*
 * Synthesises the background loops in code and picks one for a scene. Each place's function fills
 * a zeroed buffer half a second longer than the loop, adds its layers on top of one another, then
 * passes buffer and loop length to CloseLoop before Finish makes the clip. Order matters where
 * layers share a Noise, since each draw moves it on. The seeds are fixed constants, so a place is
 * built from the same random choices every time.
 */
#include "content/rider/AmbienceSounds.h"

#include <algorithm>
#include <cmath>

#include "content/maps/TestPark.h"
#include "content/rider/SoundDsp.h"

namespace parkline {

namespace {

using namespace dsp;
using BQ = Biquad::Type;

constexpr double kLoopSeconds = kAmbienceLoopSeconds;

// A bird's call: a few quick chirps sweeping down.
void AddChirps(Buffer& b, Noise& noise, double at, int count) {
    // Drawn once per call, so the chirps of one call share a pitch.
    const double base = noise.Uniform(2600, 4200);
    for (int k = 0; k < count; ++k) {
        // Starts are at least 0.07 apart even with the random shift, and a chirp lasts 0.06, so
        // they do not overlap.
        const double start = at + 0.09 * k + noise.Uniform(0.0, 0.02);
        const int s = Frames(start), n = Frames(0.06);
        double ph = 0.0;
        for (int i = 0; i < n && s + i < static_cast<int>(b.size()); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Sweeps from 1.25 to 0.85 times the base: 3000 falls from 3750 to 2550. The phase is
            // summed step by step because the frequency changes; the half sine below fades each
            // chirp in and out, which avoids clicks.
            const double f = base * (1.25 - 0.4 * t / 0.06);
            ph += kTwoPi * f / kRate;
            b[static_cast<size_t>(s + i)] += 0.05 * std::sin(t / 0.06 * kTwoPi / 2.0) * std::sin(ph);
        }
    }
}

// Wind over open ground: low, slowly swelling noise.
void AddWind(Buffer& b, uint32_t seed, double level, double hz) {
    Noise noise(seed);
    Biquad lp(BQ::LowPass, hz, 0.6), bp(BQ::BandPass, hz * 2.5, 0.8);
    Drift gust(seed + 1, 0.25), whistle(seed + 2, 0.6);
    for (double& v : b) {
        const double n = noise.Next(), g = gust.Next();
        // Works out the sample's index from its address and retunes the band filter once every 128
        // samples rather than at each one. With hz = 260 the centre is 520 when the drift is 0 and
        // 910 when it is 1.
        if ((&v - b.data()) % 128 == 0)
            bp.Set(hz * (2.0 + 1.5 * whistle.Next()), 0.8);
        // The gust enters the whistle squared, so the whistle fades faster than the low rumble: g
        // = 0.5 scales the rumble by 0.9 but the whistle by 0.25, before its factor of 0.3.
        v += level * (lp.Process(n) * (0.4 + g) + 0.3 * bp.Process(n) * g * g);
    }
}

// Far traffic: a dull roar rising and falling as cars pass.
void AddTraffic(Buffer& b, uint32_t seed, double level) {
    Noise noise(seed);
    Biquad lp(BQ::LowPass, 180, 0.7), mid(BQ::BandPass, 420, 0.7);
    Drift pass(seed + 1, 0.35), engine(seed + 2, 0.15);
    for (double& v : b) {
        const double n = noise.Next(), p = pass.Next();
        // The same noise feeds both filters. The squared drift lets the brighter band stand out
        // mostly at the peaks, while the roar never falls away with it.
        v += level * (lp.Process(n) * (0.6 + 0.6 * engine.Next()) + 0.35 * mid.Process(n) * p * p);
    }
}

pl::AudioClipPtr OpenPark() {
    const int loop = Frames(kLoopSeconds);
    Buffer b(static_cast<size_t>(loop + Frames(0.5)), 0.0);
    Noise noise(0xa3b1u);
    AddWind(b, 0xa3b2u, 0.5, 260);
    AddTraffic(b, 0xa3b3u, 0.12);
    // The count is cut to a whole number: a draw of 1.7 gives 3 chirps.
    for (double at : {0.7, 2.9, 4.4, 6.6})
        AddChirps(b, noise, at, 2 + static_cast<int>(noise.Uniform(0, 3)));
    CloseLoop(b, loop);
    return Finish("AmbienceOpenPark", b, 0.6);
}

pl::AudioClipPtr City() {
    const int loop = Frames(kLoopSeconds);
    Buffer b(static_cast<size_t>(loop + Frames(0.5)), 0.0);
    Noise noise(0xc17u);
    AddTraffic(b, 0xc18u, 0.6);
    AddWind(b, 0xc19u, 0.12, 300);
    // A far horn, two notes, and a bus's air brakes.
    AddTone(b, 2.2, 0.5, 415, 0.05, 0.03, 0.25, 0.8);
    AddTone(b, 2.2, 0.5, 523, 0.035, 0.03, 0.25, 0.8);
    AddBurst(b, noise, 5.6, 0.18, 0.05, Biquad(BQ::HighPass, 3500, 0.7));
    CloseLoop(b, loop);
    return Finish("AmbienceCity", b, 0.6);
}

pl::AudioClipPtr IndoorHall() {
    const int loop = Frames(kLoopSeconds);
    Buffer b(static_cast<size_t>(loop + Frames(0.5)), 0.0);
    Noise noise(0x14d0u);
    Biquad room(BQ::BandPass, 320, 0.5), air(BQ::LowPass, 900, 0.7);
    Drift fans(0x14d1u, 0.4);
    double ph = 0.0;
    for (double& v : b) {
        const double n = noise.Next();
        // 100 cycles a second makes 800 whole cycles in the 8 second loop, and its third harmonic
        // 2400, so the hum is in step with itself at the seam. Another loop length or pitch needs
        // the same check.
        ph += kTwoPi * 100.0 / kRate;  // the lights' hum
        v += 0.25 * room.Process(n) + 0.2 * air.Process(n) * (0.7 + 0.6 * fans.Next()) +
             0.012 * (std::sin(ph) + 0.5 * std::sin(3 * ph));
    }
    // Far clanks in a big room: a struck rail and its long echo.
    for (double at : {1.6, 5.1}) {
        for (int e = 0; e < 4; ++e) {
            // Each echo comes 0.23 s after the last at 0.45 of its level: 0.06, 0.027, 0.012,
            // 0.005.
            const double t = at + 0.23 * e, level = 0.06 * std::pow(0.45, e);
            AddRing(b, t, 740, level, 0.12, e);
            AddRing(b, t, 1910, level * 0.6, 0.07, e + 1);
            AddBurst(b, noise, t, 0.01, level, Biquad(BQ::LowPass, 1500, 0.7));
        }
    }
    CloseLoop(b, loop);
    return Finish("AmbienceIndoorHall", b, 0.55);
}

pl::AudioClipPtr Seaside() {
    const int loop = Frames(kLoopSeconds);
    Buffer b(static_cast<size_t>(loop + Frames(0.5)), 0.0);
    Noise noise(0x5ea5u);
    Biquad wash(BQ::LowPass, 900, 0.6), foam(BQ::BandPass, 2800, 0.8);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Two waves a loop: a swell rising slowly, breaking, then the hiss of the wash.
        const double phase = std::fmod(t, kLoopSeconds / 2.0) / (kLoopSeconds / 2.0);
        // Both branches give 1 at phase 0.6, so the break comes without a jump, at 2.4 s and 6.4
        // s. Halfway up, at phase 0.3, the swell is 0.25; by the wave's end it has died down to
        // about 0.07.
        const double swell = phase < 0.6 ? std::pow(phase / 0.6, 2.0) : std::exp(-(phase - 0.6) / 0.15);
        const double n = noise.Next();
        b[i] += (0.3 + 0.7 * swell) * 0.5 * wash.Process(n) + 0.25 * swell * swell * foam.Process(n);
    }
    AddWind(b, 0x5ea6u, 0.15, 300);
    AddTone(b, 3.1, 0.35, 1450, 0.03, 0.02, 0.12, 0.9);  // a gull, far off
    AddTone(b, 3.5, 0.3, 1300, 0.025, 0.02, 0.1, 0.9);
    CloseLoop(b, loop);
    return Finish("AmbienceSeaside", b, 0.6);
}

}  // namespace

// Computes the whole clip anew on each call, so a caller that needs it again should keep it. The
// return after the switch covers values outside the enum.
pl::AudioClipPtr MakeAmbience(Ambience kind) {
    switch (kind) {
        case Ambience::OpenPark:
            return OpenPark();
        case Ambience::City:
            return City();
        case Ambience::IndoorHall:
            return IndoorHall();
        case Ambience::Seaside:
            return Seaside();
    }
    return OpenPark();
}

// Built on the first call and kept until the program ends, so references to it stay good. A map
// holds one entry per scene number; a repeated number would be dropped without an error.
const std::map<int, Ambience>& AmbienceByScene() {
    // The maps' designer sets each map's entry to suit its setting.
    static const std::map<int, Ambience> table = {
        {1, Ambience::OpenPark},   {2, Ambience::City},      {3, Ambience::IndoorHall},
        {4, Ambience::Seaside},    {5, Ambience::OpenPark},  {6, Ambience::City},
        {7, Ambience::IndoorHall}, {8, Ambience::Seaside},   {9, Ambience::City},
        {10, Ambience::OpenPark},  {11, Ambience::OpenPark}, {kTestParkScene, Ambience::OpenPark},
    };
    return table;
}

// Scenes missing from the table get the open park.
Ambience AmbienceForScene(int scene) {
    const auto& table = AmbienceByScene();
    const auto it = table.find(scene);
    return it != table.end() ? it->second : Ambience::OpenPark;
}

}  // namespace parkline
