#include "app/SoakRunner.h"

#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "app/GameSession.h"
#include "app/ReplayFile.h"
#include "app/ReplaySession.h"
#include "app/ReplayStateHash.h"
#include "app/SoakBot.h"
#include "app/SoakChecks.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

namespace parkline {

namespace {

constexpr int kFreeMode = 2;

// Scenes whose builder puts a rider in them, found by building each one.
std::vector<int> ScenesWithARider(const AppOptions& options) {
    std::vector<int> scenes;
    GameSession probe(options);
    pl::World& world = probe.world();
    probe.engine().SetRenderer(&probe.headlessGuiFrame());
    for (int n = 0; n <= pl::World::kMaxSceneNumber; ++n) {
        if (!world.HasScene(n)) continue;
        world.LoadSceneNow(n);
        probe.engine().RunFrame(options.dt);
        if (FindSceneObject(world, kRiderObjectName)) scenes.push_back(n);
    }
    return scenes;
}

}  // namespace

SceneSoak SoakScene(const AppOptions& options, int scene, const SoakLimits& limits, std::ostream& out,
                    std::ostream& err) {
    SceneSoak result;
    AppOptions o = options;
    o.scene = scene;
    // A timed run ends after 150 s and freezes the rider; free mode rides on.
    if (!options.gameModeGiven) o.gameMode = kFreeMode;
    // A fresh profile every time: the seed alone decides the run.
    ReplayProfile fresh;
    if (!fresh.Create(ReplayHeader{})) {
        err << "cannot make a fresh profile for the soak (see the log)\n";
        result.failed = result.writeFailed = true;
        return result;
    }
    o.dataDir = fresh.dir();

    GameSession session(o);
    pl::World& world = session.world();
    pl::Engine& engine = session.engine();
    pl::InputScript script;
    engine.SetInputSource(&script);
    engine.SetRenderer(&session.headlessGuiFrame());

    std::ostringstream replayText;
    ReplayWriter writer(replayText);
    ReplayHeader header;
    header.version = PARKLINE_VERSION;
    header.scene = scene;
    header.gameMode = o.gameMode;
    header.seed = o.seed;
    header.touch = o.touch;
    if (world.prefs()) header.prefs = world.prefs()->List();
    writer.Header(header);

    if (!world.IsLoadableScene(scene)) {
        err << NoSceneMessage(scene) << '\n';
        result.noScene = true;
        return result;
    }
    world.LoadSceneNow(scene);
    SoakMonitor monitor(limits);
    monitor.Begin(world);
    SoakBot bot(o.seed);
    const int frames = static_cast<int>(std::lround(static_cast<double>(*o.soakMinutes) * 60.0 / o.dt));
    out << "soak: scene " << scene << ", seed " << o.seed << ", " << *o.soakMinutes << " game minutes ("
        << frames << " frames)";
    if (monitor.hasBounds())
        out << ", map bounds (" << monitor.bounds().min.x << ", " << monitor.bounds().min.y << ", "
            << monitor.bounds().min.z << ") to (" << monitor.bounds().max.x << ", " << monitor.bounds().max.y
            << ", " << monitor.bounds().max.z << ")";
    out << ", object limit " << monitor.objectLimit() << '\n';

    std::vector<pl::InputEvent> events;
    size_t peakObjects = world.objectCount();
    // Where the rider went, to tell a soak that rode the map from one that stood still.
    pl::Bounds ridden;
    bool rode = false;
    int framesRun = 0;
    for (int f = 0; f < frames; ++f) {
        events.clear();
        bot.Step(f, o.dt, events);
        for (const pl::InputEvent& e : events) {
            script.Add(f, e);
            writer.Input(f, e);
        }
        writer.BeginFrame(f, o.dt, session.gui().screenWidth(), session.gui().screenHeight());
        engine.RunFrame(o.dt);
        framesRun = f + 1;
        peakObjects = std::max(peakObjects, world.objectCount());
        if (pl::GameObject* rider = FindSceneObject(world, kRiderObjectName)) {
            const pl::Vector3 p = rider->transform().position();
            if (!rode) ridden.min = ridden.max = p;
            rode = true;
            ridden.min = {std::min(ridden.min.x, p.x), std::min(ridden.min.y, p.y), std::min(ridden.min.z, p.z)};
            ridden.max = {std::max(ridden.max.x, p.x), std::max(ridden.max.y, p.y), std::max(ridden.max.z, p.z)};
        }
        const std::optional<SoakFailure> failure = monitor.Check(world);
        if (framesRun % kHashInterval == 0 || failure) writer.Hash(framesRun, StateHash(world));
        if (failure) {
            writer.Failure(failure->frame, failure->what);
            writer.End(framesRun);
            const std::filesystem::path file =
                options.recordFile ? *options.recordFile
                                   : std::filesystem::path(pl::Str("soak-scene", scene, "-seed", o.seed, ".replay"));
            std::ofstream replayFile(file, std::ios::out | std::ios::trunc | std::ios::binary);
            replayFile << replayText.str();
            replayFile.flush();
            result.failed = true;
            result.failure = failure;
            result.replayFile = file;
            err << "soak failure on scene " << scene << " at frame " << failure->frame << " (game time "
                << world.time().time() << " s): " << failure->what << '\n';
            if (!replayFile) {
                err << "the replay could not be written to " << file.string() << '\n';
                result.writeFailed = true;
            } else {
                err << "replay: " << file.string() << " (parkline --headless --replay " << file.string()
                    << " --verify)\n";
            }
            return result;
        }
    }

    std::map<std::string, int> counts;
    for (const auto& e : world.events().all()) counts[e.type]++;
    std::ostringstream summary;
    summary << "soak: scene " << scene << " passed " << framesRun << " frames; peak " << peakObjects
            << " objects; ";
    if (rode)
        summary << "the rider ranged over (" << ridden.min.x << ", " << ridden.min.y << ", " << ridden.min.z
                << ") to (" << ridden.max.x << ", " << ridden.max.y << ", " << ridden.max.z << ")";
    else
        summary << "no rider seen";
    summary << "; events:";
    for (const auto& [type, n] : counts) summary << ' ' << type << ' ' << n;
    result.summary = summary.str();
    return result;
}

int RunSoak(const AppOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<int> scenes;
    if (options.scene != 0) {
        scenes.push_back(options.scene);
    } else {
        // Scene 0 is the menu, where no one rides: soak every scene that has a rider.
        ReplayProfile probeProfile;
        AppOptions probe = options;
        if (probeProfile.Create(ReplayHeader{})) probe.dataDir = probeProfile.dir();
        scenes = ScenesWithARider(probe);
    }
    if (scenes.empty()) {
        err << "soak: no scene has a rider\n";
        return 2;
    }
    for (int scene : scenes) {
        SceneSoak result = SoakScene(options, scene, SoakLimits{}, out, err);
        if (result.noScene) return 2;
        if (result.failed) return 1;
        out << result.summary << '\n';
    }
    return 0;
}

}  // namespace parkline
