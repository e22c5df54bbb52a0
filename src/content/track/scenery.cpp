#include "content/track/scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>

#include "content/track/road_mesh.h"
#include "engine/random.h"
#include "engine/rotation.h"

namespace content {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// Metres past a tunnel's ends kept free of buildings and props: the portal and the earth
// over the tunnel stand there.
constexpr float kTunnelClear = 10.0f;

glm::quat roadFrame(const glm::vec3& forward) {
    return engine::rotation::lookRotation(glm::vec3(forward.x, 0.0f, forward.z), kUp);
}

bool onSide(Side rule, int side) { return rule == Side::Both || (rule == Side::Left) == (side < 0); }

float stretchEnd(float to, float length) { return to < 0.0f ? length : std::min(to, length); }

// The track's surfaces on the ground plan: the centre line samples with their half widths,
// filed in square cells so that a query reads only the samples near it (a scan of all of them
// for each of the thousands of candidate buildings and props was most of a track's build).
class Footprint {
public:
    explicit Footprint(const TrackLayout& layout) {
        for (const LineSample& s : layout.samples()) {
            points_.emplace_back(s.centre.x, s.centre.z);
            halfWidths_.push_back(s.halfWidth);
            maxHalfWidth_ = std::max(maxHalfWidth_, s.halfWidth);
        }
        if (points_.empty()) return;
        lo_ = hi_ = points_.front();
        for (const glm::vec2& p : points_) {
            lo_ = glm::min(lo_, p);
            hi_ = glm::max(hi_, p);
        }
        columns_ = cellOf(hi_.x, lo_.x) + 1;
        rows_ = cellOf(hi_.y, lo_.y) + 1;
        std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(columns_ * rows_));
        for (std::size_t i = 0; i < points_.size(); ++i)
            cells[cellIndex(cellOf(points_[i].x, lo_.x), cellOf(points_[i].y, lo_.y))].push_back(
                static_cast<std::uint32_t>(i));
        // One array of sample indices, cell by cell, in sample order within a cell.
        cellStart_.reserve(cells.size() + 1);
        for (const auto& cell : cells) {
            cellStart_.push_back(static_cast<std::uint32_t>(cellSamples_.size()));
            cellSamples_.insert(cellSamples_.end(), cell.begin(), cell.end());
        }
        cellStart_.push_back(static_cast<std::uint32_t>(cellSamples_.size()));
    }

    // Whether a ground point lies off the track's surfaces by `extra` metres or more: no
    // centre line sample is nearer than its half width plus `extra`.
    bool clear(const glm::vec2& p, float extra) const {
        if (points_.empty()) return true;
        // Samples beyond this reach cannot come that near (a metre spare for rounding).
        const float reach = maxHalfWidth_ + std::max(extra, 0.0f) + 1.0f;
        const int x0 = std::max(cellOf(p.x - reach, lo_.x), 0), x1 = std::min(cellOf(p.x + reach, lo_.x), columns_ - 1);
        const int y0 = std::max(cellOf(p.y - reach, lo_.y), 0), y1 = std::min(cellOf(p.y + reach, lo_.y), rows_ - 1);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const std::size_t c = cellIndex(x, y);
                for (std::uint32_t k = cellStart_[c]; k < cellStart_[c + 1]; ++k) {
                    const std::uint32_t i = cellSamples_[k];
                    if (glm::length(p - points_[i]) - halfWidths_[i] - extra < 0.0f) return false;
                }
            }
        return true;
    }

private:
    static constexpr float kCell = 16.0f;  // metres

    // The cell of a coordinate, counted from `origin`; below the grid it is negative.
    static int cellOf(float v, float origin) {
        return static_cast<int>(std::clamp(std::floor((v - origin) / kCell), -1.0f, 1e6f));
    }
    std::size_t cellIndex(int x, int y) const { return static_cast<std::size_t>(y * columns_ + x); }

    std::vector<glm::vec2> points_;
    std::vector<float> halfWidths_;
    float maxHalfWidth_ = 0.0f;
    glm::vec2 lo_{0.0f}, hi_{0.0f};
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> cellStart_;    // per cell, its first entry in cellSamples_
    std::vector<std::uint32_t> cellSamples_;  // sample indices
};

