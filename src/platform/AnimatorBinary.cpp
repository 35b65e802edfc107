/*
 * Turns an animator graph into a flat byte stream and back. The stream has no field names or tags,
 * so EncodeAnimatorGraph and Decoder::Run must visit the same fields in the same order and widths;
 * a change to one needs the same change in the other. While decoding, a bad value marks the reader
 * as failed, loops stop early on that mark, and the outcome is judged after the last field. Only
 * then are states, transitions and drivers handed to the controller, which is finished and checked
 * before it is returned.
 */
#include "platform/AnimatorBinary.h"

#include <cmath>

#include "platform/AnimatorZeroTimeCheck.h"
#include "platform/ByteStream.h"

namespace pl {

namespace {

// Far above the loader's own limits; they only bound what a damaged file can ask for.
constexpr uint32_t kMaxItems = 1u << 20;
// The default limit in both directions for floats read through Decoder::F.
constexpr float kMaxMagnitude = 1.0e7f;

void PutVector(ByteWriter& w, Vector3 v) {
    w.Put(v.x);
    w.Put(v.y);
    w.Put(v.z);
}
Vector3 GetVector(ByteReader& r) {
    Vector3 v;
    v.x = r.Get<float>();
    v.y = r.Get<float>();
    v.z = r.Get<float>();
    return v;
}

// Serves both a state's own list and the any-state list. Decoder::Transitions is its mirror.
void PutTransitions(ByteWriter& w, const std::vector<AnimatorTransition>& list) {
    w.Put(static_cast<uint32_t>(list.size()));
    for (const auto& t : list) {
        w.Put<int32_t>(t.destination);
        w.Put(static_cast<uint32_t>(t.conditions.size()));
        for (const auto& c : t.conditions) {
            w.Put<int32_t>(c.parameter);
            w.Put<uint8_t>(static_cast<uint8_t>(c.mode));
            w.Put(c.threshold);
            w.Put<int32_t>(c.intThreshold);
        }
        w.Put<uint8_t>(t.hasExitTime);
        w.Put(t.exitTime);
        w.Put(t.duration);
        w.Put(t.offset);
        w.Put<uint8_t>(t.canTransitionToSelf);
    }
}

class Decoder {
public:
    explicit Decoder(std::span<const uint8_t> bytes) : r(bytes) {}

    std::shared_ptr<AnimatorController> Run(std::string& error);

private:
    // Accepts -1 only where a field may be empty. With a size of 0 no index passes. Callers ignore
    // the result and rely on the failure mark.
    bool Index(int32_t v, size_t size, bool allowNone) {
        if ((allowNone && v == -1) || (v >= 0 && static_cast<size_t>(v) < size))
            return true;
        r.Fail();
        return false;
    }
    // Every number the loader takes lies within these; nothing a damaged file
    // holds may hand the Animator an infinite time or speed.
    float F(float lo = -kMaxMagnitude, float hi = kMaxMagnitude) {
        const float v = r.Get<float>();
        // The finite test is needed besides the range, because NaN compares false with both
        // limits. The bad value is still returned; the mark is what rejects the graph.
        if (!std::isfinite(v) || v < lo || v > hi)
            r.Fail();
        return v;
    }
    // The argument is the number of bytes one item is taken to need at least, with strings and
    // nested lists counted as their 4-byte length. A failed count becomes 0, so the resize or loop
    // that uses it does nothing.
    uint32_t Items(size_t minBytesEach) {
        const uint32_t n = r.Count(minBytesEach);
        if (n > kMaxItems)
            r.Fail();
        return r.failed() ? 0 : n;
    }
    void Transitions(std::vector<AnimatorTransition>& out, size_t stateCount, size_t parameterCount);

