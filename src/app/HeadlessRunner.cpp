#include "app/HeadlessRunner.h"

#include <fstream>
#include <ostream>

#include "app/GameSession.h"
#include "platform/Engine.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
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

    DumpFile dump;
    if (options.dumpFile && !dump.Open(*options.dumpFile)) {
        err << "cannot write the dump file " << options.dumpFile->string() << '\n';
        return 1;
    }

    GameSession session(options);
    pl::World& world = session.world();
    pl::Engine& engine = session.engine();
    engine.SetInputSource(&script);
    engine.SetRenderer(&session.headlessGuiFrame());
    if (!world.IsLoadableScene(options.scene)) {
        err << "there is no scene " << options.scene << '\n';
        return 2;
    }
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
