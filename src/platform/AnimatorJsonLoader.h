/*
 * Checks a parsed JSON document piece by piece and builds an AnimatorController from it. Section
 * methods read their part through small typed helpers; a helper that meets a wrong value records a
 * message through Fail and returns false, and its callers pass that false on up. The sections
 * share the controller under construction, the name-to-index maps and the bone root. That makes
 * order matter: parameters, state names and the bone root have to be in place before the
 * transitions, conditions and drivers that look them up.
 */
#pragma once
// The animation graph loader's internals, shared by its two source files
// (documents and states in AnimatorJson.cpp; transitions, conditions and
// drivers in AnimatorJsonTransitions.cpp). Not for use outside the loader.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/AnimatorController.h"
#include "platform/JsonNesting.h"
#include "platform/Log.h"

namespace pl::animjson {

using nlohmann::json;

constexpr size_t kMaxDocumentBytes = 8u * 1024u * 1024u;
constexpr int kMaxDepth = 64;
constexpr size_t kMaxNameLength = 256;
constexpr size_t kMaxPathLength = 1024;
constexpr double kMaxSeconds = 3600.0;   // lengths, durations, key times
// Small enough that every whole number in the range is exact as a float, which is exact up to
// 16777216. Condition values for int parameters are not bound by it; they may use the full int
// range.
constexpr double kMaxMagnitude = 1.0e6;  // thresholds, scales, angles, positions
// Far above any graph we author; they keep the checks' cost and depth bounded.
constexpr size_t kMaxStates = 4096;
constexpr size_t kMaxParameters = 1024;
constexpr size_t kMaxClips = 4096;
constexpr size_t kMaxTransitions = 1024;  // per state, and in "anyState"
constexpr size_t kMaxConditions = 64;     // per transition
constexpr size_t kMaxDrivers = 1024;

// Makes document text fit for a one-line message: control characters such as a newline become '?',
// and anything after 80 bytes is replaced by "...".
inline std::string Quote(std::string_view s) {
    std::string out = "\"";
    size_t n = 0;
    for (char c : s) {
        if (++n > 80) {
            out += "...";
            break;
        }
        out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    }
    return out + "\"";
}

// Returns a view into the same characters, so the result lives no longer than the text behind s.
// Only spaces and tabs go; a newline stays and becomes part of the name or value.
inline std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

class Loader {
public:
    std::string error;  // "where: what" of the first problem

    std::shared_ptr<AnimatorController> Load(const json& root);

private:
    // Returns false in every case so that a caller can report and leave with one return statement.
    // Only the first message is kept, since a later one may be a mere consequence of it.
    bool Fail(const std::string& where, const std::string& what) {
        if (error.empty())
            error = where.empty() ? what : where + ": " + what;
        return false;
    }

