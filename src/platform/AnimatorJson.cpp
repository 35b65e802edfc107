#include "platform/AnimatorJson.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/AnimatorZeroTimeCheck.h"
#include "platform/Log.h"

namespace pl {

namespace {

using nlohmann::json;

constexpr size_t kMaxDocumentBytes = 8u * 1024u * 1024u;
constexpr int kMaxDepth = 64;
constexpr size_t kMaxNameLength = 256;
constexpr size_t kMaxPathLength = 1024;
constexpr double kMaxSeconds = 3600.0;   // lengths, durations, key times
constexpr double kMaxMagnitude = 1.0e6;  // thresholds, scales, angles, positions
// Far above any graph we author; they keep the checks' cost and depth bounded.
constexpr size_t kMaxStates = 4096;
constexpr size_t kMaxParameters = 1024;
constexpr size_t kMaxClips = 4096;
constexpr size_t kMaxTransitions = 1024;  // per state, and in "anyState"
constexpr size_t kMaxConditions = 64;     // per transition
constexpr size_t kMaxDrivers = 1024;

// Deepest nesting of arrays and objects, counted before parsing so that a
// hostile document cannot run the parser or the value tree out of stack.
int NestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
            deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}')
            --depth;
    }
    return deepest;
}

std::string Quote(std::string_view s) {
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

std::string_view Trim(std::string_view s) {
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
    bool Vector(const json& v, const std::string& where, size_t n, double lo, double hi, float* out) {
        if (!v.is_array() || v.size() != n)
            return Fail(where, Str("must be an array of ", n, " numbers"));
        for (size_t i = 0; i < n; ++i) {
            double d = 0.0;
            if (!Number(v[i], Str(where, "[", i, "]"), lo, hi, d))
                return false;
            out[i] = static_cast<float>(d);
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
        auto it = m_stateIndex.find(name);
        return it == m_stateIndex.end() ? -1 : it->second;
    }

    std::shared_ptr<AnimatorController> m_c;
    std::map<std::string, int> m_clipIndex;
    std::map<std::string, int> m_stateIndex;
    std::vector<AnimatorState> m_states;
    float m_playBlend = 0.0f;
};

std::shared_ptr<AnimatorController> Loader::Load(const json& root) {
    m_c = std::make_shared<AnimatorController>();
    if (!root.is_object()) {
        Fail("", "the document must be a JSON object");
        return nullptr;
    }
    if (!Keys(root, "document",
              {"parameters", "clips", "states", "defaultState", "anyState", "drivers", "playBlend"}))
        return nullptr;
    if (!OptionalNumber(root, "playBlend", "document", 0.0, kMaxSeconds, m_playBlend))
        return nullptr;
    if (const json* p = Member(root, "parameters"); p && !Parameters(*p))
        return nullptr;
    if (const json* c = Member(root, "clips"); c && !Clips(*c))
        return nullptr;

    const json* states = Member(root, "states");
    if (!states) {
        Fail("document", "needs \"states\"");
        return nullptr;
    }
    if (!StateNames(*states))
        return nullptr;
    for (size_t i = 0; i < states->size(); ++i)
        if (!State(i, (*states)[i], Str("states[", i, "]")))
            return nullptr;
    for (auto& s : m_states)
        m_c->AddState(std::move(s));

    if (const json* any = Member(root, "anyState")) {
        std::vector<AnimatorTransition> list;
        if (!Transitions(*any, "anyState", true, list))
            return nullptr;
        for (auto& t : list)
            m_c->AddAnyStateTransition(std::move(t));
    }
    if (const json* d = Member(root, "defaultState")) {
        std::string name;
        if (!String(*d, "defaultState", kMaxNameLength, name))
            return nullptr;
        int s = StateIndex(name);
        if (s < 0) {
            Fail("defaultState", "no state named " + Quote(name));
            return nullptr;
        }
        m_c->SetDefaultState(s);
    }
    if (const json* d = Member(root, "drivers"); d && !Drivers(*d))
        return nullptr;
    m_c->Finish();

    std::string cycle = FindZeroTimeCycle(*m_c);
    if (!cycle.empty()) {
        Fail("", cycle);
        return nullptr;
    }
    return m_c;
}

bool Loader::Parameters(const json& arr) {
    if (!arr.is_array())
        return Fail("parameters", "must be an array");
    if (arr.size() > kMaxParameters)
        return Fail("parameters", Str("more than ", kMaxParameters));
    for (size_t i = 0; i < arr.size(); ++i) {
        const std::string where = Str("parameters[", i, "]");
        const json& p = arr[i];
        if (!Keys(p, where, {"name", "type", "default"}))
            return false;
        AnimatorParameter param;
        if (!Name(p, "name", where, param.name))
            return false;
        if (m_c->FindParameter(param.name) >= 0)
            return Fail(where, "a second parameter named " + Quote(param.name));
        std::string type;
        const json* t = Member(p, "type");
        if (!t)
            return Fail(where, "needs \"type\"");
        if (!String(*t, where + ".type", kMaxNameLength, type))
            return false;
        const json* def = Member(p, "default");
        if (type == "float") {
            param.type = AnimatorParameterType::Float;
            double d = 0.0;
            if (def && !Number(*def, where + ".default", -kMaxMagnitude, kMaxMagnitude, d))
                return false;
            param.defaultFloat = static_cast<float>(d);
        } else if (type == "int") {
            param.type = AnimatorParameterType::Int;
            if (def && !WholeNumber(*def, where + ".default", param.defaultInt))
                return false;
        } else if (type == "bool") {
            param.type = AnimatorParameterType::Bool;
            if (def && !Bool(*def, where + ".default", param.defaultBool))
                return false;
        } else {
            return Fail(where + ".type", "must be \"float\", \"int\" or \"bool\", not " + Quote(type));
        }
        m_c->AddParameter(std::move(param));
    }
    return true;
}

bool Loader::Clips(const json& obj) {
    if (!obj.is_object())
        return Fail("clips", "must be an object of named clips");
    if (obj.size() > kMaxClips)
        return Fail("clips", Str("more than ", kMaxClips));
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (!it.key().empty() && it.key()[0] == '_')
            continue;
        const std::string where = "clips." + it.key();
        if (it.key().size() > kMaxNameLength)
            return Fail("clips", "a clip name is too long");
        if (!Clip(it.key(), it.value(), where))
            return false;
    }
    return true;
}

bool Loader::Clip(const std::string& name, const json& obj, const std::string& where) {
    if (!Keys(obj, where, {"length", "loop", "keys"}))
        return false;
    bool loop = false;
    if (!OptionalBool(obj, "loop", where, loop))
        return false;
    float length = 0.0f;
    const bool hasLength = Member(obj, "length") != nullptr;
    if (!OptionalNumber(obj, "length", where, 0.0, kMaxSeconds, length))
        return false;
    if (hasLength && !(length > 0.0f))
        return Fail(where + ".length", "must be above 0");

    std::vector<AnimationClip::Track> tracks;
    std::map<std::string, size_t> trackOf;
    float lastTime = 0.0f;
    const json* keys = Member(obj, "keys");
    if (!keys)
        return Fail(where, "needs \"keys\"");
    if (!keys->is_array() || keys->empty())
        return Fail(where + ".keys", "must be an array of at least one key");
    for (size_t k = 0; k < keys->size(); ++k) {
        const std::string kw = Str(where, ".keys[", k, "]");
        const json& key = (*keys)[k];
        if (!Keys(key, kw, {"t", "bones"}))
            return false;
        float t = 0.0f;
        if (!Member(key, "t"))
            return Fail(kw, "needs \"t\"");
        if (!OptionalNumber(key, "t", kw, 0.0, kMaxSeconds, t))
            return false;
        if (hasLength && t > length)
            return Fail(kw + ".t", "lies after the clip's length");
        lastTime = std::max(lastTime, t);
        const json* bones = Member(key, "bones");
        if (!bones)
            return Fail(kw, "needs \"bones\"");
        if (!bones->is_object())
            return Fail(kw + ".bones", "must be an object of bone paths");
        for (auto b = bones->begin(); b != bones->end(); ++b) {
            const std::string& path = b.key();
            if (!path.empty() && path[0] == '_')
                continue;
            const std::string bw = kw + ".bones." + path;
            if (path.size() > kMaxPathLength)
                return Fail(kw + ".bones", "a bone path is too long");
            if (!Keys(b.value(), bw, {"rot", "q", "pos"}))
                return false;
            const json* rot = Member(b.value(), "rot");
            const json* q = Member(b.value(), "q");
            const json* pos = Member(b.value(), "pos");
            if (rot && q)
                return Fail(bw, "has both \"rot\" and \"q\"");
            if (!rot && !q && !pos)
                return Fail(bw, "keys nothing: give \"rot\", \"q\" or \"pos\"");
            auto [slot, added] = trackOf.emplace(path, tracks.size());
            if (added)
                tracks.push_back(AnimationClip::Track{path, {}, {}});
            AnimationClip::Track& track = tracks[slot->second];
            if (rot || q) {
                Quaternion value;
                if (rot) {
                    float e[3];
                    if (!Vector(*rot, bw + ".rot", 3, -kMaxMagnitude, kMaxMagnitude, e))
                        return false;
                    value = Quaternion::Euler(e[0], e[1], e[2]);
                } else {
                    float v[4];
                    if (!Vector(*q, bw + ".q", 4, -kMaxMagnitude, kMaxMagnitude, v))
                        return false;
                    double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2] +
                                           double(v[3]) * v[3]);
                    if (!(len > 1e-6))
                        return Fail(bw + ".q", "must not be the zero quaternion");
                    value = Quaternion(v[0], v[1], v[2], v[3]).normalized();
                }
                for (const auto& old : track.rotation)
                    if (old.time == t)
                        return Fail(bw, "rotation keyed twice at the same time");
                track.rotation.push_back({t, value});
            }
            if (pos) {
                float p[3];
                if (!Vector(*pos, bw + ".pos", 3, -kMaxMagnitude, kMaxMagnitude, p))
                    return false;
                for (const auto& old : track.position)
                    if (old.time == t)
                        return Fail(bw, "position keyed twice at the same time");
                track.position.push_back({t, Vector3(p[0], p[1], p[2])});
            }
        }
    }
    if (!hasLength)
        length = lastTime > 0.0f ? lastTime : 1.0f;
    m_clipIndex[name] = m_c->AddClip(std::make_shared<AnimationClip>(name, length, loop, std::move(tracks)));
    return true;
}

