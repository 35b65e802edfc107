#pragma once
// The animation graph in a compact binary form, so start-up does not parse a
// megabyte of JSON each time: the JSON stays the source, and the loader keeps
// this form in the cache folder under a hash of the JSON's bytes (see
// LoadAnimatorControllerFile). Every number is stored as its exact bits, so a
// graph read back is the graph the JSON gave, value for value.
//
// Decoding trusts nothing: every index is checked against what it points
// into and the zero-time loop check runs again, so even a file made to fool
// the payload check gives a refusal, never a graph that could crash or hang.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/AnimatorController.h"

namespace pl {

// Raise on any change to what is written.
inline constexpr uint32_t kAnimatorBinaryVersion = 1;

std::vector<uint8_t> EncodeAnimatorGraph(const AnimatorController& controller);
// Null, with the reason in `error`, when the bytes are not a whole, sound graph.
std::shared_ptr<AnimatorController> DecodeAnimatorGraph(std::span<const uint8_t> bytes,
                                                        std::string* error = nullptr);

}  // namespace pl
