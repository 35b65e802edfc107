/*
 * Keeps one process-wide list of timed spans and a nesting counter: a span's constructor appends
 * its entry and remembers the index, and its destructor fills in the duration there.
 */
#include "platform/StartupPhases.h"

#include <chrono>

namespace pl {

namespace {

std::vector<StartupPhase>& Phases() {
    static std::vector<StartupPhase> phases;
    return phases;
}

int& OpenDepth() {
    static int depth = 0;
    return depth;
}

long long NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

const std::vector<StartupPhase>& StartupPhases::All() { return Phases(); }

void StartupPhases::Clear() { Phases().clear(); }

ScopedPhase::ScopedPhase(std::string_view name) : m_index(Phases().size()) {
    Phases().push_back(StartupPhase{std::string(name), 0.0, OpenDepth()});
    ++OpenDepth();
    // Read last, so the list's own growth above isn't counted in the span.
    m_startNanos = NowNanos();
}

ScopedPhase::~ScopedPhase() {
    const long long end = NowNanos();
    --OpenDepth();
    // An index, unlike a pointer, stays valid when nested spans make the list reallocate.
    if (m_index < Phases().size()) Phases()[m_index].millis = static_cast<double>(end - m_startNanos) / 1e6;
}

}  // namespace pl