    // ---- value helpers: each checks the type and range, or fails ----
    bool Keys(const json& obj, const std::string& where, std::initializer_list<const char*> allowed) {
        if (!obj.is_object())
            return Fail(where, "must be an object");
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& k = it.key();
            // Comment keys are skipped before the lookup, so the sections need not list them. The
            // empty key is no comment and ends up as unknown.
            if (!k.empty() && k[0] == '_')
                continue;
            bool known = false;
            for (const char* a : allowed)
                known = known || k == a;
            if (!known)
                return Fail(where, "unknown key " + Quote(k));
        }
        return true;
    }
    // Null means the key is absent. A key whose value is JSON null counts as present and then
    // fails the type check of the helper that reads it. The pointer refers into obj.
    static const json* Member(const json& obj, const char* key) {
        auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }
    bool Number(const json& v, const std::string& where, double lo, double hi, double& out) {
        if (!v.is_number())
            return Fail(where, "must be a number");
        double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            return Fail(where, Str("must be a number from ", lo, " to ", hi));
        out = d;
        return true;
    }
    bool OptionalNumber(const json& obj, const char* key, const std::string& where, double lo, double hi,
                        float& out) {
        const json* v = Member(obj, key);
        // out keeps what it held, so the default is whatever the caller's field was initialised
        // with.
        if (!v)
            return true;
        double d = 0.0;
        if (!Number(*v, where + "." + key, lo, hi, d))
            return false;
        out = static_cast<float>(d);
        return true;
    }
    bool WholeNumber(const json& v, const std::string& where, int& out) {
        int64_t n = 0;
        // The library's integer test is also true for unsigned values, so these are taken first:
        // read as int64_t, a value above its maximum would wrap to a negative number. 3 is
        // accepted, 3000000000 is out of range, and 3.0 is refused because it is stored as a
        // floating-point number.
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<int>::max()))
                return Fail(where, "is out of range");
            n = static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            n = v.get<int64_t>();
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return Fail(where, "is out of range");
        } else {
            return Fail(where, "must be a whole number");
        }
        out = static_cast<int>(n);
        return true;
    }
    bool Bool(const json& v, const std::string& where, bool& out) {
        if (!v.is_boolean())
            return Fail(where, "must be true or false");
        out = v.get<bool>();
        return true;
    }
    bool OptionalBool(const json& obj, const char* key, const std::string& where, bool& out) {
        const json* v = Member(obj, key);
        return !v || Bool(*v, where + "." + key, out);
    }
    bool String(const json& v, const std::string& where, size_t maxLength, std::string& out) {
        if (!v.is_string())
            return Fail(where, "must be a string");
        out = v.get<std::string>();
        if (out.size() > maxLength)
            return Fail(where, Str("is longer than ", maxLength, " characters"));
        return true;
    }
    bool Name(const json& obj, const char* key, const std::string& where, std::string& out) {
        const json* v = Member(obj, key);
        if (!v)
            return Fail(where, Str("needs \"", key, "\""));
        if (!String(*v, where + "." + key, kMaxNameLength, out))
            return false;
        if (out.empty())
            return Fail(where + "." + key, "must not be empty");
        return true;
    }
    // `where` + `suffix` names the array; joined only for a message.
    bool Vector(const json& v, const std::string& where, const char* suffix, size_t n, double lo, double hi,
                float* out) {
        if (!v.is_array() || v.size() != n)
            return Fail(where + suffix, Str("must be an array of ", n, " numbers"));
        for (size_t i = 0; i < n; ++i) {
            const json& e = v[i];
            // The place of an element is only spelled out when it is wrong:
            // a graph holds tens of thousands of these numbers.
            if (e.is_number()) {
                const double d = e.get<double>();
                if (std::isfinite(d) && d >= lo && d <= hi) {
                    out[i] = static_cast<float>(d);
                    continue;
                }
            }
            double d = 0.0;
            // Reached only for a bad element; Number repeats the test to produce the message. Its
            // bounds must stay the same as those of the quick test above, or it could return true
            // with the rest of out unfilled.
            return Number(e, Str(where, suffix, "[", i, "]"), lo, hi, d);
        }
        return true;
    }

    // ---- sections ----
    bool Parameters(const json& arr);
    bool Clips(const json& obj);
    bool Clip(const std::string& name, const json& obj, const std::string& where);
    bool StateNames(const json& arr);
    bool State(size_t index, const json& obj, const std::string& where);
    bool Transitions(const json& arr, const std::string& where, bool anyState,
                     std::vector<AnimatorTransition>& out);
    bool Transition(const json& obj, const std::string& where, bool anyState, AnimatorTransition& out);
    bool Condition(const json& v, const std::string& where, AnimatorCondition& out);
    bool ConditionText(std::string_view text, const std::string& where, AnimatorCondition& out);
    bool ConditionValue(const AnimatorParameter& p, AnimatorConditionMode mode, std::string_view text,
                        const json* value, const std::string& where, AnimatorCondition& out);
    bool Drivers(const json& arr);
    int StateIndex(const std::string& name) const {
        // Needs the map to be complete before transitions are read, or one that leads to a state
        // further down the list would be reported as missing.
        auto it = m_stateIndex.find(name);
        return it == m_stateIndex.end() ? -1 : it->second;
    }

    std::shared_ptr<AnimatorController> m_c;
    std::map<std::string, int> m_clipIndex;
    std::map<std::string, int> m_stateIndex;
    std::vector<AnimatorState> m_states;
    float m_playBlend = 0.0f;
    std::string m_boneRoot;  // "boneRoot": what every bone path is below
    // A bone path of the document as Transform::Find takes it from the model.
    // The empty path is the bone root itself.
    std::string BonePath(const std::string& path) const {
        // With the root "rig", "Hips" becomes "rig/Hips" and "" becomes "rig" without a trailing
        // slash; with no root the path is unchanged.
        if (m_boneRoot.empty() || path.empty())
            return m_boneRoot.empty() ? path : m_boneRoot;
        return m_boneRoot + "/" + path;
    }
};

}  // namespace pl::animjson