bool Loader::StateNames(const json& arr) {
    if (!arr.is_array() || arr.empty())
        return Fail("states", "must be an array of at least one state");
    if (arr.size() > kMaxStates)
        return Fail("states", Str("more than ", kMaxStates));
    std::map<int, std::string> hashes;
    for (size_t i = 0; i < arr.size(); ++i) {
        const std::string where = Str("states[", i, "]");
        if (!arr[i].is_object())
            return Fail(where, "must be an object");
        std::string name;
        if (!Name(arr[i], "name", where, name))
            return false;
        if (name.find('.') != std::string::npos)
            return Fail(where + ".name", "must not contain \".\"");
        if (!m_stateIndex.emplace(name, static_cast<int>(i)).second)
            return Fail(where, "a second state named " + Quote(name));
        int h = AnimatorHash(std::string(kAnimatorLayerName) + "." + name);
        auto [it, added] = hashes.emplace(h, name);
        if (!added)
            return Fail(where, "the state paths of " + Quote(it->second) + " and " + Quote(name) +
                                   " have the same hash");
    }
    m_states.resize(arr.size());
    return true;
}

bool Loader::State(size_t index, const json& obj, const std::string& where) {
    if (!Keys(obj, where, {"name", "tag", "clip", "blend", "speed", "loop", "playBlend", "transitions"}))
        return false;
    AnimatorState& s = m_states[index];
    Name(obj, "name", where, s.name);
    if (const json* tag = Member(obj, "tag"); tag && !String(*tag, where + ".tag", kMaxNameLength, s.tag))
        return false;
    if (!OptionalNumber(obj, "speed", where, 0.0, kMaxMagnitude, s.speed))
        return false;
    s.playBlend = m_playBlend;
    if (!OptionalNumber(obj, "playBlend", where, 0.0, kMaxSeconds, s.playBlend))
        return false;

    const json* clip = Member(obj, "clip");
    const json* blend = Member(obj, "blend");
    if (clip && blend)
        return Fail(where, "has both \"clip\" and \"blend\"");
    auto clipByName = [&](const json& v, const std::string& w, int& out) {
        std::string name;
        if (!String(v, w, kMaxNameLength, name))
            return false;
        auto it = m_clipIndex.find(name);
        if (it == m_clipIndex.end())
            return Fail(w, "no clip named " + Quote(name));
        out = it->second;
        return true;
    };
    if (clip && !clipByName(*clip, where + ".clip", s.clip))
        return false;
    int loopClip = s.clip;
    if (blend) {
        const std::string bw = where + ".blend";
        if (!Keys(*blend, bw, {"parameter", "motions"}))
            return false;
        std::string pname;
        if (!Name(*blend, "parameter", bw, pname))
            return false;
        s.blendParameter = m_c->FindParameter(pname);
        if (s.blendParameter < 0)
            return Fail(bw + ".parameter", "unknown parameter " + Quote(pname));
        if (m_c->parameters()[static_cast<size_t>(s.blendParameter)].type == AnimatorParameterType::Bool)
            return Fail(bw + ".parameter", "must be a float or int parameter");
        const json* motions = Member(*blend, "motions");
        if (!motions || !motions->is_array() || motions->empty())
            return Fail(bw, "needs \"motions\", an array of at least one motion");
        for (size_t m = 0; m < motions->size(); ++m) {
            const std::string mw = Str(bw, ".motions[", m, "]");
            const json& mo = (*motions)[m];
            if (!Keys(mo, mw, {"clip", "threshold"}))
                return false;
            AnimatorBlendMotion motion;
            const json* c = Member(mo, "clip");
            if (!c)
                return Fail(mw, "needs \"clip\"");
            if (!clipByName(*c, mw + ".clip", motion.clip))
                return false;
            const json* th = Member(mo, "threshold");
            if (!th)
                return Fail(mw, "needs \"threshold\"");
            double d = 0.0;
            if (!Number(*th, mw + ".threshold", -kMaxMagnitude, kMaxMagnitude, d))
                return false;
            motion.threshold = static_cast<float>(d);
            if (!s.blend.empty() && !(motion.threshold > s.blend.back().threshold))
                return Fail(mw + ".threshold", "must be above the previous motion's");
            s.blend.push_back(motion);
        }
        loopClip = s.blend.front().clip;
    }
    s.loop = loopClip >= 0 && m_c->clips()[static_cast<size_t>(loopClip)]->loop();
    if (!OptionalBool(obj, "loop", where, s.loop))
        return false;
    if (const json* t = Member(obj, "transitions");
        t && !Transitions(*t, where + ".transitions", false, s.transitions))
        return false;
    return true;
}

