/*
 * Holds entries sorted by creation serial, so lookups are binary searches. Removing a component
 * only empties its entry, which keeps the indices of running walks valid, and adding it again
 * refills that place. Holes are squeezed out later, once no walk is under way.
 */
#include "engine/component_list.h"

#include <algorithm>

#include "engine/component.h"

namespace engine {
namespace {
std::uint64_t lastSerial = 0;  // the game runs its worlds on one thread
}

std::uint64_t ComponentList::takeSerial() { return ++lastSerial; }
// One past the last serial given out: if that was 7, a walk starting now stops before serial 8,
// the next component created.
std::uint64_t ComponentList::serialLimit() { return lastSerial + 1; }

std::size_t ComponentList::find(std::uint64_t serial) const {
    return static_cast<std::size_t>(
        std::lower_bound(entries_.begin(), entries_.end(), serial,
                         [](const Entry& e, std::uint64_t s) { return e.serial < s; }) -
        entries_.begin());
}

void ComponentList::add(Component& component) {
    const std::uint64_t serial = component.serial_;
    const std::size_t at = find(serial);
    // Adding a present member changes nothing, so holes_ drops only when a hole is really filled.
    if (at < entries_.size() && entries_[at].serial == serial) {
        if (!entries_[at].component) {  // back into its old place
            entries_[at].component = &component;
            --holes_;
        }
        return;
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), Entry{serial, &component});
    // A walk past this place has visited what was there; keep it on the entry it stood on.
    for (Visit* v : visits_)
        if (at <= v->index) ++v->index;
}

void ComponentList::remove(Component& component) {
    const std::size_t at = find(component.serial_);
    // A component that is absent or already removed stops here, so no hole is counted twice.
    if (at >= entries_.size() || entries_[at].component != &component) return;
    entries_[at].component = nullptr;
    ++holes_;
    compactIfIdle();
}

bool ComponentList::contains(const Component& component) const {
    const std::size_t at = find(component.serial_);
    return at < entries_.size() && entries_[at].component == &component;
}

void ComponentList::compactIfIdle() {
    // Needs at least 32 holes making up a quarter of the entries: 32 of 128 compacts, 32 of 129
    // waits.
    if (!visits_.empty() || holes_ < 32 || holes_ * 4 < entries_.size()) return;
    std::erase_if(entries_, [](const Entry& e) { return e.component == nullptr; });
    holes_ = 0;
}

}  // namespace engine
