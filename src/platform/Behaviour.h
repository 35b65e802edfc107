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

    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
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
    bool m_started = false;
    bool m_destroyNotified = false;
    std::vector<Sequence> m_sequences;
    friend class World;
};

}  // namespace pl
