#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "ai/node_speed_info.h"
#include "content/loaders/load_result.h"

// A street track as authored in data/tracks/<id>.json (format: docs/tracks.md). Everything
// here is plain data, checked when loaded; the builder (track_builder.h) turns it into nodes.
// Distances along the track ("at", "from", "to") are metres along the centre line from its
// first control point; lateral offsets are metres, positive to the right of the riding
// direction of a forward race.
namespace content {

// One control point of the centre line. The spline passes through every point.
struct ControlPoint {
    glm::vec3 position{0.0f};  // metres, world (x right, y up, z forward)
    float width = 12.0f;       // metres of tarmac, kerb to kerb; typically 9 .. 16
};

enum class Side { Left, Right, Both };

// A jump: the road rises, runs flat on top and falls back, so it can be ridden both ways.
struct RampDef {
    float at = 0.0f;       // metres along the centre line where the rise starts
    float length = 14.0f;  // metres of rise; typically 10 .. 20
    float top = 3.0f;      // metres of flat top
    float down = 14.0f;    // metres of fall back to the road
    float height = 1.8f;   // metres above the road at the top; typically 1 .. 3
};

// Buildings beside the road between two distances, spaced and sized at random from a
// generator seeded by the track (the same track always gets the same street).
// What one track may hold. Memory and load time grow with the line's length and the scenery
// placed along it, so data past these is refused with one line instead of taking minutes and
// gigabytes (a control point at 1e9 m once made a sample per metre of a billion).
struct TrackLimits {
    float reach = 20000.0f;     // |x| and |z| of a control point, metres
    float height = 2000.0f;     // |y| of a control point, metres
    std::size_t points = 2000;  // control points
    double lineLength = 40000.0;  // metres along the control points
    double props = 1500.0;        // props all rows would place
    double buildings = 1500.0;    // buildings all rows would place at their narrowest
    std::size_t obstacles = 500;
    std::size_t ramps = 200;
    std::size_t tunnels = 20;
};
inline constexpr TrackLimits kTrackLimits{};

struct BuildingRule {
    Side side = Side::Both;
    float from = 0.0f;              // metres along the line
    float to = -1.0f;               // metres; < 0: to the end of the line
    glm::vec2 gap{4.0f, 12.0f};     // metres between neighbours, min .. max
    glm::vec2 width{10.0f, 24.0f};  // metres along the road
    glm::vec2 depth{10.0f, 20.0f};  // metres away from the road
    glm::vec2 height{8.0f, 40.0f};  // metres
    float setback = 2.0f;           // metres from the barrier line to the facade
};

enum class PropKind { Lamp, Tree, Bollard, Sign };

// Small static scenery in a row: street lights, trees, bollards, signs.
struct PropRule {
    PropKind kind = PropKind::Lamp;
    Side side = Side::Both;
    float from = 0.0f;
    float to = -1.0f;
    float spacing = 40.0f;  // metres between props of one side
    float offset = 0.6f;    // metres beyond the shoulder's outer edge (negative: on the shoulder)
};

enum class ObstacleKind { Crate, Barrel, Cone, Bin };

// A loose object standing on or beside the road; it stays put until the player rides into
// it, then it is knocked over and removed later.
struct ObstacleDef {
    ObstacleKind kind = ObstacleKind::Crate;
    float at = 0.0f;       // metres along the line
    float offset = 0.0f;   // metres from the centre line, positive right
    glm::vec3 size{0.8f};  // metres (x across, y up, z along)
    float mass = 15.0f;    // kilograms
};

// Walls or rails on the road's outer edge (beyond the shoulder) so riders stay on the track.
struct BarrierSpan {
    Side side = Side::Both;
    float from = 0.0f;
    float to = -1.0f;
};

struct BarrierRules {
    float height = 1.2f;     // metres
    float thickness = 0.6f;  // metres
    // Bends tighter than this radius get a barrier on both sides, `bendMargin` metres before
    // and after; 0 switches the automatic rule off.
    float bendRadius = 120.0f;
    float bendMargin = 25.0f;
    std::vector<BarrierSpan> spans;  // authored stretches, on top of the automatic ones
};

// A covered stretch of road: walls beside it up to a roof, lamps under the roof lit at every
// time of day. Riders pass through as on the open road; no ramp may stand in or near it.
struct TunnelDef {
    float from = 0.0f;         // metres along the line where the tunnel starts
    float to = 0.0f;           // metres where it ends; above `from`
    float height = 8.0f;       // metres from the road to the roof's underside; 7 .. 15
    float lampSpacing = 16.0f;  // metres between lamps along the tunnel, the two sides staggered
};

// An authored speed node: replaces whatever the builder would put on that node.
struct SpeedNodeDef {
    int node = 0;  // path index
    typeOfSpeed operation = Increase;
    float breakTime = 0.0f;  // seconds, for brake orders
};

// How the builder places speed nodes from the bends of the line.
struct SpeedNodeRules {
    bool automatic = true;
    // What the opponents do, tuned against headless races rather than a bike's best: about
    // the grip they hold with the throttle open, a top speed the slowest of them reaches,
    // and orders that end a touch early rather than leave a rider crawling into the bend.
    float grip = 14.0f;          // m/s^2 of sideways acceleration a rider holds in a bend
    float topSpeed = 58.0f;      // m/s reached on a long straight
    float acceleration = 4.5f;   // m/s^2 gained on a straight, on average
    float braking = 11.0f;       // m/s^2 lost under full brake
    float minStraight = 160.0f;  // metres of straight that earn a boost at its start
    std::vector<SpeedNodeDef> nodes;
};

// Colours (r g b, 0..1) the renderer uses for the track.
struct TrackLook {
    glm::vec3 road{0.22f, 0.22f, 0.24f};
    glm::vec3 marking{0.92f, 0.90f, 0.80f};
    glm::vec3 kerb{0.80f, 0.12f, 0.10f};
    glm::vec3 kerbAlt{0.95f, 0.95f, 0.95f};
    glm::vec3 shoulder{0.55f, 0.53f, 0.50f};
    glm::vec3 barrier{0.75f, 0.75f, 0.72f};
    glm::vec3 ground{0.30f, 0.42f, 0.25f};
    glm::vec3 ramp{0.85f, 0.55f, 0.10f};
    glm::vec3 sky{0.55f, 0.70f, 0.90f};
    glm::vec3 fog{0.70f, 0.75f, 0.82f};
    std::vector<glm::vec3> buildings{{0.62f, 0.58f, 0.52f}};  // palette, picked per building
};

// What the tarmac looks like; it rides the same either way.
enum class RoadSurface { Asphalt, Cobbles };

struct TrackData {
    std::string id;                        // file stem: "downtown" for data/tracks/downtown.json
    std::string file;                      // the file it came from, for messages
    std::string name;                      // shown to players
    bool closed = false;                   // the line returns to its first point
    std::uint64_t seed = 1;                // scenery generator seed
    float nodeSpacing = 6.0f;              // metres between path nodes; 3 .. 12
    float sampleSpacing = 2.0f;            // metres between mesh rings along the line
    float shoulderWidth = 2.5f;            // metres each side beyond the kerb
    std::string shoulderSurface = "dirt";  // tag of the shoulder colliders
    float kerbWidth = 0.5f;                // metres, ridden like the road
    RoadSurface roadSurface = RoadSurface::Asphalt;
    std::vector<ControlPoint> points;
    // The opponents' racing lines, as fractions of the half road width (-1 left edge,
    // +1 right edge). Node i of each lies beside node i of the centred reference path.
    std::array<float, 3> racingLines{-0.55f, 0.3f, 0.65f};
    std::vector<RampDef> ramps;
    std::vector<BuildingRule> buildings;
    std::vector<PropRule> props;
    std::vector<ObstacleDef> obstacles;
    BarrierRules barriers;
    std::vector<TunnelDef> tunnels;  // in order along the line
    std::vector<int> checkpoints;  // path indices a checkpoint level uses unless it names its own
    SpeedNodeRules speedNodes;
    TrackLook look;
};

// Reads and checks one track file, its geometry too (it lays out). Errors are one line:
//   data/tracks/harbour.json: track "harbour": field "points[3].width": -2 must be above 0
LoadResult<TrackData> loadTrack(const std::string& path);
// The same from JSON already read; `file` and `id` only go into the data and the messages.
LoadResult<TrackData> parseTrack(const nlohmann::ordered_json& json, const std::string& file, const std::string& id);
// Every data/tracks/*.json below dataDir, sorted by id; the first bad file stops the load.
LoadResult<std::vector<TrackData>> loadTracks(const std::string& dataDir);
// The same with the fields checked but not the geometry: for a loader that lays out each track
// itself when it is first needed (RaceContent).
LoadResult<std::vector<TrackData>> readTracks(const std::string& dataDir);

// Names used in the files.
const char* sideName(Side side);
const char* propKindName(PropKind kind);
const char* obstacleKindName(ObstacleKind kind);
const char* roadSurfaceName(RoadSurface surface);
const char* speedOperationName(typeOfSpeed operation);
std::optional<typeOfSpeed> speedOperationFromName(const std::string& name);

}  // namespace content
