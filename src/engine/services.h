#pragma once

#include <typeindex>
#include <unordered_map>

namespace engine {

// Outside services (store, game service, host bridge, ...) that the running game hands to
// its components. The engine only keys them by type; it knows nothing of what they are.
// The owner of a service outlives the world that lists it.
class Services {
public:
    template <class T>
    void set(T* service) {
        entries_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* get() const {
        auto it = entries_.find(std::type_index(typeid(T)));
        return it == entries_.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<std::type_index, void*> entries_;
};

}  // namespace engine
