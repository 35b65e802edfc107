#pragma once
// Reading a float preference the game can use. The store keeps whatever bits
// were written, and a profile edited from outside (or by an old build) may
// hold NaN, an infinity or a number no setting could mean: a camera distance
// of NaN leaves only sky on the screen. Such a value reads as missing, with
// one log line naming the key, so the reader's own default applies.
#include <string>

#include "platform/PrefsStore.h"

// Floats in the key table are distances, heights, dampings and challenge
// levels; none means anything beyond this size.
inline constexpr float kLargestFloatPref = 1.0e6f;

// True for a value a float preference may hold: finite and within ±kLargestFloatPref.
bool IsUsableFloatPref(float value);

// The stored float of `key`, or 0.0 (what a missing key reads as) when it is
// missing, not a float, or not usable; the last is logged.
float ReadFloatPref(const pl::PrefsStore& prefs, const std::string& key);