bool Loader::Transitions(const json& arr, const std::string& where, bool anyState,
                         std::vector<AnimatorTransition>& out) {
    if (!arr.is_array())
        return Fail(where, "must be an array");
    if (arr.size() > kMaxTransitions)
        return Fail(where, Str("more than ", kMaxTransitions));
    for (size_t i = 0; i < arr.size(); ++i) {
        AnimatorTransition t;
        if (!Transition(arr[i], Str(where, "[", i, "]"), anyState, t))
            return false;
        out.push_back(std::move(t));
    }
    return true;
}

bool Loader::Transition(const json& obj, const std::string& where, bool anyState, AnimatorTransition& t) {
    if (anyState) {
        if (!Keys(obj, where, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"}))
            return false;
    } else {
        if (!Keys(obj, where, {"to", "conditions", "exitTime", "duration", "offset"})) {
            if (obj.is_object() && obj.contains("canTransitionToSelf"))
                error = where + ": \"canTransitionToSelf\" belongs to \"anyState\" transitions only";
            return false;
        }
    }
    std::string to;
    if (!Name(obj, "to", where, to))
        return false;
    t.destination = StateIndex(to);
    if (t.destination < 0)
        return Fail(where + ".to", "no state named " + Quote(to));
    if (const json* e = Member(obj, "exitTime")) {
        double d = 0.0;
        if (!Number(*e, where + ".exitTime", 0.0, kMaxMagnitude, d))
            return false;
        t.hasExitTime = true;
        t.exitTime = static_cast<float>(d);
    }
    if (!OptionalNumber(obj, "duration", where, 0.0, kMaxSeconds, t.duration))
        return false;
    if (!OptionalNumber(obj, "offset", where, 0.0, kMaxMagnitude, t.offset))
        return false;
    if (!OptionalBool(obj, "canTransitionToSelf", where, t.canTransitionToSelf))
        return false;
    if (const json* c = Member(obj, "conditions")) {
        if (!c->is_array())
            return Fail(where + ".conditions", "must be an array");
        if (c->size() > kMaxConditions)
            return Fail(where + ".conditions", Str("more than ", kMaxConditions));
        for (size_t i = 0; i < c->size(); ++i) {
            AnimatorCondition cond;
            if (!Condition((*c)[i], Str(where, ".conditions[", i, "]"), cond))
                return false;
            t.conditions.push_back(cond);
        }
    }
    if (t.conditions.empty() && !t.hasExitTime)
        return Fail(where, "needs conditions or an exit time");
    return true;
}

bool Loader::Condition(const json& v, const std::string& where, AnimatorCondition& out) {
    if (v.is_string()) {
        const std::string& text = v.get_ref<const std::string&>();
        if (text.size() > kMaxNameLength + 64)
            return Fail(where, "is too long");
        return ConditionText(text, where, out);
    }
    if (!Keys(v, where, {"parameter", "mode", "value"}))
        return false;
    std::string name, mode;
    if (!Name(v, "parameter", where, name))
        return false;
    if (!Name(v, "mode", where, mode))
        return false;
    out.parameter = m_c->FindParameter(name);
    if (out.parameter < 0)
        return Fail(where, "unknown parameter " + Quote(name));
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
    bool found = false;
    for (const auto& [text, m] : kModes)
        if (mode == text) {
            out.mode = m;
            found = true;
        }
    if (!found)
        return Fail(where + ".mode",
                    "must be If, IfNot, Greater, Less, Equals or NotEqual, not " + Quote(mode));
    const auto& p = m_c->parameters()[static_cast<size_t>(out.parameter)];
    return ConditionValue(p, out.mode, {}, Member(v, "value"), where, out);
}

bool Loader::ConditionText(std::string_view text, const std::string& where, AnimatorCondition& out) {
    std::string_view t = Trim(text);
    if (t.empty())
        return Fail(where, "is empty");
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string_view name = t, value;
    bool hasValue = false;
    if (t.front() == '!' && t.find_first_of("=<>") == std::string_view::npos) {
        mode = AnimatorConditionMode::IfNot;
        name = Trim(t.substr(1));
    } else {
        static const std::pair<std::string_view, AnimatorConditionMode> kOps[] = {
            {"==", AnimatorConditionMode::Equals},
            {"!=", AnimatorConditionMode::NotEqual},
            {">", AnimatorConditionMode::Greater},
            {"<", AnimatorConditionMode::Less}};
        for (const auto& [op, m] : kOps) {
            size_t at = t.find(op);
            if (at == std::string_view::npos)
                continue;
            mode = m;
            name = Trim(t.substr(0, at));
            value = Trim(t.substr(at + op.size()));
            hasValue = true;
            break;
        }
    }
    if (name.empty())
        return Fail(where, "names no parameter: " + Quote(text));
    out.parameter = m_c->FindParameter(name);
    if (out.parameter < 0)
        return Fail(where, "unknown parameter " + Quote(name));
    out.mode = mode;
    const auto& p = m_c->parameters()[static_cast<size_t>(out.parameter)];
    if (hasValue && value.empty())
        return Fail(where, "has no value after the comparison: " + Quote(text));
    return ConditionValue(p, mode, hasValue ? value : std::string_view{}, nullptr, where, out);
}

// Checks that the mode suits the parameter's type and reads the value, given
// either as text (the short form) or as a JSON value (the object form).
bool Loader::ConditionValue(const AnimatorParameter& p, AnimatorConditionMode mode, std::string_view text,
                            const json* value, const std::string& where, AnimatorCondition& out) {
    const bool isText = !text.empty();
    const bool hasValue = isText || value;
    const std::string pn = Quote(p.name);
    switch (p.type) {
        case AnimatorParameterType::Bool:
            if (mode != AnimatorConditionMode::If && mode != AnimatorConditionMode::IfNot)
                return Fail(where, "bool parameter " + pn + " is tested as \"" + p.name + "\" or \"!" +
                                       p.name + "\"");
            if (hasValue)
                return Fail(where, "a bool test takes no value");
            return true;
        case AnimatorParameterType::Float: {
            if (mode != AnimatorConditionMode::Greater && mode != AnimatorConditionMode::Less)
                return Fail(where, "float parameter " + pn + " takes only > and <");
            if (!hasValue)
                return Fail(where, "needs a value to compare with");
            double d = 0.0;
            if (isText) {
                auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
                if (ec != std::errc{} || ptr != text.data() + text.size() || !std::isfinite(d) ||
                    std::fabs(d) > kMaxMagnitude)
                    return Fail(where, "value " + Quote(text) + " is not a number in range");
            } else if (!Number(*value, where + ".value", -kMaxMagnitude, kMaxMagnitude, d)) {
                return false;
            }
            out.threshold = static_cast<float>(d);
            return true;
        }
        case AnimatorParameterType::Int: {
            if (mode == AnimatorConditionMode::If || mode == AnimatorConditionMode::IfNot)
                return Fail(where, "int parameter " + pn + " needs ==, !=, > or <");
            if (!hasValue)
                return Fail(where, "needs a value to compare with");
            if (isText) {
                long long n = 0;
                std::string_view digits = text;
                if (!digits.empty() && digits.front() == '+')
                    digits.remove_prefix(1);
                auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
                if (ec != std::errc{} || ptr != digits.data() + digits.size() ||
                    n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                    return Fail(where, "value " + Quote(text) + " is not a whole number in range");
                out.intThreshold = static_cast<int>(n);
            } else if (!WholeNumber(*value, where + ".value", out.intThreshold)) {
                return false;
            }
            return true;
        }
    }
    return Fail(where, "bad parameter type");
}

bool Loader::Drivers(const json& arr) {
    if (!arr.is_array())
        return Fail("drivers", "must be an array");
    if (arr.size() > kMaxDrivers)
        return Fail("drivers", Str("more than ", kMaxDrivers));
    for (size_t i = 0; i < arr.size(); ++i) {
        const std::string where = Str("drivers[", i, "]");
        const json& d = arr[i];
        if (!Keys(d, where, {"bone", "parameter", "axis", "mode", "scale", "offset"}))
            return false;
        AnimatorDriver drv;
        std::string bone, param, mode;
        const json* b = Member(d, "bone");
        if (!b)
            return Fail(where, "needs \"bone\"");
        if (!String(*b, where + ".bone", kMaxPathLength, bone))
            return false;
        if (bone.empty())
            return Fail(where + ".bone", "must not be empty");
        if (!Name(d, "parameter", where, param))
            return false;
        drv.parameter = m_c->FindParameter(param);
        if (drv.parameter < 0)
            return Fail(where + ".parameter", "unknown parameter " + Quote(param));
        if (m_c->parameters()[static_cast<size_t>(drv.parameter)].type == AnimatorParameterType::Bool)
            return Fail(where + ".parameter", "must be a float or int parameter");
        if (!Name(d, "mode", where, mode))
            return false;
        if (mode == "angle")
            drv.mode = AnimatorDriverMode::Angle;
        else if (mode == "spin")
            drv.mode = AnimatorDriverMode::Spin;
        else
            return Fail(where + ".mode", "must be \"angle\" or \"spin\", not " + Quote(mode));
        const json* axis = Member(d, "axis");
        if (!axis)
            return Fail(where, "needs \"axis\"");
        float a[3];
        if (!Vector(*axis, where + ".axis", 3, -kMaxMagnitude, kMaxMagnitude, a))
            return false;
        Vector3 v(a[0], a[1], a[2]);
        if (!(v.magnitude() > 1e-6f))
            return Fail(where + ".axis", "must not be the zero vector");
        drv.axis = v.normalized();
        if (!Member(d, "scale"))
            return Fail(where, "needs \"scale\"");
        if (!OptionalNumber(d, "scale", where, -kMaxMagnitude, kMaxMagnitude, drv.scale))
            return false;
        if (!OptionalNumber(d, "offset", where, -kMaxMagnitude, kMaxMagnitude, drv.offset))
            return false;
        if (drv.mode == AnimatorDriverMode::Spin && Member(d, "offset"))
            return Fail(where + ".offset", "is for the angle mode only");
        drv.bone = m_c->AddBone(bone);
        m_c->AddDriver(drv);
    }
    return true;
}

AnimatorLoadResult Finish(std::shared_ptr<AnimatorController> controller, std::string_view source,
                          const std::string& error) {
    AnimatorLoadResult r;
    if (controller && error.empty()) {
        r.controller = std::move(controller);
        return r;
    }
    r.error = Str(source, ": ", error.empty() ? std::string("could not be loaded") : error);
    Log::Error(r.error);
    return r;
}

}  // namespace

AnimatorLoadResult LoadAnimatorController(std::string_view text, std::string_view sourceName) {
    if (text.size() > kMaxDocumentBytes)
        return Finish(nullptr, sourceName, "the document is larger than 8 MiB");
    if (NestingDepth(text) > kMaxDepth)
        return Finish(nullptr, sourceName, Str("the document is nested deeper than ", kMaxDepth, " levels"));
    try {
        json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (root.is_discarded())
            return Finish(nullptr, sourceName, "is not valid JSON");
        Loader loader;
        auto controller = loader.Load(root);
        return Finish(controller, sourceName, loader.error);
    } catch (const std::exception& e) {
        return Finish(nullptr, sourceName, Str("could not be read: ", e.what()));
    }
}

AnimatorLoadResult LoadAnimatorControllerFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Finish(nullptr, name, "cannot be opened");
    // Read at most one byte past the limit, so a huge file is refused without reading it whole.
    std::string data(kMaxDocumentBytes + 1, '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<size_t>(in.gcount()));
    if (in.bad())
        return Finish(nullptr, name, "cannot be read");
    return LoadAnimatorController(data, name);
}

}  // namespace pl
