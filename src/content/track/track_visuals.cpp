#include "content/track/track_visuals.h"

#include <algorithm>
#include <memory>
#include <string>

#include <glm/common.hpp>

#include "engine/node.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"

namespace content {
namespace {

constexpr float kFogStart = 70.0f;  // metres
constexpr float kFogEnd = 420.0f;

float luma(const glm::vec3& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

engine::Material flat(float specular = 0.1f) {
    engine::Material m;
    m.specular = specular;
    m.castShadows = false;  // surfaces that lie on the ground shade nothing
    return m;
}

// Nothing reads or edits a track's drawn meshes once they are drawn: the GPU copy is the
// only one a window run keeps (a headless run never uploads, so its meshes keep theirs).
engine::MeshPtr sceneryMesh(const MeshData& data) {
    auto mesh = std::make_shared<engine::Mesh>(data.toRenderMesh());
    mesh->dropArraysOnceUploaded();
    return mesh;
}

}  // namespace

TrackMaterials trackMaterials(const TrackData& track, TimeOfDay time) {
    TrackMaterials m;
    m.road = flat(0.08f);
    m.road.pattern = engine::ProceduralTexture::Asphalt;  // uvs in metres: a grain of about 12 cm
    if (track.roadSurface == RoadSurface::Cobbles) {
        // Setts of about 30 cm, every other one a shade darker, worn to a dull sheen.
        m.road.pattern = engine::ProceduralTexture::Checker;
        m.road.patternColor = {0.78f, 0.76f, 0.74f, 1.0f};
        m.road.patternScale = glm::vec2(1.0f / 0.3f);
        m.road.specular = 0.14f;
    }
    m.markings = flat(0.12f);
    m.kerbs = flat(0.15f);
    m.shoulders = flat(0.05f);
    if (track.shoulderSurface == "sidewalk") {
        // Paving slabs of 1.5 m, every other one a shade darker.
        m.shoulders.pattern = engine::ProceduralTexture::Checker;
        m.shoulders.patternColor = {0.86f, 0.86f, 0.86f, 1.0f};
        m.shoulders.patternScale = glm::vec2(1.0f / 1.5f);
    } else {
        // Grass and dirt: a coarse mottle.
        m.shoulders.pattern = engine::ProceduralTexture::Asphalt;
        m.shoulders.patternScale = glm::vec2(track.shoulderSurface == "grass" ? 0.3f : 0.5f);
    }
    m.embankments = flat(0.02f);
    m.ground = flat(0.0f);
    m.ground.pattern = engine::ProceduralTexture::Asphalt;
    m.ground.patternScale = glm::vec2(0.06f);  // blotches of a couple of metres, seen from afar
    m.ramps = flat(0.2f);
    m.ramps.pattern = engine::ProceduralTexture::KerbStripes;  // 1 m bands across the ramp
    m.ramps.patternColor = {0.3f, 0.3f, 0.3f, 1.0f};
    m.ramps.castShadows = true;
    m.barriers.specular = 0.2f;
    m.buildings.specular = 0.1f;
    m.buildings.pattern = engine::ProceduralTexture::BuildingWindows;
    // Panes that catch the daylight: the sky's colour, warmed a little.
    m.buildings.patternColor = glm::vec4(glm::mix(track.look.sky, glm::vec3(1.0f, 0.92f, 0.75f), 0.35f), 1.0f);
    // After sunset the lit windows burn warm and glow by themselves (the pattern's own light).
    if (time == TimeOfDay::Dusk) m.buildings.patternColor = {1.0f, 0.8f, 0.5f, 1.0f};
    if (time == TimeOfDay::Night) m.buildings.patternColor = {1.0f, 0.78f, 0.42f, 1.0f};
    m.props.specular = 0.25f;
    m.lamps.unlit = true;
    m.lamps.castShadows = false;
    m.obstacles.specular = 0.25f;
    m.gates.specular = 0.3f;
    m.tunnels.specular = 0.3f;  // glazed tiles
    m.earth.specular = 0.02f;
    m.earth.pattern = engine::ProceduralTexture::Asphalt;
    m.earth.patternScale = glm::vec2(0.3f);
    if (time != TimeOfDay::Day) m.cells.size = 40.0f;  // a lamp every 30 to 50 m
    return m;
}

TrackLook lookAt(const TrackLook& day, TimeOfDay time) {
    TrackLook look = day;
    if (time == TimeOfDay::Dusk) {
        // The track's own sky tinted towards a sunset: rose above, orange at the horizon.
        look.sky = glm::mix(day.sky, glm::vec3(0.42f, 0.3f, 0.42f), 0.8f);
        look.fog = glm::mix(day.fog, glm::vec3(0.78f, 0.5f, 0.36f), 0.75f);
    } else if (time == TimeOfDay::Night) {
        look.sky = glm::mix(day.sky, glm::vec3(0.02f, 0.03f, 0.08f), 0.95f);
        look.fog = glm::mix(day.fog, glm::vec3(0.05f, 0.06f, 0.1f), 0.93f);
    }
    return look;
}

engine::EnvironmentSettings environmentFor(const TrackLook& look, TimeOfDay time) {
    engine::EnvironmentSettings e;
    e.skyTop = glm::mix(look.sky, glm::vec3(0.16f, 0.33f, 0.72f), 0.55f);
    if (time != TimeOfDay::Day) e.skyTop = look.sky * glm::vec3(0.7f, 0.7f, 0.9f);
    e.skyHorizon = look.fog;  // where the fogged street meets the sky
    e.skyBottom = look.ground * 0.8f;
    // A street in the shade of its buildings is still lit by the whole sky.
    e.ambientSky = look.sky * 0.72f;
    e.ambientGround = look.ground * 0.5f + glm::vec3(0.05f);
    e.ambientIntensity = 1.0f;
    e.fogMode = engine::FogMode::Linear;
    e.fogColor = look.fog;
    e.fogStart = kFogStart;
    e.fogEnd = kFogEnd;
    if (time == TimeOfDay::Night) {
        // Sky and moon alone leave the street a dim blue: the lamps, the windows and the
        // headlights do the rest, and the fog closes in so the lamps string out into it.
        e.ambientSky = glm::vec3(0.1f, 0.12f, 0.2f);
        e.ambientGround = look.ground * 0.12f + glm::vec3(0.03f);
        e.fogStart = 35.0f;
        e.fogEnd = 330.0f;
    } else if (time == TimeOfDay::Dusk) {
        e.ambientSky = look.sky * 0.8f;
        e.ambientGround = look.ground * 0.3f + glm::vec3(0.04f);
        e.fogStart = 55.0f;
    }
    return e;
}

float streetLightIntensity(const TrackLook& look) {
    // Off by day (every shipped sky); on from dusk, brighter the darker the sky.
    return std::clamp((0.6f - luma(look.sky)) * 10.0f, 0.0f, 5.0f);
}

float visibleDistance(const TrackLook& /*look*/) { return kFogEnd + 20.0f; }

// Ground-plan cells of a long mesh (150 m by day, finer where lamps stand close): a few hundred triangles of
// road each, so the view of a street keeps a handful of them and the rest is left out.
void addTrackRenderers(engine::World& world, engine::Node& node, const MeshData& mesh,
                       const engine::Material& material, const CellPlan& cells) {
    if (mesh.empty()) return;
    glm::vec2 lo(mesh.positions.front().x, mesh.positions.front().z), hi = lo;
    for (const glm::vec3& p : mesh.positions) {
        lo = glm::min(lo, glm::vec2(p.x, p.z));
        hi = glm::max(hi, glm::vec2(p.x, p.z));
    }
    const glm::vec2 span = hi - lo;
    const bool meetsFine = std::any_of(cells.fineAreas.begin(), cells.fineAreas.end(), [&](const glm::vec4& a) {
        return lo.x <= a.z && lo.y <= a.w && hi.x >= a.x && hi.y >= a.y;
    });
    if (std::max(span.x, span.y) <= 2.0f * (meetsFine ? cells.fineSize : cells.size)) {
        node.addComponent<engine::MeshRenderer>(sceneryMesh(mesh), material);
        return;
    }
    const std::vector<MeshData> parts = mesh.splitIntoCells(cells.size, cells.fineAreas, cells.fineSize);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        engine::Node* part = world.createNode("Part_" + std::to_string(i), &node);
        part->addComponent<engine::MeshRenderer>(sceneryMesh(parts[i]), material);
    }
}

engine::Node* buildTrackEnvironment(engine::World& world, engine::Node* parent, const TrackData& track,
                                    TimeOfDay time) {
    engine::Node* node = world.createNode("Environment", parent);
    auto* env = node->addComponent<engine::Environment>();
    static_cast<engine::EnvironmentSettings&>(*env) = environmentFor(lookAt(track.look, time), time);

    engine::Node* sunNode = world.createNode("Sun", node);
    // Afternoon sun, from a side of the sky that the track's seed picks.
    const float yaw = static_cast<float>((track.seed * 137u + 40u) % 360u);
    auto* sun = sunNode->addComponent<engine::Light>(engine::LightType::Directional);
    if (time == TimeOfDay::Night) {
        sunNode->setEulerAngles({60.0f, yaw + 120.0f, 0.0f});
        sun->color = {0.55f, 0.65f, 1.0f};
        sun->intensity = 0.12f;
        sun->castShadows = false;  // a moon this faint draws no shadow worth its pass
    } else if (time == TimeOfDay::Dusk) {
        sunNode->setEulerAngles({12.0f, yaw, 0.0f});
        sun->color = {1.0f, 0.62f, 0.36f};
        sun->intensity = 0.6f;
        sun->castShadows = true;
    } else {
        sunNode->setEulerAngles({48.0f, yaw, 0.0f});
        sun->color = {1.0f, 0.96f, 0.88f};
        sun->intensity = 0.8f;
        sun->castShadows = true;
    }
    return node;
}

void addStreetLight(engine::World& world, engine::Node& lamp, const glm::vec3& worldPosition, float intensity) {
    if (intensity <= 0.0f) return;
    engine::Node* node = world.createNode("Light", &lamp);
    node->setPosition(worldPosition);
    node->setEulerAngles({90.0f, 0.0f, 0.0f});  // +z down
    auto* light = node->addComponent<engine::Light>(engine::LightType::Point);
    light->color = {1.0f, 0.86f, 0.62f};
    light->intensity = intensity;
    light->range = 20.0f;
}

void addTunnelLight(engine::World& world, engine::Node& lamp, const glm::vec3& worldPosition) {
    engine::Node* node = world.createNode("Light", &lamp);
    node->setPosition(worldPosition);
    node->setEulerAngles({90.0f, 0.0f, 0.0f});  // +z down
    auto* light = node->addComponent<engine::Light>(engine::LightType::Point);
    light->color = {1.0f, 0.9f, 0.72f};
    light->intensity = 7.0f;
    light->range = 16.0f;
}

}  // namespace content
