/*
 * Reads a float preference through a check for finiteness and size; a stored value that fails is
 * logged and comes back as 0.
 */
#include "save/FloatPref.h"

#include <cmath>

#include "platform/Log.h"

bool IsUsableFloatPref(float value) { return std::isfinite(value) && std::fabs(value) <= kLargestFloatPref; }

float ReadFloatPref(const pl::PrefsStore& prefs, const std::string& key) {
    const float value = prefs.GetFloat(key);
    if (IsUsableFloatPref(value)) return value;
    pl::Log::Warn(pl::Str("prefs: \"", key, "\" holds ", value, ", which no setting can be; reading it as missing"));
    return 0.0f;
}
