#pragma once

#include "engine/component.h"

// Keeps the debug log quiet in scenes that carry no advert bridge.
class adempty : public engine::Component {
public:
    void start() override;
};
