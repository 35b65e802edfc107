#include "app/SoakRunner.h"

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

#include "app/GameSession.h"
#include "app/ReplayFile.h"
#include "app/ReplaySession.h"
#include "app/ReplayStateHash.h"
#include "app/SoakBot.h"
#include "app/SoakChecks.h"
#include "app/SoakTouchBot.h"
#include "content/RiderLauncher.h"
#include "rider/HudLayout.h"
#include "platform/GuiRecorder.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"

namespace parkline {

namespace {

constexpr int kFreeMode = 2;

// Frames a probe runs: the run manager spawns the rider one frame after its map loads.
constexpr int kProbeFrames = 3;

// Every scene of the scene table that gets a rider when launched as the
// command line launches it (a map through its run manager, a test scene by
// its builder): so maps are soaked as soon as the table has them.
std::vector<int> ScenesWithARider(const AppOptions& options) {
    std::vector<int> candidates;
    {
        GameSession table(options);
        for (int n = 1; n <= pl::World::kMaxSceneNumber; ++n)
            if (table.world().HasScene(n)) candidates.push_back(n);
    }
    std::vector<int> scenes;
    for (int n : candidates) {
        AppOptions launch = options;
        launch.scene = n;
        GameSession probe(launch);
        pl::World& world = probe.world();
        probe.engine().SetRenderer(&probe.headlessGuiFrame());
        world.LoadSceneNow(n);
        for (int f = 0; f < kProbeFrames; ++f) probe.engine().RunFrame(options.dt);
        if (FindSceneObject(world, kRiderObjectName)) scenes.push_back(n);
    }
    return scenes;
}

}  // namespace

namespace {

// What the soak saw over all the runs of one scene.
struct RideStats {
    size_t peakObjects = 0;
    pl::Bounds ridden;  // where the rider went, to tell a ride from standing still
    bool rode = false;
    std::map<std::string, int> events;
    int runs = 0;

