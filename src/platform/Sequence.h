#pragma once
// Timed sequences: C++20 coroutines that a behaviour starts and owns.
//
//   Sequence MenuToMap::Announce() {
//       co_await WaitForSeconds{1.5f};
//       ...
//       co_await NextFrame{};
//       co_await OtherSequence();   // runs the inner one to its end first
//   }
//   StartSequence(Announce());
//
// A started sequence runs at once up to its first wait. Waits are resumed
// once per frame, after the behaviours' Update and before LateUpdate.
// WaitForSeconds counts game time, so it stands still at time scale 0;
// NextFrame resumes on the next frame whatever the time scale. A sequence
// ends when it returns, when its owner stops it, or when its owner is
// destroyed (its frame and locals are freed then); disabling the owner does
// not stop it. An exception escaping a sequence is logged and ends it.
#include <coroutine>
#include <exception>
#include <memory>

namespace pl {

class SequenceClock {
public:
    virtual ~SequenceClock() = default;
    virtual double SequenceTime() const = 0;  // game time, monotonic across scenes
    virtual int FrameNumber() const = 0;
};

class Sequence {
public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Inner };
        Wait wait = Wait::None;
        double wakeTime = 0.0;
        int suspendFrame = -1;
        const SequenceClock* clock = nullptr;
        std::coroutine_handle<promise_type> inner;  // running sub-sequence, owned by this frame
        bool failed = false;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        ~promise_type();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : m_handle(h) {}
    Sequence(Sequence&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Runs up to the first wait.
    void Begin(const SequenceClock& clock);
    // Resumes if the current wait is over. Returns true while the sequence goes on.
    bool Tick();
    bool done() const { return !m_handle || m_handle.done(); }
    explicit operator bool() const { return static_cast<bool>(m_handle); }

    // Awaiting a sequence inside another runs it as a sub-sequence.
    bool await_ready() const noexcept { return done(); }
    bool await_suspend(Handle outer);
    void await_resume() const noexcept {}

private:
    Handle Release() {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }
    Handle m_handle{};
};

struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace pl
