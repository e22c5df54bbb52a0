/*
 * Keeps the list of touching pointers and the frame's event list in step: a press adds to both,
 * and a release removes the pointer and records an event. Positions reach the mouse position only
 * for the mouse's id.
 */
#include "engine/input/pointer_input.h"

#include <algorithm>

namespace engine {

void PointerInput::setScreenSize(int width, int height) { screenSize_ = {std::max(width, 1), std::max(height, 1)}; }

void PointerInput::down(int id, glm::vec2 position) {
    // A second down without an up (a lost event) restarts the touch rather than doubling it.
    if (find(id)) up(id, position);
    pointers_.push_back({id, position, position});
    events_.push_back({id, position, PointerPhase::Down});
    if (id == kMouse) mousePosition_ = position;
}

void PointerInput::move(int id, glm::vec2 position) {
    if (id == kMouse) mousePosition_ = position;
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    // Moving to the same position records no event, so the UI sees real movement only.
    if (it == pointers_.end() || it->position == position) return;
    it->position = position;
    events_.push_back({id, position, PointerPhase::Move});
}

void PointerInput::up(int id, glm::vec2 position) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    if (it == pointers_.end()) return;
    pointers_.erase(it);
    events_.push_back({id, position, PointerPhase::Up});
    if (id == kMouse) mousePosition_ = position;
}

// up() takes its arguments by value, so erasing the front entry cannot disturb them.
void PointerInput::releaseAll() {
    while (!pointers_.empty()) up(pointers_.front().id, pointers_.front().position);
}

const Pointer* PointerInput::find(int id) const {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    // Points into the vector, so use it before the next down or up.
    return it == pointers_.end() ? nullptr : &*it;
}

}  // namespace engine
