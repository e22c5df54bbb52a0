#pragma once

#include <vector>

#include "content/track/mesh_data.h"
#include "content/track/track_layout.h"

namespace content {

// A prop: what is drawn and the part a rider can hit.
struct PropPlacement {
    PropKind kind = PropKind::Lamp;
    std::vector<OrientedBox> parts;  // drawn
    std::vector<OrientedBox> glow;   // drawn lit from within (a street light's lamp)
    OrientedBox collider;            // the pole, trunk or post
    bool lit = false;                // a street light: `lightAt` is where its light shines from
    glm::vec3 lightAt{0.0f};         // world metres, just under the lamp
};

// Everything that stands beside the road, in world metres.
struct Scenery {
    std::vector<OrientedBox> buildings;  // drawn and solid
    std::vector<PropPlacement> props;
    std::vector<OrientedBox> barriers;  // segments along the shoulders' outer edges, end walls of an open line
};

// Barriers from the track's spans and bend rule, and walls across both ends of an open line.
std::vector<OrientedBox> placeBarriers(const TrackLayout& layout);
// Buildings and props from the track's rules, drawn from a generator seeded by the track's
// seed (never the game's generator), so a track always looks the same. Anything that would
// stand on the road, on a shoulder or in another building is left out.
Scenery placeScenery(const TrackLayout& layout);

}  // namespace content
