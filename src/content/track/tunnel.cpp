#include "content/track/tunnel.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "content/track/road_mesh.h"
#include "engine/rotation.h"

namespace content {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kSegment = 4.0f;       // metres of tunnel per wall and roof box
constexpr float kRoofThickness = 0.6f;  // metres
constexpr float kCoverHeight = 3.0f;    // metres of earth over the roof
constexpr float kCoverOverhang = 8.0f;  // metres the earth reaches beyond each wall
constexpr float kSunk = 0.5f;           // metres below the road, so a slope never opens a gap

const glm::vec3 kConcrete{0.70f, 0.68f, 0.62f};
const glm::vec3 kPortalStone{0.62f, 0.58f, 0.52f};
const glm::vec3 kEarth{0.36f, 0.44f, 0.26f};
const glm::vec3 kLampGlass{1.0f, 0.93f, 0.78f};

glm::quat along(const glm::vec3& dir) { return engine::rotation::lookRotation(dir, kUp); }

void placeOne(const TrackLayout& layout, const TunnelDef& tunnel, TunnelScenery& out) {
    const TrackData& t = layout.data();
    const float thick = t.barriers.thickness;
    const float h = tunnel.height;
    const int steps = std::max(1, static_cast<int>(std::ceil((tunnel.to - tunnel.from) / kSegment)));
    const float step = (tunnel.to - tunnel.from) / static_cast<float>(steps);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (int k = 0; k < steps; ++k) {
        const float d0 = tunnel.from + step * static_cast<float>(k), d1 = d0 + step;
        const LineSample a = layout.at(d0), b = layout.at(d1);
        const float reach = std::max(reachAt(t, a.halfWidth), reachAt(t, b.halfWidth));
        const float shade = tunnelShade(layout, 0.5f * (d0 + d1));
        for (int side : {-1, 1}) {
            const float sf = static_cast<float>(side);
            const glm::vec3 pa = a.centre + a.right * (sf * (reachAt(t, a.halfWidth) + 0.5f * thick));
            const glm::vec3 pb = b.centre + b.right * (sf * (reachAt(t, b.halfWidth) + 0.5f * thick));
            const glm::vec3 dir = pb - pa;
            const float len = glm::length(dir);
            out.walls.push_back({0.5f * (pa + pb) + kUp * (0.5f * (h - kSunk)), along(dir / len),
                                 glm::vec3(thick, h + kSunk, len + 0.4f), kConcrete * shade});
            // The earth beside the walls reaches down to the ground and up to the cover.
            const float bank = reachAt(t, 0.5f * (a.halfWidth + b.halfWidth)) + thick + 0.5f * kCoverOverhang;
            const glm::vec3 c = 0.5f * (a.centre + b.centre) + 0.5f * (a.right + b.right) * (sf * bank);
            const float top = h + kRoofThickness + kCoverHeight;
            const float depth = 3.0f * kSunk + 6.0f;  // into the ground below the embankment
            out.cover.push_back({c + kUp * (0.5f * (top - depth)), along(dir / len),
                                 glm::vec3(kCoverOverhang, top + depth, len + 1.0f), kEarth});
        }
        const glm::vec3 dir = b.centre - a.centre;
        const float len = glm::length(dir);
        const glm::vec3 mid = 0.5f * (a.centre + b.centre);
        const float width = 2.0f * (reach + thick);
        // Boxes overlap by a metre so the outside of a bend shows no sky between them.
        out.roofs.push_back({mid + kUp * (h + 0.5f * kRoofThickness), along(dir / len),
                             glm::vec3(width, kRoofThickness, len + 1.0f), kConcrete * shade});
        out.cover.push_back({mid + kUp * (h + kRoofThickness + 0.5f * kCoverHeight), along(dir / len),
                             glm::vec3(width + 0.5f, kCoverHeight, len + 1.0f), kEarth});
        for (const LineSample* s : {&a, &b}) {
            const float r = reachAt(t, s->halfWidth) + thick + kCoverOverhang;
            for (float sf : {-1.0f, 1.0f}) {
                const glm::vec3 p = s->centre + s->right * (sf * r);
                lo = glm::min(lo, glm::vec2(p.x, p.z));
                hi = glm::max(hi, glm::vec2(p.x, p.z));
            }
        }
    }
    // A face of stone over each entrance, from the top of the opening to above the earth.
    for (float d : {tunnel.from, tunnel.to}) {
        const LineSample s = layout.at(d);
        const float outward = d == tunnel.from ? -1.0f : 1.0f;
        const float width = 2.0f * (reachAt(t, s.halfWidth) + thick + kCoverOverhang) + 1.0f;
        const float tall = kRoofThickness + kCoverHeight + 0.6f;
        out.portals.push_back({s.centre + s.forward * (outward * 0.6f) + kUp * (h + 0.5f * tall), along(s.forward),
                               glm::vec3(width, tall, 1.2f), kPortalStone});
    }
    // Lamps under the roof over each half of the road, the sides staggered by half a spacing.
    for (int side : {-1, 1}) {
        const float first = tunnel.from + (side > 0 ? 0.75f : 0.25f) * tunnel.lampSpacing;
        for (float d = first; d < tunnel.to - 2.0f; d += tunnel.lampSpacing) {
            const LineSample s = layout.at(d);
            const glm::vec3 base = s.centre + s.right * (static_cast<float>(side) * 0.45f * s.halfWidth);
            TunnelLamp lamp;
            lamp.glass = {base + kUp * (h - 0.1f), along(s.forward), glm::vec3(0.5f, 0.12f, 1.8f), kLampGlass};
            lamp.lightAt = base + kUp * (h - 0.6f);
            out.lamps.push_back(lamp);
        }
    }
    const glm::vec2 pad(20.0f);
    out.areas.emplace_back(lo.x - pad.x, lo.y - pad.y, hi.x + pad.x, hi.y + pad.y);
}

}  // namespace

TunnelScenery placeTunnels(const TrackLayout& layout) {
    TunnelScenery out;
    for (const TunnelDef& tunnel : layout.data().tunnels) placeOne(layout, tunnel, out);
    return out;
}

}  // namespace content