    ByteReader r;
};

// Takes the state count as a number because the states are not in the controller yet, and a
// transition may point to a state further on in the stream.
void Decoder::Transitions(std::vector<AnimatorTransition>& out, size_t stateCount, size_t parameterCount) {
    // The smallest transition takes 22 bytes: destination 4, condition count 4, exit flag 1, three
    // floats 12 and self flag 1.
    const uint32_t n = Items(4 + 4 + 1 + 12 + 1);
    out.resize(n);
    for (auto& t : out) {
        t.destination = r.Get<int32_t>();
        Index(t.destination, stateCount, false);
        t.conditions.resize(Items(4 + 1 + 4 + 4));
        for (auto& c : t.conditions) {
            c.parameter = r.Get<int32_t>();
            const uint8_t mode = r.Get<uint8_t>();
            // Checked against the last enumerator before the cast, so that the switch in Animator
            // meets only modes it knows.
            if (mode > static_cast<uint8_t>(AnimatorConditionMode::NotEqual))
                r.Fail();
            c.mode = static_cast<AnimatorConditionMode>(mode);
            c.threshold = F();
            c.intThreshold = r.Get<int32_t>();
            Index(c.parameter, parameterCount, false);
        }
        t.hasExitTime = r.Bool();
        t.exitTime = F();
        // A negative duration is refused; zero is allowed and means an immediate change.
        t.duration = F(0.0f);
        t.offset = F();
        t.canTransitionToSelf = r.Bool();
        // Ends the walk at the first damaged entry instead of going through the rest of an already
        // resized list.
        if (r.failed())
            return;
    }
}

std::shared_ptr<AnimatorController> Decoder::Run(std::string& error) {
    auto c = std::make_shared<AnimatorController>();
    const uint32_t parameterCount = Items(4 + 1 + 4 + 4 + 1);
    for (uint32_t i = 0; i < parameterCount && !r.failed(); ++i) {
        AnimatorParameter p;
        p.name = r.String();
        const uint8_t type = r.Get<uint8_t>();
        if (type > static_cast<uint8_t>(AnimatorParameterType::Bool))
            r.Fail();
        p.type = static_cast<AnimatorParameterType>(type);
        p.defaultFloat = F();
        p.defaultInt = r.Get<int32_t>();
        p.defaultBool = r.Bool();
        // Parameters go into the controller as they are read, in stream order, since conditions,
        // blends and drivers refer to them by index.
        c->AddParameter(std::move(p));
    }

    const uint32_t clipCount = Items(4 + 4 + 1 + 4);
    for (uint32_t i = 0; i < clipCount && !r.failed(); ++i) {
        std::string name = r.String();
        const float length = F();
        const bool loop = r.Bool();
        // F() lets zero and negatives through, but a clip's length must be above 0.
        if (!(length > 0.0f))
            r.Fail();
        std::vector<AnimationClip::Track> tracks(Items(4 + 4 + 4));
        for (auto& t : tracks) {
            t.path = r.String();
            // A rotation key is five floats, 20 bytes; a position key below is four, 16 bytes.
            t.rotation.resize(Items(20));
            for (auto& k : t.rotation) {
                k.time = F(0.0f);
                k.value.x = F();
                k.value.y = F();
                k.value.z = F();
                k.value.w = F();
            }
            t.position.resize(Items(16));
            for (auto& k : t.position) {
                k.time = F(0.0f);
                k.value = GetVector(r);
            }
            if (r.failed())
                break;
        }
        c->AddClip(std::make_shared<AnimationClip>(std::move(name), length, loop, std::move(tracks)));
    }

    const uint32_t stateCount = Items(4 + 4 + 4 + 4 + 4 + 12 + 1 + 4);
    // Held in a local list until the whole stream has been read, so that a damaged one never
    // reaches AddState.
    std::vector<AnimatorState> states(stateCount);
    for (auto& s : states) {
        s.name = r.String();
        s.tag = r.String();
        s.clip = r.Get<int32_t>();
        // A state may have no clip, stored as -1, whereas each blend point below must name a real
        // one.
        Index(s.clip, clipCount, true);
        s.blendParameter = r.Get<int32_t>();
        Index(s.blendParameter, parameterCount, true);
        s.blend.resize(Items(8));
        for (auto& m : s.blend) {
            m.clip = r.Get<int32_t>();
            m.threshold = F();
            Index(m.clip, clipCount, false);
        }
        // Speed and playBlend must not be negative; a speed of 0 is valid and holds the state's
        // time still.
        s.speed = F(0.0f);
        s.loop = r.Bool();
        s.playBlend = F(0.0f);
        Transitions(s.transitions, stateCount, parameterCount);
        if (r.failed())
            break;
    }
    std::vector<AnimatorTransition> any;
    Transitions(any, stateCount, parameterCount);

    const int32_t defaultState = r.Get<int32_t>();
    Index(defaultState, stateCount, false);
    const uint32_t boneCount = Items(4);
    // Adding the paths in stored order keeps the bone indices that the drivers below refer to.
    for (uint32_t i = 0; i < boneCount && !r.failed(); ++i)
        c->AddBone(r.String());
    std::vector<AnimatorDriver> drivers(Items(4 + 4 + 1 + 12 + 8));
    for (auto& d : drivers) {
        d.bone = r.Get<int32_t>();
        d.parameter = r.Get<int32_t>();
        const uint8_t mode = r.Get<uint8_t>();
        if (mode > static_cast<uint8_t>(AnimatorDriverMode::Spin))
            r.Fail();
        d.mode = static_cast<AnimatorDriverMode>(mode);
        d.axis = GetVector(r);
        d.scale = F();
        d.offset = F();
        Index(d.bone, boneCount, false);
        Index(d.parameter, parameterCount, false);
    }
    // The one place where failures collected so far turn into an error; nothing read above may be
    // relied on before it.
    if (!r.done()) {
        error = "the binary graph is cut short or damaged";
        return nullptr;
    }
    if (stateCount == 0) {
        error = "the binary graph has no state";
        return nullptr;
    }
    // States come first, in stream order, because transitions and the default state refer to them
    // by index.
    for (auto& s : states)
        c->AddState(std::move(s));
    for (auto& t : any)
        c->AddAnyStateTransition(std::move(t));
    c->SetDefaultState(defaultState);
    for (const auto& d : drivers)
        c->AddDriver(d);
    c->Finish();
    // The stored list gave boneCount paths. Another count after Finish means that list and clips
    // disagree, so the graph is refused.
    if (c->bones().size() != boneCount) {
        error = "the binary graph's bone list does not match its clips";
        return nullptr;
    }
    // Needs the finished controller. A non-empty result is worded to complete the sentence begun
    // here.
    std::string cycle = FindZeroTimeCycle(*c);
    if (!cycle.empty()) {
        error = "the binary graph " + cycle;
        return nullptr;
    }
    return c;
}

}  // namespace

// Writes the graph's source data and leaves out state hashes and the track-to-bone tables. Each
// clip pointer must be non-null, as it is dereferenced without a test.
std::vector<uint8_t> EncodeAnimatorGraph(const AnimatorController& c) {
    ByteWriter w;
    w.Put(static_cast<uint32_t>(c.parameters().size()));
    for (const auto& p : c.parameters()) {
        w.PutString(p.name);
        w.Put<uint8_t>(static_cast<uint8_t>(p.type));
        w.Put(p.defaultFloat);
        w.Put<int32_t>(p.defaultInt);
        w.Put<uint8_t>(p.defaultBool);
    }
    w.Put(static_cast<uint32_t>(c.clips().size()));
    for (const auto& clip : c.clips()) {
        w.PutString(clip->name());
        w.Put(clip->length());
        w.Put<uint8_t>(clip->loop());
        w.Put(static_cast<uint32_t>(clip->tracks().size()));
        for (const auto& t : clip->tracks()) {
            w.PutString(t.path);
            w.Put(static_cast<uint32_t>(t.rotation.size()));
            for (const auto& k : t.rotation) {
                w.Put(k.time);
                w.Put(k.value.x);
                w.Put(k.value.y);
                w.Put(k.value.z);
                w.Put(k.value.w);
            }
            w.Put(static_cast<uint32_t>(t.position.size()));
            for (const auto& k : t.position) {
                w.Put(k.time);
                PutVector(w, k.value);
            }
        }
    }
    w.Put(static_cast<uint32_t>(c.states().size()));
    for (const auto& s : c.states()) {
        w.PutString(s.name);
        w.PutString(s.tag);
        // The explicit types fix the width in the stream, whatever the width of the field in
        // memory.
        w.Put<int32_t>(s.clip);
        w.Put<int32_t>(s.blendParameter);
        w.Put(static_cast<uint32_t>(s.blend.size()));
        for (const auto& m : s.blend) {
            w.Put<int32_t>(m.clip);
            w.Put(m.threshold);
        }
        w.Put(s.speed);
        w.Put<uint8_t>(s.loop);
        w.Put(s.playBlend);
        PutTransitions(w, s.transitions);
    }
    PutTransitions(w, c.anyStateTransitions());
    w.Put<int32_t>(c.defaultState());
    w.Put(static_cast<uint32_t>(c.bones().size()));
    for (const auto& b : c.bones())
        w.PutString(b);
    w.Put(static_cast<uint32_t>(c.drivers().size()));
    for (const auto& d : c.drivers()) {
        w.Put<int32_t>(d.bone);
        w.Put<int32_t>(d.parameter);
        w.Put<uint8_t>(static_cast<uint8_t>(d.mode));
        PutVector(w, d.axis);
        w.Put(d.scale);
        w.Put(d.offset);
    }
    // The writer is local, so its buffer can be moved out.
    return std::move(w.bytes());
}

// Returns null on failure. The error text is written only then, and only if the caller passed a
// string; on success that string is left as it was.
std::shared_ptr<AnimatorController> DecodeAnimatorGraph(std::span<const uint8_t> bytes, std::string* error) {
    std::string why;
    Decoder d(bytes);
    auto c = d.Run(why);
    if (!c && error)
        *error = why;
    return c;
}

}  // namespace pl
