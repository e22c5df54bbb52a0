#include "content/track/road_mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace content {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kMarkingLift = 0.012f;   // metres; enough to win the depth test, too little to ride on
constexpr float kRampLift = 0.02f;       // metres: the ramp's foot lies just above the tarmac
constexpr float kInsideShade = 0.45f;    // of the daylight, deep inside a tunnel
constexpr float kRampSunkLead = 1.0f;    // metres the ramp's colliders run on under the road
constexpr float kRampSunkDepth = 0.05f;  // metres under the tarmac at the end of that lead
constexpr float kRampSlabDepth = 0.5f;   // metres each collider slab reaches down

glm::vec3 edge(const LineSample& s, float lateral, float lift = 0.0f) {
    return s.centre + s.right * lateral + kUp * lift;
}

}  // namespace

float tunnelShade(const TrackLayout& layout, float distance) {
    return 1.0f + (kInsideShade - 1.0f) * layout.tunnelDepth(distance);
}

float reachAt(const TrackData& track, float halfWidth) { return halfWidth + track.kerbWidth + track.shoulderWidth; }

RoadMeshes buildRoadMeshes(const TrackLayout& layout, bool visuals) {
    const TrackData& t = layout.data();
    const auto& samples = layout.samples();
    const bool closed = t.closed;
    RoadMeshes out;

    float minY = samples.front().centre.y;
    glm::vec2 lo(samples.front().centre.x, samples.front().centre.z), hi = lo;
    for (const LineSample& s : samples) {
        minY = std::min(minY, s.centre.y);
        lo = glm::min(lo, glm::vec2(s.centre.x, s.centre.z));
        hi = glm::max(hi, glm::vec2(s.centre.x, s.centre.z));
    }
    out.groundHeight = minY - 0.5f;

    // Tarmac and the edge lines: their offsets follow each sample's own width.
    {
        std::vector<std::vector<glm::vec3>> rows, leftLine, rightLine;
        std::vector<std::vector<glm::vec2>> uvs;  // metres across and along, for the asphalt grain
        std::vector<glm::vec3> roadColours, markingColours;
        for (const LineSample& s : samples) {
            const float shade = tunnelShade(layout, s.distance);
            roadColours.push_back(t.look.road * shade);
            markingColours.push_back(t.look.marking * shade);
            rows.push_back({edge(s, -s.halfWidth), edge(s, s.halfWidth)});
            uvs.push_back({{-s.halfWidth, s.distance}, {s.halfWidth, s.distance}});
            if (!visuals) continue;
            leftLine.push_back(
                {edge(s, -s.halfWidth + 0.35f, kMarkingLift), edge(s, -s.halfWidth + 0.5f, kMarkingLift)});
            rightLine.push_back(
                {edge(s, s.halfWidth - 0.5f, kMarkingLift), edge(s, s.halfWidth - 0.35f, kMarkingLift)});
        }
        out.road.addStrip(rows, roadColours, closed, &uvs);
        if (visuals) {
            out.markings.addStrip(leftLine, markingColours, closed);
            out.markings.addStrip(rightLine, markingColours, closed);
        }
    }
    // Centre dashes: 3 m on, 6 m off, left out where a ramp covers the road.
    for (float d = 0.0f; visuals && d + 3.0f <= layout.length(); d += 9.0f) {
        if (layout.rampHeight(d) > 0.0f || layout.rampHeight(d + 3.0f) > 0.0f) continue;
        const LineSample a = layout.at(d), b = layout.at(d + 3.0f);
        out.markings.addQuad(edge(a, -0.08f, kMarkingLift), edge(b, -0.08f, kMarkingLift), edge(b, 0.08f, kMarkingLift),
                             edge(a, 0.08f, kMarkingLift), t.look.marking * tunnelShade(layout, d));
    }

    // Kerbs in alternating 3 m blocks, each quad with its own colour.
    if (t.kerbWidth > 0.0f) {
        const std::size_t segments = closed ? samples.size() : samples.size() - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const LineSample& a = samples[i];
            const LineSample& b = samples[(i + 1) % samples.size()];
            const bool alt = static_cast<int>(std::floor(a.distance / 3.0f)) % 2 == 1;
            const glm::vec3 colour = (alt ? t.look.kerbAlt : t.look.kerb) * tunnelShade(layout, a.distance);
            const float ia = a.halfWidth, ib = b.halfWidth, oa = ia + t.kerbWidth, ob = ib + t.kerbWidth;
            out.kerbs.addQuad(edge(a, -oa), edge(b, -ob), edge(b, -ib), edge(a, -ia), colour);
            out.kerbs.addQuad(edge(a, ia), edge(b, ib), edge(b, ob), edge(a, oa), colour);
        }
    }

    // Shoulders and the embankment faces below their outer edges.
    if (t.shoulderWidth > 0.0f) {
        std::vector<std::vector<glm::vec3>> left, right;
        std::vector<std::vector<glm::vec2>> leftUv, rightUv;
        std::vector<glm::vec3> colours;
        for (const LineSample& s : samples) {
            colours.push_back(t.look.shoulder * tunnelShade(layout, s.distance));
            const float in = s.halfWidth + t.kerbWidth, out = reachAt(t, s.halfWidth);
            left.push_back({edge(s, -out), edge(s, -in)});
            right.push_back({edge(s, in), edge(s, out)});
            leftUv.push_back({{-out, s.distance}, {-in, s.distance}});
            rightUv.push_back({{in, s.distance}, {out, s.distance}});
        }
        out.shoulders.addStrip(left, colours, closed, &leftUv);
        out.shoulders.addStrip(right, colours, closed, &rightUv);
    }
    if (visuals) {
        std::vector<std::vector<glm::vec3>> left, right;
        for (const LineSample& s : samples) {
            const float r = reachAt(t, s.halfWidth);
            const glm::vec3 l = edge(s, -r), rr = edge(s, r);
            left.push_back({glm::vec3(l.x, out.groundHeight, l.z), l});
            right.push_back({rr, glm::vec3(rr.x, out.groundHeight, rr.z)});
        }
        const glm::vec3 face = t.look.shoulder * 0.7f;
        out.skirts.addStrip(left, std::vector<glm::vec3>(left.size(), face), closed);
        out.skirts.addStrip(right, std::vector<glm::vec3>(right.size(), face), closed);
    }

    // Ramps: the road's height profile over the full reach, with faces down at the sides.
    const float step = std::max(0.5f, t.sampleSpacing * 0.5f);
    for (const RampDef& r : t.ramps) {
        MeshData ramp;
        std::vector<std::vector<glm::vec3>> top, leftFace, rightFace;
        std::vector<std::vector<glm::vec2>> topUv;  // metres across and from the foot, for the chevrons
        const float end = r.at + r.length + r.top + r.down;
        for (float d = r.at;; d += step) {
            d = std::min(d, end);
            const LineSample s = layout.at(d);
            const float reach = reachAt(t, s.halfWidth);
            const float h = layout.rampHeight(d) + kRampLift;
            const glm::vec3 l = edge(s, -reach, h), rr = edge(s, reach, h);
            top.push_back({l, rr});
            topUv.push_back({{-reach, d - r.at}, {reach, d - r.at}});
            leftFace.push_back({edge(s, -reach), l});
            rightFace.push_back({rr, edge(s, reach)});
            if (d >= end) break;
        }
        // The colliders follow the profile itself (not the drawn lift), and run on a metre past
        // each foot sunk under the tarmac, so no slab edge stands proud of the road: a wheel's
        // ray that met such an edge read its face and the suspension kicked the bike up.
        std::vector<std::array<glm::vec3, 2>> solid;
        const auto section = [&](float d, float h) {
            const LineSample s = layout.at(d);
            const float reach = reachAt(t, s.halfWidth);
            solid.push_back({edge(s, -reach, h), edge(s, reach, h)});
        };
        section(r.at - kRampSunkLead, -kRampSunkDepth);
        for (float d = r.at;; d += step) {
            d = std::min(d, end);
            section(d, layout.rampHeight(d));
            if (d >= end) break;
        }
        section(end + kRampSunkLead, -kRampSunkDepth);
        std::vector<std::vector<glm::vec3>> pieces;
        const glm::vec3 under(0.0f, -kRampSlabDepth, 0.0f);
        for (std::size_t i = 0; i + 1 < solid.size(); ++i) {
            const auto& a = solid[i];
            const auto& b = solid[i + 1];
            pieces.push_back({a[0], a[1], b[0], b[1], a[0] + under, a[1] + under, b[0] + under, b[1] + under});
        }
        out.rampPieces.push_back(std::move(pieces));
        ramp.addStrip(top, std::vector<glm::vec3>(top.size(), t.look.ramp), false, &topUv);
        const glm::vec3 side = t.look.ramp * 0.75f;
        ramp.addStrip(leftFace, std::vector<glm::vec3>(top.size(), side), false);
        ramp.addStrip(rightFace, std::vector<glm::vec3>(top.size(), side), false);
        out.ramps.push_back(std::move(ramp));
    }

    // The ground reaches well past the scenery so the horizon is never empty.
    const float margin = 600.0f;
    const float y = out.groundHeight;
    out.ground.addQuad({lo.x - margin, y, lo.y - margin}, {lo.x - margin, y, hi.y + margin},
                       {hi.x + margin, y, hi.y + margin}, {hi.x + margin, y, lo.y - margin}, t.look.ground);
    return out;
}

}  // namespace content
