#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "content/loaders/time_of_day.h"
#include "content/track/mesh_data.h"
#include "content/track/track_data.h"
#include "engine/render/environment.h"
#include "engine/render/material.h"

namespace engine {
class Node;
class World;
}  // namespace engine

// How a built track looks: the materials of its surfaces and scenery, its sky, sun and fog,
// and its street lights, all from the track's `look` colours. Only the renderer reads any of
// it; colliders and paths never depend on it.
namespace content {

// How a long mesh is cut into drawn parts: square cells of the ground plan, `size` metres a
// side, and `fineSize` inside `fineAreas` (min x, min z, max x, max z). The renderer lights
// each part with its few nearest local lights, so where lamps stand close together (under lit
// street lamps, in a tunnel) the street is cut finer and every stretch gets the lamps beside it.
struct CellPlan {
    float size = 150.0f;
    std::vector<glm::vec4> fineAreas;
    float fineSize = 20.0f;
};

// One material per kind of surface. Vertex colours carry the look's colours, so most
// materials stay white and add a pattern or a sheen.
struct TrackMaterials {
    engine::Material road, markings, kerbs, shoulders, embankments, ground, ramps;
    engine::Material barriers, buildings, props, lamps, obstacles, gates;
    engine::Material tunnels, earth;  // a tunnel's walls, roof and portals; the earth over it
    CellPlan cells;  // of the street's long meshes: 40 m at dusk and night, 150 m by day
};
TrackMaterials trackMaterials(const TrackData& track, TimeOfDay time = TimeOfDay::Day);

// The track's look at a time of day: its own colours by day; at dusk a low warm sky, at
// night a dark blue one with a fog that swallows the street beyond the lamps.
TrackLook lookAt(const TrackLook& day, TimeOfDay time);

// Sky gradient, ambient light and fog for a look. The fog meets the sky at the horizon so
// the street fades out instead of ending.
engine::EnvironmentSettings environmentFor(const TrackLook& look, TimeOfDay time = TimeOfDay::Day);
// How bright the street lights burn: 0 (off) under a daylight sky, up to 5 under a night one.
float streetLightIntensity(const TrackLook& look);
// Metres beyond which the track cannot be seen through its fog; cameras clip there.
float visibleDistance(const TrackLook& look);

// Draws `mesh` at `node`: one MeshRenderer on the node when the mesh is small, otherwise
// child nodes "Part_<k>", each one cell of the ground plan, so what lies out of view is not
// drawn. The mesh is in the node's frame.
void addTrackRenderers(engine::World& world, engine::Node& node, const MeshData& mesh,
                       const engine::Material& material, const CellPlan& cells = {});

// "Environment" under `parent`: the Environment of the scene and a "Sun" child with the
// directional light, turned by the track's seed so tracks are lit from different sides.
// At dusk the sun stands low and orange; at night a faint moon casts no shadow.
engine::Node* buildTrackEnvironment(engine::World& world, engine::Node* parent, const TrackData& track,
                                    TimeOfDay time = TimeOfDay::Day);

// A street light's lamp: a point light under the lamp head, shining down on the road; none
// when the intensity is 0.
void addStreetLight(engine::World& world, engine::Node& lamp, const glm::vec3& worldPosition, float intensity);
// A tunnel lamp's light under the roof: on at every time of day, as the sky does not reach in.
void addTunnelLight(engine::World& world, engine::Node& lamp, const glm::vec3& worldPosition);

}  // namespace content
