#include "platform/Behaviour.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/World.h"

namespace pl {

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
    return enabled && !pendingDestroy() && gameObject().activeInHierarchy();
}

void Behaviour::StartSequence(Sequence sequence) {
    if (!sequence) return;
    sequence.Begin(world());
    if (!sequence.done()) m_sequences.push_back(std::move(sequence));
}

void Behaviour::StopAllSequences() { m_sequences.clear(); }

int Behaviour::runningSequences() const {
    return static_cast<int>(std::count_if(m_sequences.begin(), m_sequences.end(),
                                          [](const Sequence& s) { return !s.done(); }));
}

void Behaviour::TickSequences() {
    // A sequence may start another on the same behaviour while it runs, which
    // can grow the list: tick by index over the ones that existed before.
    const size_t count = m_sequences.size();
    for (size_t i = 0; i < count && i < m_sequences.size(); ++i) {
        m_sequences[i].Tick();
    }
    std::erase_if(m_sequences, [](const Sequence& s) { return s.done(); });
}

}  // namespace pl
