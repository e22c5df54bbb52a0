#pragma once

#include <cstdint>

#include "engine/component.h"

// What a speed node orders, by the direction in which the level runs the path. The values are
// stored as these integers in the level data.
enum typeOfSpeed : int32_t {
    Increase = 0,       // forward: boost
    Decrease = 1,       // forward: brake
    ReverseInc = 2,     // reverse: boost
    ReverseDec = 3,     // reverse: brake
    DecReverseInc = 4,  // forward: brake, reverse: boost
    IncReverseDec = 5,  // forward: boost, reverse: brake
    BothInc = 6,        // boost both ways
    BothDec = 7,        // brake both ways
};

// The order a rider takes from a speed node.
enum class SpeedOrder { Nothing, Boost, Brake };

// Resolves an operation for a race direction. Any value outside the eight known ones (bad data
// cast into the enumeration) gives nothing.
constexpr SpeedOrder speedOrderFor(typeOfSpeed operation, bool reverseRace) {
    switch (static_cast<int32_t>(operation)) {
        case Increase:
            return reverseRace ? SpeedOrder::Nothing : SpeedOrder::Boost;
        case Decrease:
            return reverseRace ? SpeedOrder::Nothing : SpeedOrder::Brake;
        case ReverseInc:
            return reverseRace ? SpeedOrder::Boost : SpeedOrder::Nothing;
        case ReverseDec:
            return reverseRace ? SpeedOrder::Brake : SpeedOrder::Nothing;
        case DecReverseInc:
            return reverseRace ? SpeedOrder::Boost : SpeedOrder::Brake;
        case IncReverseDec:
            return reverseRace ? SpeedOrder::Brake : SpeedOrder::Boost;
        case BothInc:
            return SpeedOrder::Boost;
        case BothDec:
            return SpeedOrder::Brake;
        default:
            return SpeedOrder::Nothing;
    }
}

// Optional component on a path node: tells a rider reaching the node to hold full throttle or
// to brake for a while. A node without it gives no order.
class Node_Speed_Info : public engine::Component {
public:
    typeOfSpeed operation = Increase;
    float breakTime = 0.0f;  // seconds a brake order lasts; boosts ignore it; typically 0.5 .. 2

    SpeedOrder orderFor(bool reverseRace) const { return speedOrderFor(operation, reverseRace); }
};
