#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a routine waits for before it is resumed. Routines are stepped once per frame, after
// the frame callbacks, so every wait ends on a frame boundary.
struct WaitForSeconds {
    float seconds;  // scaled time: a paused game holds the routine
};
struct WaitForSecondsRealtime {
    float seconds;  // unscaled time
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};
struct NextFrame {};
inline NextFrame nextFrame() { return {}; }

// A resumable routine, written as a C++20 coroutine returning Routine:
//   Routine countdown() { co_await WaitForSeconds{1}; ...; co_await nextFrame(); }
// Start it with Component::startRoutine. A routine may co_await another Routine, which then
// runs under the same owner and resumes the caller once it has finished.
class Routine {
public:
    struct Wait {
        enum class Kind { None, Frame, Scaled, Realtime, Until, While, Child } kind = Kind::None;
        double until = 0.0;
        std::function<bool()> condition;
    };

    struct promise_type {
        Wait wait;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame) { wait = {Wait::Kind::Frame, 0, {}}; return {}; }
        std::suspend_always await_transform(WaitForSeconds w) { wait = {Wait::Kind::Scaled, w.seconds, {}}; return {}; }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            wait = {Wait::Kind::Realtime, w.seconds, {}};
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) { wait = {Wait::Kind::Until, 0, std::move(w.condition)}; return {}; }
        std::suspend_always await_transform(WaitWhile w) { wait = {Wait::Kind::While, 0, std::move(w.condition)}; return {}; }
        // The runner picks up the child, starts it and waits for it to finish.
        std::suspend_always await_transform(Routine child) {
            wait = {Wait::Kind::Child, 0, {}};
            childAddress = child.release().address();
            return {};
        }
        void* childAddress = nullptr;  // a started-but-not-yet-adopted child routine
    };

    using Handle = std::coroutine_handle<promise_type>;

    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return handle_ != nullptr; }
    Handle release() { return std::exchange(handle_, nullptr); }

private:
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = nullptr;
    }
    Handle handle_ = nullptr;
};

// Identifies a started routine so it can be stopped; 0 means none.
using RoutineId = unsigned long;

}  // namespace engine
