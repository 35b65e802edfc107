#include "platform/Sequence.h"

#include "platform/Log.h"

namespace pl {

namespace {

// Resumes `h` (or the innermost sub-sequence it waits on) if its wait is over.
// Returns true while `h` has not finished.
bool TickHandle(Sequence::Handle h) {
    if (!h || h.done()) return false;
    auto& p = h.promise();
    switch (p.wait) {
        case Sequence::promise_type::Wait::Inner:
            if (TickHandle(p.inner)) return true;
            // The sub-sequence ended: free it and carry on in the same frame, as a direct call would.
            p.inner.destroy();
            p.inner = {};
            break;
        case Sequence::promise_type::Wait::Seconds:
            if (p.clock->FrameNumber() <= p.suspendFrame) return true;
            if (p.clock->SequenceTime() < p.wakeTime) return true;
            break;
        case Sequence::promise_type::Wait::Frame:
            if (p.clock->FrameNumber() <= p.suspendFrame) return true;
            break;
        case Sequence::promise_type::Wait::None:
            break;
    }
    p.wait = Sequence::promise_type::Wait::None;
    h.resume();
    return !h.done();
}

}  // namespace

void Sequence::promise_type::unhandled_exception() {
    failed = true;
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(Str("timed sequence ended by an exception: ", e.what()));
    } catch (...) {
        Log::Error("timed sequence ended by an unknown exception");
    }
}

Sequence::promise_type::~promise_type() {
    if (inner) inner.destroy();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (m_handle) m_handle.destroy();
        m_handle = o.m_handle;
        o.m_handle = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (m_handle) m_handle.destroy();
}

void Sequence::Begin(const SequenceClock& clock) {
    if (!m_handle || m_handle.done()) return;
    m_handle.promise().clock = &clock;
    m_handle.resume();
}

bool Sequence::Tick() { return TickHandle(m_handle); }

bool Sequence::await_suspend(Handle outer) {
    auto& op = outer.promise();
    Handle inner = Release();
    inner.promise().clock = op.clock;
    // The sub-sequence starts at once, as it would if called directly.
    inner.resume();
    if (inner.done()) {
        inner.destroy();
        return false;  // it never waited: the outer one goes straight on
    }
    op.inner = inner;
    op.wait = promise_type::Wait::Inner;
    return true;
}

void WaitForSeconds::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::Wait::Seconds;
    p.wakeTime = p.clock->SequenceTime() + seconds;
    p.suspendFrame = p.clock->FrameNumber();
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Sequence::promise_type::Wait::Frame;
    p.suspendFrame = p.clock->FrameNumber();
}

}  // namespace pl
