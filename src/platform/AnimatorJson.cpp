/*
 * Turns the JSON text of an animation graph into a finished AnimatorController, or into an error
 * that names the source. LoadAnimatorControllerFile reads the file and tries a cached binary form
 * before it falls back to LoadAnimatorController, which limits size and nesting, parses the text
 * and hands the tree to a Loader. The Loader reads parts in the order they depend on each other:
 * parameters and clips, then state names, then state bodies and whatever refers to states. Its
 * steps stop at the first problem, so a half-built graph is not returned. Both entry points give
 * their results through the free function Finish, which also logs failures.
 */
#include "platform/AnimatorJson.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/AnimatorBinary.h"
#include "platform/AnimatorJsonLoader.h"
#include "platform/CacheFile.h"
#include "platform/AnimatorZeroTimeCheck.h"
#include "platform/Log.h"
#include "platform/StartupPhases.h"

namespace pl {

namespace animjson {

// Use a new Loader for each document, as LoadAnimatorController does: this replaces m_c but does
// not clear the name maps or the defaults left from an earlier run.
std::shared_ptr<AnimatorController> Loader::Load(const json& root) {
    m_c = std::make_shared<AnimatorController>();
    if (!root.is_object()) {
        Fail("", "the document must be a JSON object");
        return nullptr;
    }
    if (!Keys(root, "document",
              {"parameters", "clips", "states", "defaultState", "anyState", "drivers", "playBlend",
               "boneRoot"}))
        return nullptr;
    // Read before the states, because each state starts from this value and may then override it.
    if (!OptionalNumber(root, "playBlend", "document", 0.0, kMaxSeconds, m_playBlend))
        return nullptr;
    if (const json* b = Member(root, "boneRoot")) {
        if (!String(*b, "boneRoot", kMaxPathLength, m_boneRoot))
            return nullptr;
        if (m_boneRoot.empty()) {
            Fail("boneRoot", "must not be empty");
            return nullptr;
        }
    }
    if (const json* p = Member(root, "parameters"); p && !Parameters(*p))
        return nullptr;
    if (const json* c = Member(root, "clips"); c && !Clips(*c))
        return nullptr;

    const json* states = Member(root, "states");
    if (!states) {
        Fail("document", "needs \"states\"");
        return nullptr;
    }
    // All names are indexed before any body is read, so a transition may lead to a state that
    // stands later in the array.
    if (!StateNames(*states))
        return nullptr;
    for (size_t i = 0; i < states->size(); ++i)
        if (!State(i, (*states)[i], Str("states[", i, "]")))
            return nullptr;
    // Added in array order and only after every body was read, so the index StateNames gave a name
    // is the one AddState returns: the third state is 2 in both.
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
    // Has to follow the drivers as well as the clips, since driven bones are marked as rotating
    // there.
    m_c->Finish();

    // Runs last because it needs every state and transition in place. An empty text means no such
    // cycle was found.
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
        // Works while the graph is still being built, since AddParameter has stored each earlier
        // parameter with its hash. The size limit above bounds these repeated scans.
        if (m_c->FindParameter(param.name) >= 0)
            return Fail(where, "a second parameter named " + Quote(param.name));
        std::string type;
        const json* t = Member(p, "type");
        if (!t)
            return Fail(where, "needs \"type\"");
        if (!String(*t, where + ".type", kMaxNameLength, type))
            return false;
        // The default is optional: without it a float or int starts at 0 and a bool at false.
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
        // A name that starts with an underscore is skipped unread, so it can hold notes in the
        // file. It still counts towards the limit above.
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

// Turns keys grouped by time into tracks grouped by bone. Two keys at 0 and 0.5 that both turn the
// bone "arm" end up as one track with two rotation keys. Keys are appended in file order, and a
// bone may key rotation and position at different times.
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
    // Zero passes the range check above, so it is refused here; hasLength tells a written 0 from a
    // length that was left out.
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
    std::string bw;
    for (size_t k = 0; k < keys->size(); ++k) {
        const std::string kw = Str(where, ".keys[", k, "]");
        const json& key = (*keys)[k];
        if (!Keys(key, kw, {"t", "bones"}))
            return false;
        float t = 0.0f;
        // Presence is tested separately because OptionalNumber accepts a missing member, which
        // would put the key at time 0 unnoticed.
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
            // One buffer for every bone's place in the file: it is spelled
            // out for each of thousands of keys, and only read in a message.
            bw.assign(kw).append(".bones.").append(path);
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
            // For a path already seen, emplace leaves the map alone and gives the old slot. For a
            // new one it stores tracks.size(), which is right only because the track is pushed
            // straight afterwards.
            auto [slot, added] = trackOf.emplace(path, tracks.size());
            if (added)
                tracks.push_back(AnimationClip::Track{BonePath(path), {}, {}});
            // Valid for this pass only: a later push_back may move the tracks, which is why the
            // map holds indexes and not pointers.
            AnimationClip::Track& track = tracks[slot->second];
            if (rot || q) {
                Quaternion value;
                if (rot) {
                    float e[3];
                    if (!Vector(*rot, bw, ".rot", 3, -kMaxMagnitude, kMaxMagnitude, e))
                        return false;
                    value = Quaternion::Euler(e[0], e[1], e[2]);
                } else {
                    float v[4];
                    if (!Vector(*q, bw, ".q", 4, -kMaxMagnitude, kMaxMagnitude, v))
                        return false;
                    // Summed in double, where the squares of very large or very small floats
                    // neither overflow nor vanish. The input 0, 0, 0, 2 has length 2 and is stored
                    // as 0, 0, 0, 1, so the file need not give unit quaternions.
                    double len = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2] +
                                           double(v[3]) * v[3]);
                    if (!(len > 1e-6))
                        return Fail(bw + ".q", "must not be the zero quaternion");
                    value = Quaternion(v[0], v[1], v[2], v[3]).normalized();
                }
                // Times are compared as floats, after rounding, so 0.1 and 0.10000000001 in the
                // file count as the same time and are refused.
                for (const auto& old : track.rotation)
                    if (old.time == t)
                        return Fail(bw, "rotation keyed twice at the same time");
                track.rotation.push_back({t, value});
            }
            if (pos) {
                float p[3];
                if (!Vector(*pos, bw, ".pos", 3, -kMaxMagnitude, kMaxMagnitude, p))
                    return false;
                for (const auto& old : track.position)
                    if (old.time == t)
                        return Fail(bw, "position keyed twice at the same time");
                track.position.push_back({t, Vector3(p[0], p[1], p[2])});
            }
        }
    }
    // Without a written length the clip ends at its latest key: keys at 0 and 0.8 give 0.8 s. A
    // clip keyed only at 0 is a still pose and gets 1 s, so the length is above zero in every
    // case.
    if (!hasLength)
        length = lastTime > 0.0f ? lastTime : 1.0f;
    // State finds clips through this map, so a clip has to be registered before any state that
    // names it.
    m_clipIndex[name] = m_c->AddClip(std::make_shared<AnimationClip>(name, length, loop, std::move(tracks)));
    return true;
}