    void Note(pl::World& world) {
        peakObjects = std::max(peakObjects, world.objectCount());
        pl::GameObject* rider = FindSceneObject(world, kRiderObjectName);
        if (!rider) return;
        const pl::Vector3 p = rider->transform().position();
        if (!rode) ridden.min = ridden.max = p;
        rode = true;
        ridden.min = {std::min(ridden.min.x, p.x), std::min(ridden.min.y, p.y), std::min(ridden.min.z, p.z)};
        ridden.max = {std::max(ridden.max.x, p.x), std::max(ridden.max.y, p.y), std::max(ridden.max.z, p.z)};
    }
};

// The rectangles of the HUD elements as the rider lays them out on a fresh
// profile (tilt steering) for this screen: where a touch soak puts its fingers.
std::vector<pl::Rect> HudRects(float width, float height) {
    std::vector<pl::Vector2> positions, sizes;
    hud::DefaultLayout(height > 0.0f ? width / height : 1.0f, false, positions, sizes);
    std::vector<pl::Rect> rects;
    for (size_t k = 0; k < positions.size() && k < sizes.size(); ++k)
        rects.emplace_back(width * positions[k].x, height * positions[k].y, width * sizes[k].x, width * sizes[k].y);
    return rects;
}

// The riding input: keys, or fingers on the HUD for a touch build.
class SoakRider {
public:
    SoakRider(uint64_t seed, bool touch, float width, float height) : m_keys(seed) {
        if (touch) m_touch = std::make_unique<SoakTouchBot>(seed, HudRects(width, height), height);
    }
    void Step(int frame, float dt, std::vector<pl::InputEvent>& out) {
        if (m_touch)
            m_touch->Step(frame, dt, out);
        else
            m_keys.Step(frame, dt, out);
    }

private:
    SoakBot m_keys;
    std::unique_ptr<SoakTouchBot> m_touch;
};

// A timed run ends on its results screens: pressing through them ends in the
// menu scene, and the soak starts the next run from there.
constexpr int kFramesBetweenPresses = 30;
constexpr const char* kResultButtons[] = {"Continue", "Back To Menu"};

}  // namespace

SceneSoak SoakScene(const AppOptions& options, int scene, const SoakLimits& limits, std::ostream& out,
                    std::ostream& err) {
    SceneSoak result;
    AppOptions o = options;
    o.scene = scene;
    // Free mode rides on; a timed run is pressed through and started again.
    if (!options.gameModeGiven) o.gameMode = kFreeMode;
    // A fresh profile: the seed alone decides the run. Later runs of a timed
    // soak carry on with the profile the earlier ones left.
    ReplayProfile fresh;
    if (!fresh.Create(ReplayHeader{})) {
        err << "cannot make a fresh profile for the soak (see the log)\n";
        result.failed = result.writeFailed = true;
        return result;
    }
    o.dataDir = fresh.dir();

    const int frames = static_cast<int>(std::lround(static_cast<double>(*o.soakMinutes) * 60.0 / o.dt));
    RideStats stats;
    std::vector<pl::InputEvent> events;
    int framesDone = 0;
    while (framesDone < frames) {
        // Each run is its own session and its own replay, from the profile as it stands.
        GameSession session(o);
        pl::World& world = session.world();
        pl::Engine& engine = session.engine();
        pl::InputScript script;
        pl::GuiRecorder& gui = session.guiRecorder();
        gui.SetInner(&script);
        std::ostringstream replayText;
        ReplayWriter writer(replayText);
        RecordingInput recorder(&gui, writer);
        engine.SetInputSource(&recorder);
        engine.SetRenderer(&session.headlessGuiFrame());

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
        if (stats.runs == 0) {
            out << "soak: scene " << scene << ", seed " << o.seed << ", " << *o.soakMinutes << " game minutes ("
                << frames << " frames), " << (o.touch ? "touch" : "keys") << ", mode " << o.gameMode;
            if (monitor.hasBounds())
                out << ", map bounds (" << monitor.bounds().min.x << ", " << monitor.bounds().min.y << ", "
                    << monitor.bounds().min.z << ") to (" << monitor.bounds().max.x << ", "
                    << monitor.bounds().max.y << ", " << monitor.bounds().max.z << ")";
            out << ", object limit " << monitor.objectLimit() << '\n';
        }
        SoakRider rider(o.seed + static_cast<uint64_t>(stats.runs), o.touch, gui.screenWidth(), gui.screenHeight());
        ++stats.runs;

        size_t eventsSeen = 0;
        bool runOver = false;
        int nextPress = 0;
        for (int f = 0; framesDone < frames; ++f) {
            events.clear();
            rider.Step(f, o.dt, events);
            for (const pl::InputEvent& e : events) script.Add(f, e);
            writer.BeginFrame(f, o.dt, gui.screenWidth(), gui.screenHeight());
            engine.RunFrame(o.dt);
            ++framesDone;
            const int framesRun = f + 1;
            stats.Note(world);
            const std::optional<SoakFailure> failure = monitor.Check(world);
            if (framesRun % kHashInterval == 0 || failure) writer.Hash(framesRun, StateHash(world));
            if (failure) {
                writer.Failure(failure->frame, failure->what);
                writer.End(framesRun);
                const std::filesystem::path file =
                    options.recordFile
                        ? *options.recordFile
                        : std::filesystem::path(pl::Str("soak-scene", scene, "-seed", o.seed, ".replay"));
                std::ofstream replayFile(file, std::ios::out | std::ios::trunc | std::ios::binary);
                replayFile << replayText.str();
                replayFile.flush();
                result.failed = true;
                result.failure = failure;
                result.replayFile = file;
                err << "soak failure on scene " << scene << " at frame " << failure->frame << " of run " << stats.runs
                    << " (game time " << world.time().time() << " s): " << failure->what << '\n';
                if (!replayFile) {
                    err << "the replay could not be written to " << file.string() << '\n';
                    result.writeFailed = true;
                } else {
                    err << "replay: " << file.string() << " (parkline --headless --replay " << file.string()
                        << " --verify)\n";
                }
                return result;
            }
            if (o.gameMode != 0) continue;
            const auto& all = world.events().all();
            for (; eventsSeen < all.size(); ++eventsSeen)
                if (all[eventsSeen].type == "runFinished") runOver = true;
            if (!runOver) continue;
            if (world.activeScene() != scene) break;  // pressed through to the menu: next run
            if (f >= nextPress && !gui.hasQueuedInput()) {
                for (const char* button : kResultButtons)
                    if (gui.Click(button)) break;
                nextPress = f + kFramesBetweenPresses;
            }
        }
        for (const auto& e : world.events().all()) stats.events[e.type]++;
    }

    std::ostringstream summary;
    summary << "soak: scene " << scene << " passed " << framesDone << " frames in " << stats.runs
            << (stats.runs == 1 ? " run" : " runs") << "; peak " << stats.peakObjects << " objects; ";
    if (stats.rode)
        summary << "the rider ranged over (" << stats.ridden.min.x << ", " << stats.ridden.min.y << ", "
                << stats.ridden.min.z << ") to (" << stats.ridden.max.x << ", " << stats.ridden.max.y << ", "
                << stats.ridden.max.z << ")";
    else
        summary << "no rider seen";
    summary << "; events:";
    for (const auto& [type, n] : stats.events) summary << ' ' << type << ' ' << n;
    result.summary = summary.str();
    return result;
}

std::vector<int> SoakScenes(const AppOptions& options) {
    ReplayProfile probeProfile;
    AppOptions probe = options;
    if (probeProfile.Create(ReplayHeader{})) probe.dataDir = probeProfile.dir();
    return ScenesWithARider(probe);
}

int RunSoak(const AppOptions& options, std::ostream& out, std::ostream& err) {
    std::vector<int> scenes;
    if (options.scene != 0) {
        scenes.push_back(options.scene);
    } else {
        // Scene 0 is the menu, where no one rides: soak every scene that has a rider.
        scenes = SoakScenes(options);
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
