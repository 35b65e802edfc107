/*
 * Runs a one-layer state machine for each Animator and turns its state into bone transforms.
 * Evaluate is the hub: it binds the bones on first use, advances the current slot and, during a
 * blend, the next one, lets a transition complete or start, and ends in ComputeAndWritePose. That
 * step samples clips over the rest pose, mixes them, keeps the result for a later fade, adds the
 * drivers and writes what changed. Parameter setters and Play alter values and slots; the bones
 * follow at the next evaluation. The controller is shared and read-only, so the vectors here
 * follow its parameter, driver and bone indices.
 */
#include "platform/Animator.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace pl {

namespace {
constexpr size_t kMaxWarnings = 64;  // one line per bad name, but never an unbounded list

// Compares components exactly. A quaternion and its negation count as different although they turn
// a bone the same way; the price is one redundant write.
bool SameRotation(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
bool SamePosition(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
}  // namespace

// Compares hashes, not text. One hash is enough for both spellings because the state carries the
// hash of its short name and of its full path.
bool AnimatorStateInfo::IsName(std::string_view nameOrPath) const {
    const int h = AnimatorHash(nameOrPath);
    return h == fullPathHash || h == shortNameHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const {
    return AnimatorHash(tag) == tagHash;
}

// Leaves out the bone references, which point below the source object, and the fade, last output
// and warnings. The rest pose is copied on purpose: the copied object may already stand in an
// animated pose, and capturing that in Bind would make it the new rest.
Animator::Animator(const Animator& o)
    : Behaviour(o),
      speed(o.speed),
      m_controller(o.m_controller),
      m_values(o.m_values),
      m_current(o.m_current),
      m_next(o.m_next),
      m_inTransition(o.m_inTransition),
      m_transitionElapsed(o.m_transitionElapsed),
      m_transitionDuration(o.m_transitionDuration),
      m_spin(o.m_spin),
      m_rest(o.m_rest),
      m_restCaptured(o.m_restCaptured) {}

Animator::~Animator() = default;

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Must come before the controller is replaced, since the restore asks the old controller which
    // channels of each bone it animates.
    if (m_bound)
        RestoreRestPose();
    m_controller = std::move(controller);
    m_bones.clear();
    m_rest.clear();
    m_bound = false;
    // Makes the next Bind capture the rest pose again, by the new controller's bone list.
    m_restCaptured = false;
    m_hasOutput = false;
    ResetToDefaults();
}

// Rebuilds m_values and m_spin so that they run parallel to the controller's parameters and
// drivers; other methods index them on that basis. Without a controller, or with one that has no
// states, the current state stays -1.
void Animator::ResetToDefaults() {
    m_values.clear();
    m_spin.clear();
    m_current = Slot{};
    m_next = Slot{};
    m_inTransition = false;
    m_fadeDuration = 0.0f;
    if (!m_controller)
        return;
    for (const auto& p : m_controller->parameters()) {
        Value v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        m_values.push_back(v);
    }
    m_spin.assign(m_controller->drivers().size(), 0.0f);
    if (!m_controller->states().empty())
        m_current.state = m_controller->defaultState();
}

// ---------------------------------------------------------------- parameters

void Animator::WarnOnce(const std::string& key, const std::string& line) const {
    for (const auto& w : m_warned)
        if (w == key)
            return;
    // Once 64 keys are stored, further new messages are dropped altogether. Logging them without
    // storing the key would repeat them on every call.
    if (m_warned.size() >= kMaxWarnings)
        return;
    m_warned.push_back(key);
    Log::Warn(line);
}

// Returns an index valid for both parameters() and m_values, or -1 after a warning. The warning
// key holds the name but not the call, so SetFloat and GetFloat on the same missing name share one
// line. The prefixes keep a missing name apart from one of the wrong type.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type, const char* call) const {
    if (!m_controller) {
        WarnOnce("<no graph>", Str("Animator: ", call, "(\"", name, "\") on an Animator without a graph"));
        return -1;
    }
    int i = m_controller->FindParameter(name);
    if (i < 0) {
        WarnOnce(Str("p:", name), Str("Animator: ", call, ": the graph has no parameter \"", name, "\""));
        return -1;
    }
    if (m_controller->parameters()[static_cast<size_t>(i)].type != type) {
        WarnOnce(Str("t:", name), Str("Animator: ", call, ": parameter \"", name, "\" is of another type"));
        return -1;
    }
    return i;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat");
    if (i >= 0)
        m_values[static_cast<size_t>(i)].f = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    int i = ParameterIndex(name, AnimatorParameterType::Int, "SetInteger");
    if (i >= 0)
        m_values[static_cast<size_t>(i)].i = value;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool");
    if (i >= 0)
        m_values[static_cast<size_t>(i)].b = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
    return i >= 0 ? m_values[static_cast<size_t>(i)].f : 0.0f;
}

int Animator::GetInteger(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Int, "GetInteger");
    return i >= 0 ? m_values[static_cast<size_t>(i)].i : 0;
}

