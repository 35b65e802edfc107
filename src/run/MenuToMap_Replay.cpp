// The run's side of its recording: the end of a scored run is told to the
// replay port (which keeps the best run when this one set the record), and
// the results screens offer to watch the run in the theatre.
#include "platform/World.h"
#include "run/MenuToMap.h"
#include "run/ReplayPort.h"
#include "run/RunGui.h"

void MenuToMap::ReportRunFinished() {
    if (auto* port = world().service<run::ReplayPort>())
        port->RunFinished(world().activeScene(), GameMode, PointsEarned, BeatRecord);
}

void MenuToMap::DrawWatchReplay(pl::Gui& gui) {
    auto* port = world().service<run::ReplayPort>();
    if (!port || !port->CanWatchThisRun())
        return;
    // Right of "Continue", on the same line, where the results draw nothing.
    if (gui.Button(runscreens::Frac(gui, 0.68f, 0.85f, 0.27f, 0.1f), "Watch Replay"))
        port->WatchThisRun();
}
