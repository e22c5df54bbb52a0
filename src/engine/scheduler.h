#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Component;
class Time;

// Resumable routines and delayed calls. Both are stepped once per frame, after the frame
// callbacks, and both belong to a component: they end when it is destroyed, and routines
// also end when its node is deactivated.
class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}
    ~Scheduler();

    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    bool running(RoutineId id) const;
    std::size_t routineCount() const;

    // owner may be null for calls of the world itself (delayed destruction).
    void invoke(Component* owner, std::string name, std::function<void()> fn, double delay, double repeatRate);
    void cancel(const Component& owner, std::string_view name);
    void cancelAll(const Component& owner);
    bool invoking(const Component& owner, std::string_view name) const;

    void step();

private:
    struct RoutineEntry {
        RoutineId id = 0;
        Weak<Component> owner;
        Routine::Handle handle;
        double resumeAt = 0.0;
        RoutineId waitingOn = 0;  // child routine
        bool dead = false;
    };
    struct Call {
        bool hasOwner = false;
        Weak<Component> owner;
        std::string name;
        std::function<void()> fn;
        double due = 0.0;
        double repeatRate = 0.0;  // seconds; 0 = once
        bool dead = false;
    };

    // Runs the routine until its next wait; returns false when it has finished.
    bool advance(std::size_t index);
    bool ready(const RoutineEntry& e) const;
    RoutineEntry* find(RoutineId id);
    const RoutineEntry* find(RoutineId id) const;
    void kill(RoutineEntry& e);

    const Time& time_;
    std::vector<RoutineEntry> routines_;
    std::vector<Call> calls_;
    RoutineId nextId_ = 1;
    RoutineId runningId_ = 0;
};

}  // namespace engine