bool Animator::GetBool(std::string_view name) const {
    int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
    return i >= 0 ? m_values[static_cast<size_t>(i)].b : false;
}

// ---------------------------------------------------------------- playing

void Animator::Play(std::string_view state, float normalizedTime) {
    // A failed lookup leaves the state machine as it was, including a running transition.
    if (!m_controller) {
        WarnOnce("<no graph>", Str("Animator: Play(\"", state, "\") on an Animator without a graph"));
        return;
    }
    int s = m_controller->FindState(state);
    if (s < 0) {
        WarnOnce(Str("s:", state), Str("Animator: Play: the graph has no state \"", state, "\""));
        return;
    }
    JumpTo(s, normalizedTime);
}

// Without a graph this overload returns silently, unlike the one that takes a name.
void Animator::Play(int stateHash, float normalizedTime) {
    if (!m_controller)
        return;
    int s = m_controller->FindStateByHash(stateHash);
    if (s < 0) {
        WarnOnce(Str("h:", stateHash), Str("Animator: Play: the graph has no state with hash ", stateHash));
        return;
    }
    JumpTo(s, normalizedTime);
}

// Expects a valid state index, which both Play overloads check first. It leaves m_next alone,
// because that slot is read only while m_inTransition is set.
void Animator::JumpTo(int state, float normalizedTime) {
    if (!std::isfinite(normalizedTime))
        normalizedTime = 0.0f;
    const AnimatorState& st = m_controller->states()[static_cast<size_t>(state)];
    m_current.state = state;
    m_current.time = normalizedTime;
    // Equal times mean that the exit test sees no distance covered by the jump itself.
    m_current.previous = normalizedTime;
    m_inTransition = false;
    // Cleared before the test below, so that a jump to a state without playBlend also ends a fade
    // still running from an earlier jump.
    m_fadeDuration = 0.0f;
    // The fade starts from the last blended pose, taken before the drivers; they are applied
    // afresh to the faded pose, so their turn is not counted twice. If a fade was running,
    // m_output holds its mixed pose and the new fade continues from there. Before the first
    // evaluation there is nothing to fade from.
    if (st.playBlend > 0.0f && m_hasOutput) {
        m_fadeFrom = m_output;
        m_fadeElapsed = 0.0f;
        m_fadeDuration = st.playBlend;
    }
}

