#pragma once
// Counts the program's heap allocations made through operator new, so the
// timing runs can report allocations per frame (the steady-state frame
// should make none). The count is one relaxed atomic add per allocation;
// the game binary and the test programs that link the app share it.
#include <cstdint>

namespace parkline {

// Allocations through any operator new since the program started.
uint64_t AllocationCount();

}  // namespace parkline
