#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added. Listeners may add or remove
// listeners while it runs; the change applies from the next call.
class UiAction {
public:
    using Id = int;

    Id add(std::function<void()> listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void remove(Id id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() { listeners_.clear(); }
    std::size_t size() const { return listeners_.size(); }

    void invoke() const {
        const auto copy = listeners_;
        for (const Entry& e : copy)
            if (e.fn) e.fn();
    }

private:
    struct Entry {
        Id id;
        std::function<void()> fn;
    };
    std::vector<Entry> listeners_;
    Id lastId_ = 0;
};

}  // namespace engine