AnimatorStateInfo Animator::Info(const Slot& slot) const {
    AnimatorStateInfo info;
    if (!m_controller || slot.state < 0)
        return info;
    const AnimatorState& s = m_controller->states()[static_cast<size_t>(slot.state)];
    info.fullPathHash = s.fullPathHash;
    info.shortNameHash = s.nameHash;
    info.tagHash = s.tagHash;
    info.normalizedTime = slot.time;
    // In a blended state the length follows the blend parameter's present value, so it can change
    // between queries without a change of state.
    info.length = StateLength(slot.state);
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    return layer == 0 ? Info(m_current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return layer == 0 && m_inTransition ? Info(m_next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
    return layer == 0 && m_inTransition;
}

// ---------------------------------------------------------------- state machine

float Animator::BlendValue(const AnimatorState& state) const {
    // A state without a blend parameter has index -1 and gets 0.
    if (state.blendParameter < 0 || static_cast<size_t>(state.blendParameter) >= m_values.size())
        return 0.0f;
    const auto& p = m_controller->parameters()[static_cast<size_t>(state.blendParameter)];
    const Value& v = m_values[static_cast<size_t>(state.blendParameter)];
    return p.type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
}

float Animator::StateLength(int state) const {
    const AnimatorState& s = m_controller->states()[static_cast<size_t>(state)];
    return m_controller->StateLength(state, BlendValue(s));
}

// Turns seconds into passes: a step of 0.5 s at state speed 2 in a 4 s state adds 0.5 × 2 / 4 =
// 0.25. The length is looked up on each step because a blend parameter may have changed it.
void Animator::AdvanceSlot(Slot& slot, float step) const {
    slot.previous = slot.time;
    if (slot.state < 0)
        return;
    const AnimatorState& s = m_controller->states()[static_cast<size_t>(slot.state)];
    float length = StateLength(slot.state);
    // Written as a negated test so that NaN is caught as well as zero; either would spoil the
    // division.
    if (!(length > 0.0f))
        length = 1.0f;
    slot.time += step * s.speed / length;
    // Keep the count of passes from growing without bound in a state held for
    // hours; whole passes are dropped only far beyond any exit time.
    if (s.loop && slot.time > 1.0e6f) {
        // Keeps the phase: 1000000.25 becomes 0.25. The previous time is reset with it, so that
        // both belong to the same count of passes.
        slot.time = std::fmod(slot.time, 1.0f);
        slot.previous = slot.time;
    }
}

// All conditions must hold, so an empty list passes and the exit time alone decides. An index
// outside the values fails the whole transition.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        if (c.parameter < 0 || static_cast<size_t>(c.parameter) >= m_values.size())
            return false;
        const Value& v = m_values[static_cast<size_t>(c.parameter)];
        const auto type = m_controller->parameters()[static_cast<size_t>(c.parameter)].type;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = v.b;
                break;
            case AnimatorConditionMode::IfNot:
                ok = !v.b;
                break;
            case AnimatorConditionMode::Greater:
                // The comparison is strict and follows the parameter's type: an Int of 3 is not
                // greater than a threshold of 3.
                ok = type == AnimatorParameterType::Int ? v.i > c.intThreshold : v.f > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = type == AnimatorParameterType::Int ? v.i < c.intThreshold : v.f < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v.i == c.intThreshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v.i != c.intThreshold;
                break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// Measures the current state, also for any-state transitions.
bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
    if (!t.hasExitTime)
        return true;
    const AnimatorState& s = m_controller->states()[static_cast<size_t>(m_current.state)];
    const float e = t.exitTime;
    const float now = m_current.time;
    // Here the exit time is compared with the total count of passes, so 2.5 waits for the middle
    // of the third pass.
    if (!s.loop || e >= 1.0f)
        return now >= e;
    // Looks at the position within the pass. With e = 0.9, a step from 0.85 to 1.05 leaves the
    // fraction at 0.05 and fails here, but the floors below go from -1 (of -0.05) to 0 (of 0.15)
    // and so report the crossing.
    if (now - std::floor(now) >= e)
        return true;
    // The step went past the exit point and the end of a pass at once.
    return std::floor(m_current.previous - e) < std::floor(now - e);
}

void Animator::StartTransition(const AnimatorTransition& t) {
    m_next.state = t.destination;
    m_next.time = t.offset;
    m_next.previous = t.offset;
    // Nothing to blend, and a zero duration must not become a divisor later. The destination
    // starts at its offset and first advances in the next step.
    if (t.duration <= 0.0f) {
        m_current = m_next;
        m_inTransition = false;
        return;
    }
    m_inTransition = true;
    m_transitionElapsed = 0.0f;
    m_transitionDuration = t.duration;
}

bool Animator::TryStartTransition() {
    if (m_current.state < 0)
        return false;
    for (const auto& t : m_controller->anyStateTransitions()) {
        // Without this skip, an any-state transition whose conditions stay true would restart its
        // own destination again and again.
        if (!t.canTransitionToSelf && t.destination == m_current.state)
            continue;
        if (ConditionsHold(t) && ExitTimeReached(t)) {
            StartTransition(t);
            return true;
        }
    }
    // Returning straight after the start matters: a transition of zero duration has already
    // changed m_current, while this loop still walks the old state's list.
    for (const auto& t : m_controller->states()[static_cast<size_t>(m_current.state)].transitions) {
        if (ConditionsHold(t) && ExitTimeReached(t)) {
            StartTransition(t);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- evaluation

void Animator::Evaluate(float dt) {
    // Stamped before the early return, so an Animator without a graph also counts as done for this
    // frame.
    m_lastEvaluatedFrame = world().time().frameCount();
    if (!m_controller || m_controller->states().empty())
        return;
    if (!m_bound)
        Bind();
    float step = dt * speed;
    // Catches negative, NaN and infinite steps alike, so slot times and the blend's elapsed time
    // never run backwards or lose their value.
    if (!(step > 0.0f) || !std::isfinite(step))
        step = 0.0f;
    if (step > 0.0f) {
        AdvanceSlot(m_current, step);
        if (m_inTransition) {
            AdvanceSlot(m_next, step);
            m_transitionElapsed += step;
            if (m_transitionElapsed >= m_transitionDuration) {
                // The destination has been advancing during the blend, so it takes over with its
                // own time and does not jump.
                m_current = m_next;
                m_inTransition = false;
            }
        }
        // Also runs in the step that completed a blend, so the new current state can leave at
        // once. A blend that starts here has elapsed 0, and this step's pose is still wholly the
        // source's.
        if (!m_inTransition)
            TryStartTransition();
    }
    ComputeAndWritePose(step);
}

void Animator::EvaluateOncePerFrame() {
    const int frame = world().time().frameCount();
    if (frame == m_lastEvaluatedFrame)
        return;
    Evaluate(world().time().deltaTime());
}

void Animator::EvaluateAll(World& world) {
    // By index over the count at the start: an animator added meanwhile waits for the next frame.
    const auto& animators = world.animators();
    const size_t count = animators.size();
    // Checks the live size too, since the list may shrink while it is being walked.
    for (size_t i = 0; i < count && i < animators.size(); ++i) {
        Animator* a = animators[i];
        const GameObject& o = a->gameObject();
        if (o.isTemplate() || o.pendingDestroy() || a->pendingDestroy() || !a->enabled || !o.activeInHierarchy())
            continue;
        a->EvaluateOncePerFrame();
    }
}

void Animator::LateUpdate() {
    EvaluateOncePerFrame();
}

void Animator::Reflect(FieldVisitor& v) {
    v.Field("speed", speed);
}

// ---------------------------------------------------------------- bones and poses

void Animator::Bind() {
    const auto& paths = m_controller->bones();
    // Keeps a slot for each path, found or not, so that indices still match the controller's.
    // Missing bones stay null and are skipped when poses are written.
    m_bones.assign(paths.size(), Ref<Transform>{});
    int missing = 0;
    const std::string* firstMissing = nullptr;
    for (size_t i = 0; i < paths.size(); ++i) {
        Transform* t = transform().Find(paths[i]);
        m_bones[i] = t;
        if (!t) {
            if (!firstMissing)
                firstMissing = &paths[i];
            ++missing;
        }
    }
    // Captured once per controller. A later Rebind finds the bones in an animated pose, which must
    // not replace the rest.
    if (!m_restCaptured || m_rest.size() != paths.size()) {
        m_rest.assign(paths.size(), BonePose{});
        for (size_t i = 0; i < paths.size(); ++i)
            if (Transform* t = m_bones[i].get())
                m_rest[i] = {t->localRotation(), t->localPosition()};
        m_restCaptured = true;
    }
    if (missing > 0)
        WarnOnce("<bones>", Str("Animator on \"", gameObject().name, "\": ", missing, " of ", paths.size(),
                                " animated bones not found, the first \"", *firstMissing, "\""));
    // Set even if bones are missing; they are not searched for again until Rebind or a new
    // controller.
    m_bound = true;
}

void Animator::Rebind() {
    if (m_controller)
        Bind();
}

// Touches just the channels the controller animates, so a bone position that no clip drives keeps
// what other code gave it.
void Animator::RestoreRestPose() {
    for (size_t i = 0; i < m_bones.size() && i < m_rest.size(); ++i) {
        Transform* t = m_bones[i].get();
        if (!t || !m_controller)
            continue;
        if (m_controller->boneHasRotation(static_cast<int>(i)))
            t->SetLocalRotation(m_rest[i].rotation);
        if (m_controller->boneHasPosition(static_cast<int>(i)))
            t->SetLocalPosition(m_rest[i].position);
    }
}

// Writes over the pose it is given: each bone's present value is the fallback, so a track with no
// position keys leaves the position alone. The pose must already have an entry for each bone of
// the controller.
void Animator::SampleClip(int clip, float seconds, bool loop, Pose& pose) const {
    if (clip < 0)
        return;
    const auto& c = m_controller->clips()[static_cast<size_t>(clip)];
    if (!c)
        return;
    const auto& bones = m_controller->trackBones(clip);
    const auto& tracks = c->tracks();
    for (size_t t = 0; t < tracks.size(); ++t) {
        BonePose& p = pose[static_cast<size_t>(bones[t])];
        p.rotation = AnimationClip::SampleRotation(tracks[t], seconds, c->length(), loop, p.rotation);
        p.position = AnimationClip::SamplePosition(tracks[t], seconds, c->length(), loop, p.position);
    }
}

void Animator::SampleState(const Slot& slot, Pose& pose, Pose& scratch) const {
    // Starting from rest means that bones the clip has no track for return to rest instead of
    // keeping a value from the last frame.
    pose = m_rest;
    if (slot.state < 0)
        return;
    const AnimatorState& s = m_controller->states()[static_cast<size_t>(slot.state)];
    // Scales by each clip's own length, which keeps blended clips in phase: at time 0.25 a 1 s
    // clip is read at 0.25 s and a 2 s clip at 0.5 s.
    auto clipSeconds = [&](int clip) {
        float length = clip >= 0 && m_controller->clips()[static_cast<size_t>(clip)]
                           ? m_controller->clips()[static_cast<size_t>(clip)]->length()
                           : 1.0f;
        return slot.time * length;
    };
    if (s.blendParameter >= 0 && !s.blend.empty()) {
        AnimatorBlendPoint b = LocateBlend(s.blend, BlendValue(s));
        int first = s.blend[static_cast<size_t>(b.first)].clip;
        SampleClip(first, clipSeconds(first), s.loop, pose);
        if (b.weight > 0.0f && b.second != b.first) {
            int second = s.blend[static_cast<size_t>(b.second)].clip;
            // The second clip needs its own start from rest; otherwise bones it lacks would mix
            // with stale scratch data.
            scratch = m_rest;
            SampleClip(second, clipSeconds(second), s.loop, scratch);
            Mix(pose, scratch, b.weight);
        }
        return;
    }
    SampleClip(s.clip, clipSeconds(s.clip), s.loop, pose);
}

void Animator::Mix(Pose& into, const Pose& other, float weight) {
    if (weight <= 0.0f)
        return;
    for (size_t i = 0; i < into.size() && i < other.size(); ++i) {
        // A full weight copies outright, so the result is exactly the other pose.
        if (weight >= 1.0f) {
            into[i] = other[i];
            continue;
        }
        into[i].rotation = Quaternion::Slerp(into[i].rotation, other[i].rotation, weight);
        into[i].position = Vector3::LerpUnclamped(into[i].position, other[i].position, weight);
    }
}

void Animator::ComputeAndWritePose(float step) {
    SampleState(m_current, m_pose, m_scratch);
    if (m_inTransition) {
        SampleState(m_next, m_poseNext, m_scratch);
        float w = m_transitionDuration > 0.0f ? m_transitionElapsed / m_transitionDuration : 1.0f;
        Mix(m_pose, m_poseNext, w);
    }
    if (m_fadeDuration > 0.0f) {
        // The fade runs on scaled animation time, so it stands still while the step is 0. After
        // 0.1 s of a 0.4 s fade the live pose weighs 0.25.
        m_fadeElapsed += step;
        float w = m_fadeElapsed / m_fadeDuration;
        // Poses of different sizes cannot be matched bone by bone, so the fade is dropped.
        if (w >= 1.0f || m_fadeFrom.size() != m_pose.size()) {
            m_fadeDuration = 0.0f;
        } else {
            // The fade runs from the remembered pose towards the live one.
            m_poseNext = m_fadeFrom;
            Mix(m_poseNext, m_pose, w);
            m_pose.swap(m_poseNext);
        }
    }
    // Stored before the drivers, as JumpTo expects of a pose to fade from.
    m_output = m_pose;
    m_hasOutput = true;

    const auto& drivers = m_controller->drivers();
    for (size_t d = 0; d < drivers.size(); ++d) {
        const AnimatorDriver& drv = drivers[d];
        if (drv.bone < 0 || static_cast<size_t>(drv.bone) >= m_pose.size())
            continue;
        if (drv.parameter < 0 || static_cast<size_t>(drv.parameter) >= m_values.size())
            continue;
        const auto type = m_controller->parameters()[static_cast<size_t>(drv.parameter)].type;
        const Value& v = m_values[static_cast<size_t>(drv.parameter)];
        float value = type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
        if (!std::isfinite(value))
            value = 0.0f;
        float angle;
        if (drv.mode == AnimatorDriverMode::Spin) {
            float& spin = m_spin[d];
            // Accumulates over steps: at 350, scale 90, value 2 and a step of 0.1 s add 18, and
            // 368 wraps to 8. The wrap keeps the sum small enough to stay precise.
            spin = std::fmod(spin + drv.scale * value * step, 360.0f);
            // A non-finite sum would otherwise carry over into each later step.
            if (!std::isfinite(spin))
                spin = 0.0f;
            angle = spin;
        } else {
            // Keeps no memory: offset 10, scale 30 and value 0.5 give 25 whatever came before.
            angle = drv.offset + drv.scale * value;
        }
        BonePose& p = m_pose[static_cast<size_t>(drv.bone)];
        // Multiplies onto the rotation already there, so several drivers of one bone build on each
        // other in list order.
        p.rotation = p.rotation * Quaternion::AngleAxis(angle, drv.axis);
    }

    for (size_t i = 0; i < m_bones.size() && i < m_pose.size(); ++i) {
        Transform* t = m_bones[i].get();
        if (!t)
            continue;
        // Compares with the transform's present value, not the last one written, so a bone moved
        // by other code is put back while an unchanged one costs no write.
        if (m_controller->boneHasRotation(static_cast<int>(i)) &&
            !SameRotation(t->localRotation(), m_pose[i].rotation))
            t->SetLocalRotation(m_pose[i].rotation);
        if (m_controller->boneHasPosition(static_cast<int>(i)) &&
            !SamePosition(t->localPosition(), m_pose[i].position))
            t->SetLocalPosition(m_pose[i].position);
    }
}

}  // namespace pl