// First of two passes over the states. It checks only the names, ties each to its position in the
// array and makes the slots that State fills in the second pass.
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
        // The dot separates layer from state in a full path. A state named "Base Layer.Fly" would
        // answer to the same text in FindState as the full path of a state named "Fly".
        if (name.find('.') != std::string::npos)
            return Fail(where + ".name", "must not contain \".\"");
        if (!m_stateIndex.emplace(name, static_cast<int>(i)).second)
            return Fail(where, "a second state named " + Quote(name));
        // Builds the same text as AddState does for fullPath. FindStateByHash has only the number
        // to go by and returns the first match, so of two states with equal path hashes the second
        // could not be reached by its path hash; such a pair is refused.
        int h = AnimatorHash(std::string(kAnimatorLayerName) + "." + name);
        auto [it, added] = hashes.emplace(h, name);
        if (!added)
            return Fail(where, "the state paths of " + Quote(it->second) + " and " + Quote(name) +
                                   " have the same hash");
    }
    m_states.resize(arr.size());
    return true;
}

// Needs StateNames to have succeeded, since it writes into the slot made there, and the parameters
// and clips to be loaded, since it resolves their names to indexes.
bool Loader::State(size_t index, const json& obj, const std::string& where) {
    if (!Keys(obj, where, {"name", "tag", "clip", "blend", "speed", "loop", "playBlend", "transitions"}))
        return false;
    AnimatorState& s = m_states[index];
    // The result can be ignored: StateNames has already accepted this same member.
    Name(obj, "name", where, s.name);
    if (const json* tag = Member(obj, "tag"); tag && !String(*tag, where + ".tag", kMaxNameLength, s.tag))
        return false;
    if (!OptionalNumber(obj, "speed", where, 0.0, kMaxMagnitude, s.speed))
        return false;
    // The document's value goes in first, and a "playBlend" on the state itself then replaces it.
    s.playBlend = m_playBlend;
    if (!OptionalNumber(obj, "playBlend", where, 0.0, kMaxSeconds, s.playBlend))
        return false;

    const json* clip = Member(obj, "clip");
    const json* blend = Member(obj, "blend");
    // Having neither is allowed. The state then keeps clip -1, and StateLength counts it as one
    // second.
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
        // A bool has no value to place between thresholds.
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
            // Compared after rounding to float, so 1 and 1.00000001 are refused as equal. Strictly
            // rising thresholds give LocateBlend no empty interval, and the sort in AddState
            // leaves the motions in file order.
            if (!s.blend.empty() && !(motion.threshold > s.blend.back().threshold))
                return Fail(mw + ".threshold", "must be above the previous motion's");
            s.blend.push_back(motion);
        }
        loopClip = s.blend.front().clip;
    }
    // Looping is taken from the clip, or from the first motion of a blend, and is off when there
    // is neither. A "loop" written on the state overrides it.
    s.loop = loopClip >= 0 && m_c->clips()[static_cast<size_t>(loopClip)]->loop();
    if (!OptionalBool(obj, "loop", where, s.loop))
        return false;
    if (const json* t = Member(obj, "transitions");
        t && !Transitions(*t, where + ".transitions", false, s.transitions))
        return false;
    return true;
}

