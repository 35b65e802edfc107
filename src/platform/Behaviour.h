#pragma once
// Behaviours are the game's scripts. The engine calls them, on one thread:
//   Start      once, in the frame after the behaviour was created (or the first
//              frame it is enabled on an active object), before its first Update;
//   Update     every frame while enabled on an active object, in creation order;
//   LateUpdate after every Update and after the timed sequences (cameras);
//   OnGUI      once per frame in the GUI pass, after rendering;
//   OnTriggerEnter/Exit  after the physics step that saw the contact begin/end;
//   OnDestroy  when its object (or the behaviour itself) is really destroyed,
//              at the end of the frame of the Destroy call or at a scene change.
// Any of them may create, find and destroy objects; destruction is deferred to
// the end of the frame, so everything found stays usable until then.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Sequence.h"

namespace pl {

class Collider;

class Behaviour : public Component {
public:
    Behaviour() = default;
    // A copy gets the fields, not the running sequences or the started state.
    Behaviour(const Behaviour& o) : Component(o), enabled(o.enabled) {}
    ~Behaviour() override;

    bool enabled = true;

    // The base Update, LateUpdate and OnGUI do nothing but note that this
    // behaviour has none of its own, so the frame's passes stop calling it
    // (most behaviours have one or two of the three).
    virtual void Start() {}
    virtual void Update() { m_lacks |= kLacksUpdate; }
    virtual void LateUpdate() { m_lacks |= kLacksLateUpdate; }
    virtual void OnGUI() { m_lacks |= kLacksGui; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnDestroy() {}

    // Behaviours that return true are written to the state dump with their Reflect() fields.
    virtual bool RegistersForDump() const { return false; }

    bool isActiveAndEnabled() const;
    bool started() const { return m_started; }

    // Starts a timed sequence owned by this behaviour; it runs at once up to its first wait.
    void StartSequence(Sequence sequence);
    void StopAllSequences();
    int runningSequences() const;
    // Called by the world once per frame.
    void TickSequences();

private:
    enum : uint8_t { kLacksUpdate = 1, kLacksLateUpdate = 2, kLacksGui = 4 };
    uint8_t m_lacks = 0;
    bool m_started = false;
    bool m_destroyNotified = false;
    std::vector<Sequence> m_sequences;
    friend class World;
};

}  // namespace pl
