/*
 * Plays an input script through a full game session frame by frame, timing each frame and counting
 * its heap allocations, then times bare physics steps with five ray casts on the same world. The
 * script and scene are checked before any frame runs, and either failure ends the run with its own
 * exit code. The ride comes before the bare-world loop, because that loop casts its rays from
 * wherever the ride left the rider. Figures are gathered in local vectors and printed only at the
 * end, so no printing falls inside a timed stretch.
 */
#include "app/BenchRunner.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>

#include "app/BenchAllocations.h"
#include "app/BenchReport.h"
#include "app/GameSession.h"
#include "app/ReplayStateHash.h"
#include "platform/InputScript.h"
#include "platform/Physics.h"
#include "platform/StartupPhases.h"

namespace parkline {

namespace {

using Clock = std::chrono::steady_clock;

// Reads the steady clock, which never steps backwards, and keeps fractions of a millisecond
// because the result is a double.
double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The rays a riding frame casts: the ground probe front and rear, the wall
// probe ahead, and two more for the landing and transition checks.
int CastRiderRays(pl::World& world, const pl::Transform& root) {
    // The rider's own down, not the world's, so the probes tilt with him on a ramp. With the
    // origin 0.675 above the root, a 0.85 ray ends 0.175 below it and a 3.0 ray 2.325 below it.
    const pl::Vector3 down = -root.up();
    const pl::Vector3 origin = root.position() + root.up() * 0.675f;
    int hits = 0;
    pl::RaycastHit hit;
    hits += pl::Physics::Raycast(world, origin + root.forward() * 0.5f, down, hit, 0.85f);
    hits += pl::Physics::Raycast(world, origin - root.forward() * 0.5f, down, hit, 0.85f);
    hits += pl::Physics::Raycast(world, origin, root.forward(), hit, 1.0f);
    hits += pl::Physics::Raycast(world, origin, down, hit, 3.0f);
    hits += pl::Physics::Raycast(world, origin + root.forward(), down, hit, 3.0f);
    return hits;
}

}  // namespace

int RunHeadlessBench(const AppOptions& options, std::ostream& out, std::ostream& err) {
    pl::InputScript script;
    // The script is read before the session is built, so a file that fails to load costs no
    // set-up. It is also declared before the session: the engine is given its address, and locals
    // are destroyed in reverse order.
    if (options.inputFile) {
        auto parsed = pl::InputScript::Load(*options.inputFile, script);
        if (!parsed.ok) {
            err << "input script " << options.inputFile->string() << ": " << parsed.error << '\n';
            return 1;
        }
    } else {
        script = BenchRide(options.frames);
    }

    Clock::time_point sessionStart = Clock::now();
    // Held in an optional so the phase can end right after the constructor while the session
    // itself lives on to the end of the function.
    std::optional<pl::ScopedPhase> sessionPhase(std::in_place, "session set-up");
    GameSession session(options);
    sessionPhase.reset();
    const double sessionMs = MillisSince(sessionStart);
    pl::World& world = session.world();
    pl::Engine& engine = session.engine();
    engine.SetInputSource(&script);
    engine.SetRenderer(&session.headlessGuiFrame());
    // The session's constructor registers the scene table, so this question can only be asked once
    // the session exists.
    if (!world.IsLoadableScene(options.scene)) {
        err << NoSceneMessage(options.scene) << '\n';
        return 2;
    }
    Clock::time_point loadStart = Clock::now();
    {
        pl::ScopedPhase phase("scene load");
        world.LoadSceneNow(options.scene);
    }
    const double loadMs = MillisSince(loadStart);

    std::vector<double> frameMs, frameAllocations;
    // Room for the whole ride is taken now, so a growing vector does not add to the overall ride
    // time.
    frameMs.reserve(static_cast<size_t>(options.frames));
    frameAllocations.reserve(static_cast<size_t>(options.frames));
    double firstFrameAt = 0.0, firstFrameMs = 0.0, warmUpMaxMs = 0.0;
    int warmUpMaxFrame = 0;
    uint64_t firstFrameAllocations = 0;
    Clock::time_point rideStart = Clock::now();
    for (int f = 0; f < options.frames; ++f) {
        // The count is read outside the two clock readings, and the results are stored after both,
        // so the bookkeeping enters neither figure.
        const uint64_t allocationsBefore = AllocationCount();
        Clock::time_point start = Clock::now();
        engine.RunFrame(options.dt);
        const double ms = MillisSince(start);
        const uint64_t allocations = AllocationCount() - allocationsBefore;
        // Frame 0 is reported alone, frames 1 to 29 give only their slowest, and the rest go into
        // the statistics: 600 frames leave 570 samples. Printed frame numbers are f + 1, counted
        // from 1.
        if (f == 0) {
            firstFrameAt = SecondsSinceProgramStart();
            firstFrameMs = ms;
            firstFrameAllocations = allocations;
        } else if (f < kBenchWarmUpFrames) {
            if (ms > warmUpMaxMs) {
                warmUpMaxMs = ms;
                warmUpMaxFrame = f + 1;
            }
        } else {
            frameMs.push_back(ms);
            frameAllocations.push_back(static_cast<double>(allocations));
        }
    }
    const double rideSeconds = std::chrono::duration<double>(Clock::now() - rideStart).count();

    // The bare world on the same scene: the rider stands where the ride left him.
    std::vector<double> worldMs;
    pl::GameObject* rider = FindSceneObject(world, kRiderObjectName);
    // As many samples as the ride kept, so both medians rest on equal counts; a ride no longer
    // than the warm-up gives 0.
    const int worldSamples = std::max(options.frames - kBenchWarmUpFrames, 0);
    int hits = 0;
    for (int i = 0; i < worldSamples; ++i) {
        Clock::time_point start = Clock::now();
        // Steps the physics directly, one fixed step per sample whatever options.dt is, without
        // going through engine.RunFrame.
        session.physics().FixedStep(world, pl::GameTime::kFixedDeltaTime);
        session.physics().DispatchTriggers(world);
        if (rider) hits += CastRiderRays(world, rider->transform());
        worldMs.push_back(MillisSince(start));
    }

    out << "bench (headless): scene " << options.scene << ", " << options.frames << " frames at " << options.dt
        << " s, " << (options.inputFile ? options.inputFile->string() : std::string("the built-in ride"))
        << (rider ? "" : ", no rider in this scene") << '\n';
    out << "  start-up to the first frame: " << firstFrameAt * 1000.0 << " ms\n";
    out << "  session set-up (profile, physics, audio, GUI, scene table): " << sessionMs << " ms\n";
    out << "  scene load: " << loadMs << " ms\n";
    PrintStartupPhases(out);
    PrintCacheUse(out);
    // The first physics step comes in frame 2 at 1/60 s frames: the warm-up's slowest frame shows what it costs.
    out << "  frame 1: " << firstFrameMs << " ms, " << firstFrameAllocations << " allocations; slowest of frames 2-"
        << kBenchWarmUpFrames << ": frame " << warmUpMaxFrame << ", " << warmUpMaxMs << " ms\n";
    out << "  ride: " << static_cast<double>(options.frames) / rideSeconds << " frames per second overall\n";
    PrintTiming(out, "frame (behaviours, physics, GUI pass)", frameMs);
    PrintAllocations(out, "allocations per frame", frameAllocations);
    PrintTiming(out, "bare world (one physics step + 5 rider rays)", worldMs);
    // Summarise sorts these vectors in place, which is fine here because nothing after this needs
    // the frame order.
    TimingSummary frame = Summarise(frameMs), bare = Summarise(worldMs);
    // The ratio divides by the bare median, so the line is left out when that is zero. A 4 ms
    // frame over a 1 ms bare world prints 4.
    if (bare.median > 0)
        out << "  frame / bare world at the median: " << frame.median / bare.median << "\n";
    out << "  ray hits in the bare-world runs: " << hits << '\n';
    out << "  peak resident memory: " << PeakResidentMiB() << " MiB\n";
    return 0;
}

}  // namespace parkline
