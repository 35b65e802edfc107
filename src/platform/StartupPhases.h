#pragma once
// Where start-up time goes: named spans recorded once each as the program
// sets itself up (textures painted, sounds made, the animation graph read,
// the scene built), so the timing runs can print the split without a
// profiler. Spans may nest; each is reported with its own duration. Cheap
// enough to stay in every build: a clock read at each end of a span.
#include <string>
#include <string_view>
#include <vector>

namespace pl {

struct StartupPhase {
    std::string name;
    double millis = 0.0;
    int depth = 0;  // 0 for a span opened inside no other
};

class StartupPhases {
public:
    // Spans in the order they were opened.
    static const std::vector<StartupPhase>& All();
    static void Clear();
};

// Records the time from its construction to its destruction under `name`.
class ScopedPhase {
public:
    explicit ScopedPhase(std::string_view name);
    ~ScopedPhase();
    ScopedPhase(const ScopedPhase&) = delete;
    ScopedPhase& operator=(const ScopedPhase&) = delete;

private:
    size_t m_index;
    long long m_startNanos;
};

}  // namespace pl