// A ground rectangle: centre, unit axes and half extents.
struct Rect {
    glm::vec2 centre, u, v;
    float hu, hv;
};

bool overlaps(const Rect& a, const Rect& b) {
    const glm::vec2 d = b.centre - a.centre;
    for (const glm::vec2& axis : {a.u, a.v, b.u, b.v}) {
        const float ra = a.hu * std::fabs(glm::dot(a.u, axis)) + a.hv * std::fabs(glm::dot(a.v, axis));
        const float rb = b.hu * std::fabs(glm::dot(b.u, axis)) + b.hv * std::fabs(glm::dot(b.v, axis));
        if (std::fabs(glm::dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

std::uint64_t ruleSeed(std::uint64_t trackSeed, std::uint64_t kind, std::uint64_t index, int side) {
    // SplitMix-style mixing keeps neighbouring rules' streams unrelated.
    std::uint64_t z = trackSeed * 0x9E3779B97F4A7C15ull + kind * 0xBF58476D1CE4E5B9ull + index * 131 +
                      static_cast<std::uint64_t>(side + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void placeBuildings(const TrackLayout& layout, const Footprint& footprint, Scenery& out) {
    const TrackData& t = layout.data();
    const float outside = t.kerbWidth + t.shoulderWidth + t.barriers.thickness + 0.5f;
    std::vector<Rect> placed;
    for (std::size_t ri = 0; ri < t.buildings.size(); ++ri) {
        const BuildingRule& rule = t.buildings[ri];
        for (int side : {-1, 1}) {
            if (!onSide(rule.side, side)) continue;
            engine::Random rng(ruleSeed(t.seed, 1, ri, side));
            const float end = stretchEnd(rule.to, layout.length());
            for (float d = rule.from + rng.range(rule.gap.x, rule.gap.y); d < end;) {
                const float w = rng.range(rule.width.x, rule.width.y);
                const float depth = rng.range(rule.depth.x, rule.depth.y);
                const float h = rng.range(rule.height.x, rule.height.y);
                const int colour = rng.range(0, static_cast<int>(t.look.buildings.size()));
                const float gap = rng.range(rule.gap.x, rule.gap.y);
                const float at = d + 0.5f * w;
                d += w + gap;
                if (at + 0.5f * w > end) break;
                // The earth heaped over a tunnel reaches past its walls.
                if (layout.tunnelAt(at, 0.5f * w + kTunnelClear)) continue;
                const LineSample s = layout.at(at);
                const float facade = reachAt(t, s.halfWidth) + t.barriers.thickness + rule.setback;
                const glm::vec3 c = s.centre + s.right * (static_cast<float>(side) * (facade + 0.5f * depth));
                const glm::vec2 u = glm::normalize(glm::vec2(s.right.x, s.right.z));
                const glm::vec2 v(-u.y, u.x);  // along the road
                Rect r{{c.x, c.z}, u, v, 0.5f * depth, 0.5f * w};
                bool clear = true;
                for (float a : {-1.0f, 0.0f, 1.0f})
                    for (float b : {-1.0f, 0.0f, 1.0f})
                        clear = clear && footprint.clear(r.centre + r.u * (a * r.hu) + r.v * (b * r.hv), outside);
                for (const Rect& other : placed) clear = clear && !overlaps(r, other);
                if (!clear) continue;
                placed.push_back(r);
                // Sunk a few metres so a building on a slope never shows daylight underneath.
                const float base = s.centre.y - 3.0f;
                out.buildings.push_back({glm::vec3(c.x, 0.5f * (base + s.centre.y + h), c.z), roadFrame(s.forward),
                                         glm::vec3(depth, s.centre.y + h - base, w),
                                         t.look.buildings[static_cast<std::size_t>(colour)], base - s.centre.y});
            }
        }
    }
}

PropPlacement makeProp(PropKind kind, const glm::vec3& base, const glm::quat& frame, float towardRoad,
                       engine::Random& rng) {
    auto box = [&](const glm::vec3& local, const glm::vec3& size, const glm::vec3& colour) {
        return OrientedBox{base + frame * local, frame, size, colour};
    };
    PropPlacement p;
    p.kind = kind;
    switch (kind) {
        case PropKind::Lamp: {
            const glm::vec3 grey(0.35f, 0.36f, 0.38f);
            p.collider = box({0.0f, 3.5f, 0.0f}, {0.2f, 7.0f, 0.2f}, grey);
            p.parts.push_back(p.collider);
            p.parts.push_back(box({towardRoad * 0.9f, 6.9f, 0.0f}, {1.8f, 0.12f, 0.12f}, grey));
            p.parts.push_back(box({towardRoad * 1.7f, 6.9f, 0.0f}, {0.8f, 0.14f, 0.4f}, grey));
            p.glow.push_back(box({towardRoad * 1.7f, 6.8f, 0.0f}, {0.7f, 0.08f, 0.32f}, {1.0f, 0.92f, 0.65f}));
            p.lit = true;
            p.lightAt = base + frame * glm::vec3(towardRoad * 1.7f, 6.5f, 0.0f);
            break;
        }
        case PropKind::Tree: {
            const float scale = rng.range(0.8f, 1.35f);
            p.collider = box({0.0f, 1.5f * scale, 0.0f}, glm::vec3(0.45f, 3.0f, 0.45f) * scale, {0.40f, 0.28f, 0.18f});
            p.parts.push_back(p.collider);
            const glm::vec3 leaf(0.18f + rng.range(0.0f, 0.1f), 0.42f + rng.range(0.0f, 0.12f), 0.16f);
            p.parts.push_back(box({0.0f, 4.6f * scale, 0.0f}, glm::vec3(3.2f, 3.6f, 3.2f) * scale, leaf));
            break;
        }
        case PropKind::Bollard:
            p.collider = box({0.0f, 0.45f, 0.0f}, {0.3f, 0.9f, 0.3f}, {0.22f, 0.22f, 0.24f});
            p.parts.push_back(p.collider);
            break;
        case PropKind::Sign:
            p.collider = box({0.0f, 1.3f, 0.0f}, {0.12f, 2.6f, 0.12f}, {0.6f, 0.6f, 0.62f});
            p.parts.push_back(p.collider);
            p.parts.push_back(box({towardRoad * 0.3f, 2.3f, 0.0f}, {1.6f, 1.0f, 0.08f}, {0.15f, 0.40f, 0.75f}));
            break;
    }
    return p;
}

void placeProps(const TrackLayout& layout, const Footprint& footprint, Scenery& out) {
    const TrackData& t = layout.data();
    for (std::size_t ri = 0; ri < t.props.size(); ++ri) {
        const PropRule& rule = t.props[ri];
        for (int side : {-1, 1}) {
            if (!onSide(rule.side, side)) continue;
            engine::Random rng(ruleSeed(t.seed, 2, ri, side));
            const float end = stretchEnd(rule.to, layout.length());
            // The two sides are staggered by half a spacing, as street lights usually are.
            const float first = rule.from + (side > 0 ? 0.5f * rule.spacing : 0.0f);
            for (float d = first; d < end; d += rule.spacing) {
                const LineSample s = layout.at(d);
                if (layout.rampHeight(d) > 0.0f || layout.tunnelAt(d, kTunnelClear)) continue;
                const float lateral = static_cast<float>(side) * (reachAt(t, s.halfWidth) + rule.offset);
                const glm::vec3 base = s.centre + s.right * lateral;
                const glm::vec2 p(base.x, base.z);
                // Off the ridden part; beyond the barrier also clear of the barrier.
                const float extra = rule.offset > 0.0f ? t.kerbWidth + t.shoulderWidth + t.barriers.thickness + 0.3f
                                                       : t.kerbWidth + 0.3f;
                if (!footprint.clear(p, extra)) continue;
                out.props.push_back(makeProp(rule.kind, base, roadFrame(s.forward), -static_cast<float>(side), rng));
            }
        }
    }
}

}  // namespace

std::vector<OrientedBox> placeBarriers(const TrackLayout& layout) {
    const TrackData& t = layout.data();
    const BarrierRules& rules = t.barriers;
    const auto& samples = layout.samples();
    const std::size_t n = samples.size();
    std::vector<OrientedBox> out;
    // Which samples need a barrier on each side.
    std::vector<std::array<bool, 2>> need(n, {false, false});
    for (std::size_t i = 0; i < n; ++i) {
        const float d = samples[i].distance;
        for (const BarrierSpan& span : rules.spans) {
            if (d < span.from || d > stretchEnd(span.to, layout.length())) continue;
            if (onSide(span.side, -1)) need[i][0] = true;
            if (onSide(span.side, 1)) need[i][1] = true;
        }
    }
    if (rules.bendRadius > 0.0f) {
        for (std::size_t i = 0; i < n; ++i) {
            if (std::fabs(samples[i].curvature) * rules.bendRadius <= 1.0f) continue;
            for (std::size_t j = 0; j < n; ++j) {
                float apart = std::fabs(samples[j].distance - samples[i].distance);
                if (t.closed) apart = std::min(apart, layout.length() - apart);
                if (apart <= rules.bendMargin) need[j] = {true, true};
            }
        }
    }
    // Segments of about 4 m, overlapping a little so no gap opens on the outside of a bend.
    const std::size_t stride = std::max<std::size_t>(1, static_cast<std::size_t>(std::round(4.0f / t.sampleSpacing)));
    const std::size_t last = t.closed ? n : n - 1;
    for (int side : {-1, 1}) {
        const std::size_t k = side < 0 ? 0 : 1;
        for (std::size_t i = 0; i < last; i += stride) {
            const std::size_t j = std::min(i + stride, last);
            if (!need[i][k] || !need[j % n][k]) continue;
            const LineSample& a = samples[i];
            const LineSample& b = samples[j % n];
            // A tunnel's walls stand on the barrier line there.
            if (layout.tunnelAt(a.distance) && layout.tunnelAt(b.distance)) continue;
            const float off = 0.5f * rules.thickness;
            const glm::vec3 pa = a.centre + a.right * (static_cast<float>(side) * (reachAt(t, a.halfWidth) + off));
            const glm::vec3 pb = b.centre + b.right * (static_cast<float>(side) * (reachAt(t, b.halfWidth) + off));
            const glm::vec3 dir = pb - pa;
            const float len = glm::length(dir);
            if (len < 1e-3f) continue;
            const float sunk = 0.5f;  // below the road, so a slope never opens a gap under it
            // Beside a ramp the barrier rises with it: a rider on the ramp stays bounded too.
            const float lift = std::max(layout.rampHeight(a.distance), layout.rampHeight(b.distance));
            const float tall = rules.height + lift;
            const glm::vec3 mid = 0.5f * (pa + pb) + kUp * (0.5f * (tall - sunk));
            out.push_back({mid, engine::rotation::lookRotation(dir / len, kUp),
                           glm::vec3(rules.thickness, tall + sunk, len + 0.4f), t.look.barrier});
        }
    }
    if (!t.closed) {
        for (const LineSample* s : {&samples.front(), &samples.back()}) {
            const float outward = s == &samples.front() ? -1.0f : 1.0f;
            const float width = 2.0f * (reachAt(t, s->halfWidth) + rules.thickness);
            // Half a metre past the end of the tarmac, so the last path node stays clear of it.
            const glm::vec3 c = s->centre + s->forward * (outward * (0.5f * rules.thickness + 0.5f)) +
                                kUp * (0.5f * (rules.height + 1.0f) - 0.5f);
            out.push_back(
                {c, roadFrame(s->forward), glm::vec3(width, rules.height + 1.0f, rules.thickness), t.look.barrier});
        }
    }
    return out;
}

Scenery placeScenery(const TrackLayout& layout) {
    Scenery out;
    const Footprint footprint(layout);
    placeBuildings(layout, footprint, out);
    placeProps(layout, footprint, out);
    out.barriers = placeBarriers(layout);
    return out;
}

}  // namespace content
