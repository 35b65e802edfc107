#pragma once
// What the rider and the map's trigger scripts tell the run that carries
// them, and the two things they read back from it. The run manager
// implements it; the rider never names the run manager's class, only this
// interface and the object name below, so the rider builds and is tested
// without any run at all (a scene without the object simply gets no reports).
#include <string>

#include "platform/Sequence.h"

namespace pl {
class GameObject;
class World;
}  // namespace pl

// The object the run manager sits on: the copy of its template kept across
// scene loads. Everything that looks for the run finds it by this name.
inline constexpr const char* kRunManagerObjectName = "MenuToMapPfb(Clone)";

class RunReports {
public:
    virtual ~RunReports() = default;

    // A landed trick line of `val` points and `trickline` trick labels.
    virtual void AddPoints(int val, int trickline) = 0;
    // One clean landing's measurements against the challenges; the rider owns
    // the returned sequence.
    virtual pl::Sequence ChallengeTry(float man, float slide, float flip, float grab, float combo) = 0;
    // The rider fell off into a rag doll.
    virtual void Fallen() = 0;
    // The text of a trick-name label the rider released.
    virtual void TrickNameReleased(const std::string& txt) = 0;

    // The run's game mode (0 timed, 1 S-K-A-T-E, 2 free).
    virtual int ReportedGameMode() const = 0;
    // The transition volume template copings copy, or null for the map's own.
    virtual pl::GameObject* TransitionTemplate() const = 0;
};

// The reports interface on `object`, or null when it carries none.
RunReports* RunReportsOn(const pl::GameObject* object);
// The reports interface of the run in `world`, or null when no run is there.
RunReports* FindRunReports(pl::World& world);
