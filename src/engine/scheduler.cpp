/*
 * Runs coroutines and delayed callbacks on behalf of components. start() resumes a routine through
 * advance(), which notes what the routine now waits for; each step() then asks ready() and
 * advances those that may go on, before it runs the calls that are due. Ended entries are only
 * marked dead and are erased after each loop in step(), so indexes hold while user code runs. That
 * code may grow both vectors, so no reference into them may be kept across a resume or a callback.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/time.h"

namespace engine {

using Kind = Routine::Wait::Kind;

Scheduler::~Scheduler() {
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
}

RoutineId Scheduler::start(Component& owner, Routine routine) {
    if (!routine.valid()) return 0;
    if (!owner.node().activeInHierarchy()) {
        log::warning("Routine couldn't be started because the node '", owner.node().name(), "' is inactive");
        return 0;
    }
    RoutineEntry e;
    e.id = nextId_++;
    e.owner.reset(&owner);
    e.handle = routine.release();
    routines_.push_back(std::move(e));
    const RoutineId id = routines_.back().id;
    // A started routine runs at once up to its first wait, as callers expect.
    advance(routines_.size() - 1);
    return id;
}

bool Scheduler::advance(std::size_t index) {
    const RoutineId id = routines_[index].id;
    Routine::Handle h = routines_[index].handle;
    // Resumes nest when a routine starts another, so the outer id is saved and put back. It must
    // be back before kill() below, which would otherwise only mark this routine and leave its
    // frame allocated.
    const RoutineId previous = runningId_;
    runningId_ = id;
    h.resume();
    runningId_ = previous;
    RoutineEntry* e = find(id);  // the vector may have grown while the routine ran
    if (!e) return false;
    if (e->dead || h.done()) {
        kill(*e);
        return false;
    }
    auto& wait = h.promise().wait;
    switch (wait.kind) {
        case Kind::Scaled: e->resumeAt = time_.time() + wait.until; break;
        case Kind::Realtime: e->resumeAt = time_.unscaledTime() + wait.until; break;
        case Kind::Child: {
            // Taking the address out of the promise hands the child frame on once: to the Routine
            // given to start(), or to destroy() when the owner is gone.
            void* address = std::exchange(h.promise().childAddress, nullptr);
            Component* owner = e->owner.get();
            e->waitingOn = 0;
            if (address && owner) {
                const RoutineId child = start(*owner, Routine(Routine::Handle::from_address(address)));
                // The child's start may have moved the vector, so e is stale here. An id of 0, or
                // a child that has already finished, lets the parent go on at its next check.
                if (RoutineEntry* again = find(id)) again->waitingOn = child;
            } else if (address) {
                Routine::Handle::from_address(address).destroy();
            }
            break;
        }
        default: break;
    }
    return true;
}

bool Scheduler::ready(const RoutineEntry& e) const {
    const auto& wait = e.handle.promise().wait;
    switch (wait.kind) {
        case Kind::None:
        case Kind::Frame: return true;
        case Kind::Scaled: return time_.time() >= e.resumeAt;
        case Kind::Realtime: return time_.unscaledTime() >= e.resumeAt;
        case Kind::Until: return !wait.condition || wait.condition();
        case Kind::While: return !wait.condition || !wait.condition();
        case Kind::Child: return e.waitingOn == 0 || !running(e.waitingOn);
    }
    return true;
}

void Scheduler::kill(RoutineEntry& e) {
    if (e.id == runningId_) {
        e.dead = true;  // destroyed once it yields; a frame cannot be freed while it runs
        return;
    }
    if (e.handle) e.handle.destroy();
    e.handle = nullptr;
    e.dead = true;
}

// Unlike the const overload, this also finds a routine that was stopped while it ran and still has
// its frame, which advance() needs to free it. To running(), such a routine has already ended.
Scheduler::RoutineEntry* Scheduler::find(RoutineId id) {
    for (auto& e : routines_)
        if (e.id == id && (!e.dead || e.handle)) return &e;
    return nullptr;
}
const Scheduler::RoutineEntry* Scheduler::find(RoutineId id) const {
    for (const auto& e : routines_)
        if (e.id == id && !e.dead) return &e;
    return nullptr;
}

void Scheduler::stop(RoutineId id) {
    if (RoutineEntry* e = find(id)) kill(*e);
}

void Scheduler::stopAll(const Component& owner) {
    for (auto& e : routines_)
        if (!e.dead && e.owner.get() == &owner) kill(e);
}

bool Scheduler::running(RoutineId id) const { return find(id) != nullptr; }

std::size_t Scheduler::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.dead; }));
}

void Scheduler::invoke(Component* owner, std::string name, std::function<void()> fn, double delay, double repeatRate) {
    Call c;
    c.hasOwner = owner != nullptr;
    c.owner.reset(owner);
    c.name = std::move(name);
    c.fn = std::move(fn);
    // A negative delay counts as 0, so the call is due at once but still waits for step() to run
    // it.
    c.due = time_.time() + std::max(0.0, delay);
    c.repeatRate = std::max(0.0, repeatRate);
    calls_.push_back(std::move(c));
}

void Scheduler::cancel(const Component& owner, std::string_view name) {
    for (auto& c : calls_)
        if (c.hasOwner && c.owner.get() == &owner && c.name == name) c.dead = true;
}

void Scheduler::cancelAll(const Component& owner) {
    for (auto& c : calls_)
        if (c.hasOwner && c.owner.get() == &owner) c.dead = true;
}

bool Scheduler::invoking(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return !c.dead && c.hasOwner && c.owner.get() == &owner && c.name == name;
    });
}

void Scheduler::step() {
    // Routines started during this step already ran to their first wait; they are not
    // stepped again until the next frame.
    const std::size_t routineCountNow = routines_.size();
    for (std::size_t i = 0; i < routineCountNow; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.dead) continue;
        Component* owner = e.owner.get();
        if (!owner || !owner->node().activeInHierarchy()) {
            // An inactive node ends the routine for good; activating the node again does not
            // resume it.
            kill(e);
            continue;
        }
        if (ready(e)) advance(i);
    }
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.handle; });

    const double now = time_.time();
    const std::size_t callCountNow = calls_.size();
    for (std::size_t i = 0; i < callCountNow; ++i) {
        if (calls_[i].dead || calls_[i].due > now) continue;
        // hasOwner tells a call whose component is gone, which is dropped, from one that never had
        // an owner. Calls, unlike routines, still run while the node is inactive.
        if (calls_[i].hasOwner && !calls_[i].owner) {
            calls_[i].dead = true;
            continue;
        }
        // A single call is already dead when it runs, so invoking() returns false inside it. A
        // repeat counts from the planned time, not from now: due 1.0 at rate 0.5, run at 1.2, is
        // next due at 1.5.
        if (calls_[i].repeatRate > 0.0)
            calls_[i].due += calls_[i].repeatRate;
        else
            calls_[i].dead = true;
        auto fn = calls_[i].fn;  // the call may add calls and move the vector
        fn();
    }
    std::erase_if(calls_, [](const Call& c) { return c.dead; });
}

}  // namespace engine
