#include "app/HeadlessRunner.h"

#include <fstream>
#include <ostream>

#include "content/SceneTable.h"
#include "platform/Engine.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/StateDump.h"

namespace parkline {

namespace {

class DumpFile {
public:
    bool Open(const std::filesystem::path& path) {
        m_out.open(path, std::ios::out | std::ios::trunc);
        return m_out.is_open();
    }
    // One compact JSON document per line (JSON Lines), or one pretty document.
    bool Write(const nlohmann::json& dump, bool asLine) {
        m_out << (asLine ? dump.dump() : dump.dump(2)) << '\n';
        m_out.flush();
        return static_cast<bool>(m_out);
    }

private:
    std::ofstream m_out;
};

}  // namespace

int RunHeadless(const AppOptions& options, std::ostream& err) {
    pl::InputScript script;
    if (options.inputFile) {
        auto parsed = pl::InputScript::Load(*options.inputFile, script);
        if (!parsed.ok) {
            err << "input script " << options.inputFile->string() << ": " << parsed.error << '\n';
            return 1;
        }
    }

    std::filesystem::path dataDir = ResolveDataDir(options);
    std::unique_ptr<pl::PrefsStore> prefs = pl::PrefsStore::Open(dataDir);
    if (!prefs) {
        pl::Log::Warn("no preference store could be opened; this run keeps its settings in memory");
        prefs = pl::PrefsStore::OpenInMemory();
    }

    DumpFile dump;
    if (options.dumpFile && !dump.Open(*options.dumpFile)) {
        err << "cannot write the dump file " << options.dumpFile->string() << '\n';
        return 1;
    }

    pl::World world;
    world.random().Seed(options.seed);
    world.SetPrefs(prefs.get());
    LaunchSettings launch{options.scene, options.gameMode, options.touch};
    world.SetService<LaunchSettings>(&launch);
    RegisterScenes(world);

    pl::Engine engine(world);
    engine.SetInputSource(&script);
    world.LoadSceneNow(options.scene);

    const bool lines = options.dumpEvery > 0;
    size_t firstEvent = 0;
    int lastDumpFrame = -1;
    auto writeDump = [&]() {
        pl::DumpOptions d;
        d.firstEvent = lines ? firstEvent : 0;
        bool ok = dump.Write(pl::DumpWorld(world, d), lines);
        firstEvent = world.events().size();
        lastDumpFrame = world.time().frameCount();
        return ok;
    };

    for (int f = 0; f < options.frames; ++f) {
        engine.RunFrame(options.dt);
        if (lines && world.time().frameCount() % options.dumpEvery == 0 && !writeDump()) {
            err << "writing the dump file failed\n";
            return 1;
        }
    }
    if (options.dumpFile && lastDumpFrame != world.time().frameCount() && !writeDump()) {
        err << "writing the dump file failed\n";
        return 1;
    }
    return 0;
}

}  // namespace parkline