// Serves both a state's own list and the any-state list; the flag is passed on to Transition for
// each entry. The limit holds for each list, not for the whole graph. On failure `out` may already
// hold the earlier entries, and the caller gives up the load.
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

// Success takes both a controller and an empty error; anything else becomes a logged message with
// the source in front, such as "hero.json: is not valid JSON". A null controller without a reason
// still gets a general text, so a failed result always says something.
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

}  // namespace animjson

using namespace animjson;

AnimatorLoadResult LoadAnimatorController(std::string_view text, std::string_view sourceName) {
    if (text.size() > kMaxDocumentBytes)
        return Finish(nullptr, sourceName, "the document is larger than 8 MiB");
    // Depth is measured on the raw text, so a document nested too deeply is refused before a tree
    // is built from it.
    if (pl::JsonNestingDepth(text) > kMaxDepth)
        return Finish(nullptr, sourceName, Str("the document is nested deeper than ", kMaxDepth, " levels"));
    try {
        // With exceptions off, bad syntax gives a discarded value instead of a throw. The
        // surrounding try is for whatever else may throw on the way, such as running out of
        // memory.
        json root = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (root.is_discarded())
            return Finish(nullptr, sourceName, "is not valid JSON");
        animjson::Loader loader;
        auto controller = loader.Load(root);
        return Finish(controller, sourceName, loader.error);
    } catch (const std::exception& e) {
        return Finish(nullptr, sourceName, Str("could not be read: ", e.what()));
    }
}

AnimatorLoadResult LoadAnimatorControllerFile(const std::filesystem::path& file,
                                              const std::filesystem::path& cacheFolder) {
    ScopedPhase phase("animation graph");
    const std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Finish(nullptr, name, "cannot be opened");
    // Read at most one byte past the limit, so a huge file is refused without
    // reading it whole; the buffer is sized to the file (when its size is
    // known) rather than to the limit, which would cost a few milliseconds of
    // clearing memory at every start.
    std::error_code sizeError;
    const uintmax_t fileSize = std::filesystem::file_size(file, sizeError);
    std::string data(sizeError ? kMaxDocumentBytes + 1 : std::min<uintmax_t>(fileSize + 1, kMaxDocumentBytes + 1),
                     '\0');
    in.read(data.data(), static_cast<std::streamsize>(data.size()));
    data.resize(static_cast<size_t>(in.gcount()));
    // The read asks for one byte more than the file holds, so reaching the end and setting the
    // fail bit is the normal outcome and only bad() means an error. A file of 1000 bytes gets a
    // buffer of 1001, gcount gives 1000 and the string is cut to that.
    if (in.bad())
        return Finish(nullptr, name, "cannot be read");
    // An empty cache folder turns caching off. Data past the limit also goes this way, to be
    // refused by the size check there before anything is hashed or looked up.
    if (cacheFolder.empty() || data.size() > kMaxDocumentBytes)
        return LoadAnimatorController(data, name);

    const std::filesystem::path entry = cacheFolder / "graphs" / (name + ".bin");
    // The entry's path comes from the file name alone, so the id has to tell contents apart: it
    // carries the format version and a hash of the bytes just read, and an edited JSON gets
    // another id.
    const CacheEntryId id{"AGRF", kAnimatorBinaryVersion, CacheHash(data.data(), data.size())};
    {
        ScopedPhase cached("binary graph read");
        CacheReadResult hit = ReadCacheEntry(entry, id, kMaxDocumentBytes * 4);
        if (hit.hit()) {
            std::string why;
            // A payload can be read well and still be refused by the decoder. Control then falls
            // through to the JSON, as it does for a miss, so a bad cache entry alone does not make
            // the load fail.
            if (auto controller = DecodeAnimatorGraph(hit.payload, &why))
                return Finish(controller, name, "");
            Log::Warn(Str(name, ": its cached binary form is refused (", why, "); reading the JSON"));
        } else if (hit.status != CacheRead::Missing) {
            Log::Info(Str(name, ": its cached binary form is ", CacheReadName(hit.status), "; reading the JSON"));
        }
    }
    AnimatorLoadResult r = LoadAnimatorController(data, name);
    // Only a graph that loaded is stored, so a broken document is parsed and reported again on
    // each start. The result does not depend on how the write went.
    if (r.ok())
        WriteCacheEntry(entry, id, EncodeAnimatorGraph(*r.controller));
    return r;
}

}  // namespace pl
