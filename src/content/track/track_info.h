#pragma once

#include <string>

#include "content/track/track_data.h"
#include "engine/component.h"

namespace content {

// On a built track's root: what the renderer and the screens need to know about the track as a
// whole (its name for the loading screen, its sky and fog colours).
class TrackInfo : public engine::Component {
public:
    std::string id;
    std::string name;
    TrackLook look;
    float length = 0.0f;  // metres of centre line
    bool closed = false;
};

}  // namespace content
