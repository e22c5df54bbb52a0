#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "content/track/mesh_data.h"
#include "content/track/track_layout.h"

namespace content {

// A tunnel lamp: the glass drawn lit from within and the point light under it.
struct TunnelLamp {
    OrientedBox glass;
    glm::vec3 lightAt{0.0f};  // world metres, just under the glass
};

// What the tunnels of a track are made of, in world metres. Walls and roof are solid; the
// portals' faces above the entrances are solid too, the earth over the roof is only drawn.
struct TunnelScenery {
    std::vector<OrientedBox> walls;    // along both sides, on the barrier line, up to the roof
    std::vector<OrientedBox> roofs;    // slabs across the whole width at the tunnel's height
    std::vector<OrientedBox> portals;  // a face over each entrance, wider than the tunnel
    std::vector<OrientedBox> cover;    // the earth heaped over the roof, beyond the walls
    std::vector<TunnelLamp> lamps;
    // Ground-plan boxes (min x, min z, max x, max z) around each tunnel: the lamps inside are
    // close together, so the street there is drawn in small parts (see TrackMaterials).
    std::vector<glm::vec4> areas;
};

TunnelScenery placeTunnels(const TrackLayout& layout);

}  // namespace content
