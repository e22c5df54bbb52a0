#pragma once

#include <cstdint>
#include <vector>

#include "bike/bike_intent.h"

namespace replay {

// Rides a bike on recorded intents, one per step, in order; past the last one it asks for
// nothing.
class ReplayIntentFeed : public BikeIntentSource {
public:
    const std::vector<BikeIntent>* intents = nullptr;

    void writeIntent(const BikeControl&, BikeIntent& intent) override {
        intent = intents && next_ < intents->size() ? (*intents)[next_] : BikeIntent{};
        ++next_;
    }
    std::uint32_t stepsFed() const { return next_; }

private:
    std::uint32_t next_ = 0;
};

}  // namespace replay
