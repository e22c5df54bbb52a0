#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The components taking part in one moment (or one system's pass), in creation order. A
// component enters when it is enabled and leaves when it is disabled or destroyed, so a
// frame visits only what has work instead of searching the scene.
//
// A visit (forEach) may enable and disable components on the way: one that leaves is not
// visited any more, one that enters is visited if it lies ahead of the visit and existed when
// the visit began, as a walk over every component in creation order would have done.
class ComponentList {
public:
    void add(Component& component);
    void remove(Component& component);
    bool contains(const Component& component) const;
    std::size_t size() const { return entries_.size() - holes_; }
    bool empty() const { return size() == 0; }

    // Creation serials, handed out as components are attached: later means greater.
    static std::uint64_t takeSerial();

    // f(Component&) for each member in creation order (see above for changes on the way).
    template <class F>
    void forEach(F&& f) {
        Visit visit{0, serialLimit()};
        visits_.push_back(&visit);
        for (; visit.index < entries_.size() && entries_[visit.index].serial < visit.limit; ++visit.index)
            if (Component* c = entries_[visit.index].component) f(*c);
        visits_.pop_back();
        compactIfIdle();
    }

    // The members as typed pointers, in creation order (a copy: safe to change the list while
    // walking it).
    template <class T>
    std::vector<T*> members() const {
        std::vector<T*> out;
        out.reserve(size());
        for (const Entry& e : entries_)
            if (e.component) out.push_back(static_cast<T*>(e.component));
        return out;
    }

private:
    struct Entry {
        std::uint64_t serial;  // creation order; a left member keeps its place as a hole
        Component* component;
    };
    struct Visit {
        std::size_t index;
        std::uint64_t limit;  // members created from here on were not there when it began
    };
    static std::uint64_t serialLimit();
    std::size_t find(std::uint64_t serial) const;  // first entry not before serial
    void compactIfIdle();

    std::vector<Entry> entries_;
    std::size_t holes_ = 0;
    std::vector<Visit*> visits_;  // the walks under way, innermost last
};

}  // namespace engine
