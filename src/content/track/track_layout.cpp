#include "content/track/track_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "datafile/json_fields.h"

namespace content {

using datafile::FieldErrors;
using datafile::formatNumber;

namespace {

// Below this |curvature| (1/m) a stretch counts as straight for ramps: riders must land
// where the road still runs under them.
constexpr float kRampMinRadius = 80.0f;
// A ramp's lip, each way: between these angles (degrees) a jump reads as one and lands safely.
constexpr float kRampLipMin = 6.0f;
constexpr float kRampLipMax = 10.0f;
// Straight road before a ramp's foot, and after the landing of the longest flight.
constexpr float kRampRunUp = 40.0f;
constexpr float kRampRollOut = 20.0f;
// A bike in the air falls at gravity and its rider's press (bikes' airDownForce, 0.25 g).
constexpr float kFlightGravity = 1.25f * 9.81f;

// The ramp profile rises as (u / run)^1.5, so its lip is 1.5 times the mean slope.
float rampLipSlope(float height, float run) { return 1.5f * height / run; }

// Metres from a lip to the landing of a bike leaving it at the track's top speed (times
// `faster`).
float rampFlight(const TrackData& t, float height, float run, float faster = 1.0f) {
    const float angle = std::atan(rampLipSlope(height, run));
    const float v = t.speedNodes.topSpeed * faster;
    const float up = v * std::sin(angle);
    const float time = (up + std::sqrt(up * up + 2.0f * kFlightGravity * height)) / kFlightGravity;
    return v * std::cos(angle) * time;
}

// A landing must lie this share of the half road width from the centre line at most.
constexpr float kRampLandingAside = 0.75f;
// The fastest a bike leaves a lip, as a multiple of the track's top speed (the opponents'
// straight speed): the best bike fully upgraded on the autopilot leaves seaside's at 76 m/s
// against its 70.
constexpr float kRampFlightFactor = 1.1f;
// Seconds of straight a rider at that speed needs between the last bend it takes at its grip
// (the speed nodes' grip and bend measure) and a ramp's foot to line up with the road: out of
// a sweeper it still points a few degrees across the road, and off the lip it flies on that way
// (off seaside's 3380 m kicker, 70 m after a bend, riders landed beyond the barrier).
constexpr float kRampLineUp = 1.0f;

// Metres along the line from a lip at `lip` (riding in `direction`, +1 or -1) to where a bike
// leaving it at kRampFlightFactor times the track's top speed meets the road again, the road's
// own rises and falls (and the ramp's far face) included.
float landingDistance(const TrackLayout& layout, float lip, float direction, float height, float run) {
    const TrackData& t = layout.data();
    const float length = layout.length();
    const auto roadY = [&](float d) {
        if (t.closed) d = std::fmod(std::fmod(d, length) + length, length);
        return layout.surfacePoint(std::clamp(d, 0.0f, length), 0.0f).y;
    };
    const float angle = std::atan(rampLipSlope(height, run));
    const float v = t.speedNodes.topSpeed * kRampFlightFactor;
    const float y0 = roadY(lip);
    const float vx = v * std::cos(angle), vy = v * std::sin(angle);
    constexpr float kStep = 0.5f, kLongest = 600.0f;
    for (float x = kStep; x < kLongest; x += kStep) {
        const float time = x / vx;
        const float y = y0 + vy * time - 0.5f * kFlightGravity * time * time;
        if (y <= roadY(lip + direction * x)) return x;
    }
    return kLongest;
}

// A tunnel keeps clear of every jump's run-up and landings, reckoned for a bike this much
// faster than the track's top speed (the opponents' pace; the best player bikes top 95 m/s),
// and this many metres more: a bike in the air would meet the roof or the portal.
constexpr float kTunnelFlightFactor = 1.4f;
constexpr float kRampTunnelClearance = 20.0f;
// Metres inside a portal over which the daylight fades.
constexpr float kPortalFade = 12.0f;
// Headroom that lets one road pass over another without counting as running into it.
constexpr float kBridgeClearance = 6.0f;

float reachOf(const TrackData& t, float halfWidth) { return halfWidth + t.kerbWidth + t.shoulderWidth; }

// Centripetal Catmull-Rom through p1..p2 with neighbours p0 and p3; t in 0..1. Centripetal
// parameterisation never overshoots into loops when points are unevenly spaced.
glm::vec3 catmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
    auto knot = [](float ti, const glm::vec3& a, const glm::vec3& b) {
        return ti + std::sqrt(std::max(glm::distance(a, b), 1e-4f));
    };
    const float t0 = 0.0f;
    const float t1 = knot(t0, p0, p1);
    const float t2 = knot(t1, p1, p2);
    const float t3 = knot(t2, p2, p3);
    const float u = t1 + (t2 - t1) * t;
    const glm::vec3 a1 = ((t1 - u) * p0 + (u - t0) * p1) / (t1 - t0);
    const glm::vec3 a2 = ((t2 - u) * p1 + (u - t1) * p2) / (t2 - t1);
    const glm::vec3 a3 = ((t3 - u) * p2 + (u - t2) * p3) / (t3 - t2);
    const glm::vec3 b1 = ((t2 - u) * a1 + (u - t0) * a2) / (t2 - t0);
    const glm::vec3 b2 = ((t3 - u) * a2 + (u - t1) * a3) / (t3 - t1);
    return ((t2 - u) * b1 + (u - t1) * b2) / (t2 - t1);
}

struct DensePoint {
    glm::vec3 position;
    float width;
    float distance;
    int segment;  // control point the stretch starts at, for messages
};

// The spline sampled finely (about every 0.25 m) with running arc length.
std::vector<DensePoint> denseLine(const TrackData& t) {
    const auto& pts = t.points;
    const int n = static_cast<int>(pts.size());
    auto point = [&](int i) -> glm::vec3 {
        if (t.closed) return pts[static_cast<std::size_t>((i % n + n) % n)].position;
        if (i < 0) return 2.0f * pts[0].position - pts[1].position;
        if (i >= n)
            return 2.0f * pts[static_cast<std::size_t>(n - 1)].position - pts[static_cast<std::size_t>(n - 2)].position;
        return pts[static_cast<std::size_t>(i)].position;
    };
    auto width = [&](int i) { return pts[static_cast<std::size_t>((i % n + n) % n)].width; };
    const int segments = t.closed ? n : n - 1;
    std::vector<DensePoint> out;
    float run = 0.0f;
    for (int s = 0; s < segments; ++s) {
        const glm::vec3 p0 = point(s - 1), p1 = point(s), p2 = point(s + 1), p3 = point(s + 2);
        const int steps = std::max(4, static_cast<int>(std::ceil(glm::distance(p1, p2) / 0.25f)));
        for (int k = 0; k < steps; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(steps);
            const glm::vec3 p = catmullRom(p0, p1, p2, p3, u);
            if (!out.empty()) run += glm::distance(out.back().position, p);
            const float eased = u * u * (3.0f - 2.0f * u);  // widths change without a kink
            out.push_back({p, width(s) + (width(s + 1) - width(s)) * eased, run, s});
        }
    }
    const glm::vec3 last = t.closed ? pts[0].position : pts.back().position;
    run += glm::distance(out.back().position, last);
    out.push_back({last, t.closed ? pts[0].width : pts.back().width, run, segments - (t.closed ? 0 : 1)});
    return out;
}

float heading(const glm::vec3& f) { return std::atan2(f.x, f.z); }

float wrapAngle(float a) {
    while (a > glm::pi<float>()) a -= 2.0f * glm::pi<float>();
    while (a < -glm::pi<float>()) a += 2.0f * glm::pi<float>();
    return a;
}

// Curvature (1/m) as the speed nodes see it: the heading change between the path nodes either
// side, `apart` metres from one to the other. Over two node spacings a line that zig-zags a
// little between its control points reads as the sweeper it is.
float bendCurvature(const glm::vec3& before, const glm::vec3& after, float apart) {
    return std::fabs(wrapAngle(heading(after) - heading(before))) / std::max(apart, 0.1f);
}

// The fastest a rider holding the speed nodes' grip takes a bend of this curvature.
float bendSpeed(const SpeedNodeRules& rules, float curvature) {
    return curvature > 1e-5f ? std::sqrt(rules.grip / curvature) : std::numeric_limits<float>::infinity();
}

}  // namespace

LineSample TrackLayout::at(float distance) const {
    const float step = data_.closed ? length_ / static_cast<float>(samples_.size())
                                    : length_ / static_cast<float>(samples_.size() - 1);
    float d = data_.closed ? distance - std::floor(distance / length_) * length_ : std::clamp(distance, 0.0f, length_);
    const float f = d / step;
    std::size_t i = static_cast<std::size_t>(std::floor(f));
    const float w = f - static_cast<float>(i);
    const std::size_t count = samples_.size();
    if (!data_.closed && i >= count - 1) return samples_.back();
    i = std::min(i, count - 1);
    const LineSample& a = samples_[i];
    const LineSample& b = samples_[(i + 1) % count];
    LineSample s = a;
    s.distance = d;
    s.centre = glm::mix(a.centre, b.centre, w);
    const glm::vec3 fwd = glm::mix(a.forward, b.forward, w);
    s.forward = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : a.forward;
    s.right = glm::normalize(glm::vec3(s.forward.z, 0.0f, -s.forward.x));
    s.halfWidth = a.halfWidth + (b.halfWidth - a.halfWidth) * w;
    s.curvature = a.curvature + (b.curvature - a.curvature) * w;
    return s;
}

float TrackLayout::rampHeight(float distance) const {
    for (const RampDef& r : data_.ramps) {
        const float u = distance - r.at;
        if (u < 0.0f) continue;
        // Eased at the foot and steepest at the lip, so a bike is lifted rather than kicked.
        if (u <= r.length) return r.height * std::pow(u / r.length, 1.5f);
        if (u <= r.length + r.top) return r.height;
        const float w = u - r.length - r.top;
        if (w <= r.down) return r.height * std::pow(1.0f - w / r.down, 1.5f);
    }
    return 0.0f;
}

const TunnelDef* TrackLayout::tunnelAt(float distance, float margin) const {
    for (const TunnelDef& t : data_.tunnels)
        if (distance >= t.from - margin && distance <= t.to + margin) return &t;
    return nullptr;
}

float TrackLayout::tunnelDepth(float distance) const {
    const TunnelDef* t = tunnelAt(distance);
    if (!t) return 0.0f;
    return std::clamp(std::min(distance - t->from, t->to - distance) / kPortalFade, 0.0f, 1.0f);
}

glm::vec3 TrackLayout::surfacePoint(float distance, float lateral) const {
    const LineSample s = at(distance);
    return s.centre + s.right * lateral + glm::vec3(0.0f, rampHeight(s.distance), 0.0f);
}

glm::vec3 TrackLayout::pathPoint(int line, int node) const {
    const PathNodeLayout& n = nodes_.at(static_cast<std::size_t>(node));
    const float lateral = line < 0 ? 0.0f : data_.racingLines.at(static_cast<std::size_t>(line)) * n.halfWidth;
    return n.centre + n.right * lateral;
}

float TrackLayout::distanceBetween(int fromNode, int toNode) const {
    return std::fabs(nodes_.at(static_cast<std::size_t>(toNode)).distance -
                     nodes_.at(static_cast<std::size_t>(fromNode)).distance);
}

void placeSpeedNodes(std::vector<PathNodeLayout>& nodes, const SpeedNodeRules& rules) {
    const int n = static_cast<int>(nodes.size());
    if (n < 3) return;
    // Curvature at each node from the heading change to its neighbours, then the safe speed.
    std::vector<float> safe(static_cast<std::size_t>(n), rules.topSpeed);
    for (int i = 1; i + 1 < n; ++i) {
        const auto& a = nodes[static_cast<std::size_t>(i - 1)];
        const auto& b = nodes[static_cast<std::size_t>(i + 1)];
        const float k = bendCurvature(a.forward, b.forward, b.distance - a.distance);
        safe[static_cast<std::size_t>(i)] = std::min(rules.topSpeed, bendSpeed(rules, k));
    }
    const float bendSpeed = 0.9f * rules.topSpeed;
    constexpr float kMinBrake = 0.15f;  // seconds; shorter orders are not worth giving
    constexpr float kMaxBrake = 8.0f;   // seconds; from a long straight into a tight corner takes about 6
    constexpr float kTapSpeed = 0.75f;  // of the top speed: bends slower than this get taps

    enum class Order { None, Boost, Brake };
    struct Plan {
        Order order = Order::None;
        float breakTime = 0.0f;
    };
    // One direction: `idx(k)` is the k-th node in riding order.
    auto plan = [&](auto idx) {
        std::vector<Plan> out(static_cast<std::size_t>(n));
        struct Bend {
            int entry, exit;  // riding order positions
            float speed;
        };
        std::vector<Bend> bends;
        for (int k = 0; k < n;) {
            if (safe[static_cast<std::size_t>(idx(k))] >= bendSpeed) {
                ++k;
                continue;
            }
            Bend b{k, k, rules.topSpeed};
            while (k < n && safe[static_cast<std::size_t>(idx(k))] < bendSpeed) {
                b.speed = std::min(b.speed, safe[static_cast<std::size_t>(idx(k))]);
                b.exit = k++;
            }
            bends.push_back(b);
        }
        auto distanceAt = [&](int k) { return nodes[static_cast<std::size_t>(idx(k))].distance; };
        float exitSpeed = 0.0f;  // the race starts from standing
        int straightStart = 0;
        for (std::size_t bi = 0; bi <= bends.size(); ++bi) {
            const bool last = bi == bends.size();
            const int entry = last ? n - 1 : bends[bi].entry;
            const float straight = std::fabs(distanceAt(entry) - distanceAt(straightStart));
            if (straight >= rules.minStraight && straightStart > 0) {
                out[static_cast<std::size_t>(idx(straightStart))] = {Order::Boost, 0.0f};
            }
            if (last) break;
            const Bend& b = bends[bi];
            // The fastest a bike gets on the straight: where speeding up from the last bend
            // meets braking down for this one.
            const float a = rules.acceleration, d = rules.braking;
            const float peak2 = (d * exitSpeed * exitSpeed + a * b.speed * b.speed + 2.0f * a * d * straight) / (a + d);
            const float approach = std::min(rules.topSpeed, std::sqrt(std::max(peak2, b.speed * b.speed)));
            // Very long orders are cut short; the rider's steering caps do the rest of the slowing.
            const float brake = std::min((approach - b.speed) / rules.braking, kMaxBrake);
            if (brake >= kMinBrake) {
                const float lead = approach * brake - 0.5f * rules.braking * brake * brake;
                int k = entry;
                while (k > straightStart && std::fabs(distanceAt(entry) - distanceAt(k - 1)) <= lead) --k;
                out[static_cast<std::size_t>(idx(k))] = {Order::Brake, brake};
            }
            // Inside a tight bend the rider would open the throttle again after the entry brake:
            // a short tap on every node takes back what it gains between two nodes. The first
            // release to run out clears the brake, so a tap longer than the time to the next
            // node is cut down to the overshoot: a rider too fast for the bend would get almost
            // no brake at all. Braking for the share a/(a+d) of the time at the safe speed holds
            // that speed, brakes longer the faster the rider is, and keeps every tap shorter
            // than the gap between nodes up to twice the safe speed.
            for (int k = std::max(b.entry, 1); k <= b.exit; ++k) {
                const float v = safe[static_cast<std::size_t>(idx(k))];
                if (v >= kTapSpeed * rules.topSpeed) continue;
                const float between = std::fabs(distanceAt(k) - distanceAt(k - 1)) / v;  // seconds
                const float tap = rules.acceleration * between / (rules.acceleration + rules.braking);
                Plan& here = out[static_cast<std::size_t>(idx(k))];
                if (here.order != Order::Brake) here = {Order::Brake, std::clamp(tap, 0.1f, 0.6f)};
            }
            exitSpeed = b.speed;
            straightStart = std::min(b.exit + 1, n - 1);
        }
        return out;
    };
    const std::vector<Plan> fwd = plan([](int k) { return k; });
    const std::vector<Plan> rev = plan([n](int k) { return n - 1 - k; });

    for (int i = 0; i < n; ++i) {
        const Plan f = fwd[static_cast<std::size_t>(i)];
        // A reverse rider applies node i's order on reaching node i - 1, so the order it
        // should meet at node i - 1 sits on node i.
        const Plan r = i > 0 ? rev[static_cast<std::size_t>(i - 1)] : Plan{};
        auto& node = nodes[static_cast<std::size_t>(i)];
        node.operation.reset();
        node.breakTime = 0.0f;
        using O = Order;
        if (f.order == O::None && r.order == O::None) continue;
        if (f.order == O::Brake && r.order == O::Brake)
            node.operation = BothDec;
        else if (f.order == O::Boost && r.order == O::Boost)
            node.operation = BothInc;
        else if (f.order == O::Brake)
            node.operation = r.order == O::Boost ? DecReverseInc : Decrease;
        else if (f.order == O::Boost)
            node.operation = r.order == O::Brake ? IncReverseDec : Increase;
        else
            node.operation = r.order == O::Brake ? ReverseDec : ReverseInc;
        node.breakTime = std::max(f.order == O::Brake ? f.breakTime : 0.0f, r.order == O::Brake ? r.breakTime : 0.0f);
    }
}

LoadResult<TrackLayout> layoutTrack(const TrackData& data) {
    FieldErrors errors(data.file, "track \"" + data.id + "\"");
    auto fail = [&](const std::string& field, const std::string& what) {
        errors.fail(field, what);
        return LoadResult<TrackLayout>::fail(errors.message());
    };
    if (data.points.size() < 4) return fail("points", "needs at least 4 control points");

    TrackLayout layout;
    layout.data_ = data;
    const std::vector<DensePoint> dense = denseLine(data);
    const float length = dense.back().distance;
    if (length < 100.0f)
        return fail("points", "make a line of " + formatNumber(length) + " m; a track needs 100 m or more");
    layout.length_ = length;

    // Resample at even spacing; a loop's last sample is the first one again, so it is left out.
    const int intervals = std::max(2, static_cast<int>(std::round(length / data.sampleSpacing)));
    const int count = data.closed ? intervals : intervals + 1;
    const float step = length / static_cast<float>(intervals);
    std::vector<int> segmentOf(static_cast<std::size_t>(count));
    std::size_t cursor = 0;
    for (int i = 0; i < count; ++i) {
        const float d = step * static_cast<float>(i);
        while (cursor + 2 < dense.size() && dense[cursor + 1].distance < d) ++cursor;
        const DensePoint& a = dense[cursor];
        const DensePoint& b = dense[cursor + 1];
        const float w = std::clamp((d - a.distance) / std::max(b.distance - a.distance, 1e-5f), 0.0f, 1.0f);
        LineSample s;
        s.distance = d;
        s.centre = glm::mix(a.position, b.position, w);
        s.halfWidth = 0.5f * (a.width + (b.width - a.width) * w);
        layout.samples_.push_back(s);
        segmentOf[static_cast<std::size_t>(i)] = a.segment;
    }
    auto& samples = layout.samples_;
    auto sampleAt = [&](int i) -> LineSample& {
        if (data.closed) return samples[static_cast<std::size_t>((i % count + count) % count)];
        return samples[static_cast<std::size_t>(std::clamp(i, 0, count - 1))];
    };
    for (int i = 0; i < count; ++i) {
        glm::vec3 d = sampleAt(i + 1).centre - sampleAt(i - 1).centre;
        if (glm::length(glm::vec2(d.x, d.z)) < 1e-4f) d = glm::vec3(0, 0, 1);
        LineSample& s = samples[static_cast<std::size_t>(i)];
        s.forward = glm::normalize(d);
        s.right = glm::normalize(glm::vec3(s.forward.z, 0.0f, -s.forward.x));
    }
    // Curvature over a few metres either side: the mesh rings must not fold on the inside.
    const int span = std::max(1, static_cast<int>(std::round(3.0f / step)));
    for (int i = 0; i < count; ++i) {
        const int a = data.closed ? i - span : std::max(0, i - span);
        const int b = data.closed ? i + span : std::min(count - 1, i + span);
        if (a == b) continue;
        const float turn = wrapAngle(heading(sampleAt(b).forward) - heading(sampleAt(a).forward));
        samples[static_cast<std::size_t>(i)].curvature = turn / (step * static_cast<float>(b - a));
    }
    for (int i = 0; i < count; ++i) {
        const LineSample& s = samples[static_cast<std::size_t>(i)];
        const float need = reachOf(data, s.halfWidth) + 1.0f;
        if (std::fabs(s.curvature) * need > 1.0f) {
            return fail("points[" + std::to_string(segmentOf[static_cast<std::size_t>(i)]) + "]",
                        "the line bends with a radius of " + formatNumber(std::round(1.0f / std::fabs(s.curvature))) +
                            " m after this point; the road and its shoulders need " + formatNumber(std::ceil(need)) +
                            " m");
        }
    }
    // No stretch of road may run into another one (unless it passes well above or below).
    const int stride = std::max(1, static_cast<int>(std::round(4.0f / step)));
    for (int i = 0; i < count; i += stride) {
        const LineSample& a = samples[static_cast<std::size_t>(i)];
        const float ra = reachOf(data, a.halfWidth) + data.barriers.thickness;
        for (int j = i + stride; j < count; j += stride) {
            const LineSample& b = samples[static_cast<std::size_t>(j)];
            const float rb = reachOf(data, b.halfWidth) + data.barriers.thickness;
            float apart = b.distance - a.distance;
            if (data.closed) apart = std::min(apart, length - apart);
            if (apart < 0.5f * glm::pi<float>() * (ra + rb)) continue;
            if (std::fabs(a.centre.y - b.centre.y) >= kBridgeClearance) continue;
            const float gap = glm::length(glm::vec2(a.centre.x - b.centre.x, a.centre.z - b.centre.z));
            if (gap < ra + rb) {
                return fail("points[" + std::to_string(segmentOf[static_cast<std::size_t>(j)]) + "]",
                            "the road after this point runs into the road at " + formatNumber(std::round(a.distance)) +
                                " m (" + formatNumber(std::round(gap)) + " m apart, " +
                                formatNumber(std::ceil(ra + rb)) + " m needed)");
            }
        }
    }

    for (std::size_t i = 0; i < data.ramps.size(); ++i) {
        const RampDef& r = data.ramps[i];
        const std::string field = "ramps[" + std::to_string(i) + "].at";
        const float end = r.at + r.length + r.top + r.down;
        if (end > length)
            return fail(field, formatNumber(r.at) + " puts the ramp past the end of the line (" +
                                   formatNumber(std::round(length)) + " m)");
        if (i > 0) {
            const RampDef& p = data.ramps[i - 1];
            if (r.at < p.at + p.length + p.top + p.down + 20.0f) {
                return fail(field, formatNumber(r.at) +
                                       " lies within 20 m of the ramp before it (ramps go in order along the line)");
            }
        }
        // A ramp is a jump both ways: each face's lip must throw a bike clearly up, not so
        // steeply that it lands nose first.
        const std::string name = "ramps[" + std::to_string(i) + "]";
        for (const auto& [key, run] : {std::pair<const char*, float>{"length", r.length}, {"down", r.down}}) {
            const float lip = glm::degrees(std::atan(rampLipSlope(r.height, run)));
            if (lip < kRampLipMin - 0.05f || lip > kRampLipMax + 0.05f) {
                return fail(name + "." + key, "gives a lip of " + formatNumber(std::round(lip * 10.0f) / 10.0f) +
                                                  " degrees with height " + formatNumber(r.height) + "; jumps need " +
                                                  formatNumber(kRampLipMin) + " to " + formatNumber(kRampLipMax));
            }
        }
        // Straight road for the run-up and for the flight of the fastest bike off either lip,
        // over the road as it falls or rises below, with room to land.
        const float forwardLip = r.at + r.length;
        const float backwardLip = r.at + r.length + r.top;
        const float from =
            std::min(r.at - kRampRunUp,
                     backwardLip - landingDistance(layout, backwardLip, -1.0f, r.height, r.down) - kRampRollOut);
        const float to =
            std::max(end + kRampRunUp,
                     forwardLip + landingDistance(layout, forwardLip, 1.0f, r.height, r.length) + kRampRollOut);
        if (!data.closed && (from < 0.0f || to > length))
            return fail(field, formatNumber(r.at) + " leaves no room to land before the end of the line (" +
                                   formatNumber(std::round(from)) + " to " + formatNumber(std::round(to)) +
                                   " m must be road)");
        const auto wrap = [&](float d) { return data.closed ? std::fmod(std::fmod(d, length) + length, length) : d; };
        // The ramp and its run-up each way lie on a straight.
        for (float d = r.at - kRampRunUp; d <= end + kRampRunUp; d += step) {
            const float curvature = std::fabs(layout.at(wrap(d)).curvature);
            if (curvature * kRampMinRadius > 1.0f) {
                return fail(field, formatNumber(r.at) + " puts the ramp or its run-up on a bend of radius " +
                                       formatNumber(std::round(1.0f / curvature)) + " m (at " +
                                       formatNumber(std::round(d)) + " m); jumps need " + formatNumber(kRampMinRadius) +
                                       " m or more");
            }
        }
        // A flight runs straight on from its lip: the road below must not bend away from under it
        // before the bike lands and rolls out (on a wide sweeper a long flight lands off the road).
        for (const auto& [lip, direction, reach] :
             {std::tuple{forwardLip, 1.0f, to - forwardLip}, std::tuple{backwardLip, -1.0f, backwardLip - from}}) {
            const LineSample start = layout.at(wrap(lip));
            const glm::vec2 along = glm::vec2(start.forward.x, start.forward.z) * direction;
            for (float x = 0.0f; x <= reach; x += step) {
                const LineSample below = layout.at(wrap(lip + direction * x));
                const glm::vec2 off(below.centre.x - start.centre.x, below.centre.z - start.centre.z);
                const float aside = std::fabs(along.x * off.y - along.y * off.x) / glm::length(along);
                if (aside > kRampLandingAside * below.halfWidth) {
                    return fail(field, formatNumber(r.at) + ": the road bends " + formatNumber(std::round(aside)) +
                                           " m away from the flight off the lip at " + formatNumber(std::round(lip)) +
                                           " m, " + formatNumber(std::round(x)) +
                                           " m on (a jump's run-up and landing must run straight)");
                }
            }
        }
        // Lined up with the road at the foot each way, after the bend before it.
        const SpeedNodeRules& rules = data.speedNodes;
        const float flight = rules.topSpeed * kRampFlightFactor;
        for (const auto& [foot, direction] : {std::pair{r.at, 1.0f}, std::pair{end, -1.0f}}) {
            const float need = flight * kRampLineUp;
            for (float y = 0.0f; y < need; y += step) {
                const float d = foot - direction * y;
                if (!data.closed && (d < 0.0f || d > length)) break;  // a race starts from standing
                const float k = bendCurvature(layout.at(wrap(d - data.nodeSpacing)).forward,
                                              layout.at(wrap(d + data.nodeSpacing)).forward, 2.0f * data.nodeSpacing);
                if (bendSpeed(rules, k) < flight) {
                    return fail(field, formatNumber(r.at) + " leaves " + formatNumber(std::round(y)) +
                                           " m of straight before the ramp's " + (direction > 0 ? "foot" : "far end") +
                                           " after a bend of radius " + formatNumber(std::round(1.0f / k)) + " m (at " +
                                           formatNumber(std::round(wrap(d))) + " m); a rider at " +
                                           formatNumber(std::round(flight)) + " m/s needs " +
                                           formatNumber(std::ceil(need)) + " m to line up with the road");
                }
            }
        }
    }

    for (std::size_t i = 0; i < data.tunnels.size(); ++i) {
        const TunnelDef& t = data.tunnels[i];
        const std::string field = "tunnels[" + std::to_string(i) + "]";
        if (t.to > length)
            return fail(field + ".to", formatNumber(t.to) + " lies past the end of the line (" +
                                           formatNumber(std::round(length)) + " m)");
        if (i > 0 && t.from < data.tunnels[i - 1].to + 20.0f)
            return fail(field + ".from",
                        formatNumber(t.from) +
                            " lies within 20 m of the tunnel before it (tunnels go in order along the line)");
        for (std::size_t k = 0; k < data.ramps.size(); ++k) {
            const RampDef& r = data.ramps[k];
            const float end = r.at + r.length + r.top + r.down;
            const float from =
                std::min(r.at - kRampRunUp, r.at + r.length + r.top -
                                                rampFlight(data, r.height, r.down, kTunnelFlightFactor) - kRampRollOut);
            const float to =
                std::max(end + kRampRunUp,
                         r.at + r.length + rampFlight(data, r.height, r.length, kTunnelFlightFactor) + kRampRollOut);
            // On a loop a jump near the start also lies near a tunnel at the end.
            bool near = false;
            for (float lap : {-length, 0.0f, length})
                near = near || ((data.closed || lap == 0.0f) && from + lap < t.to + kRampTunnelClearance &&
                                to + lap > t.from - kRampTunnelClearance);
            if (near) {
                return fail(field + ".from", formatNumber(t.from) + " puts the tunnel in the flight of ramp " +
                                                 std::to_string(k) + " (at " + formatNumber(r.at) +
                                                 " m: " + formatNumber(std::round(from)) + " to " +
                                                 formatNumber(std::round(to)) + " m, and " +
                                                 formatNumber(kRampTunnelClearance) + " m more, must stay open)");
            }
        }
    }

    // Path nodes, evenly spaced; an open line's last node sits on its end point.
    const int nodeIntervals = std::max(2, static_cast<int>(std::floor(length / data.nodeSpacing)));
    const int nodeCount = data.closed ? nodeIntervals : nodeIntervals + 1;
    const float nodeStep = length / static_cast<float>(nodeIntervals);
    for (int i = 0; i < nodeCount; ++i) {
        const float d = nodeStep * static_cast<float>(i);
        const LineSample s = layout.at(d);
        PathNodeLayout node;
        node.distance = d;
        node.centre = s.centre + glm::vec3(0.0f, layout.rampHeight(d), 0.0f);
        node.forward = s.forward;
        node.right = s.right;
        node.halfWidth = s.halfWidth;
        layout.nodes_.push_back(node);
    }

    for (std::size_t i = 0; i < data.obstacles.size(); ++i) {
        const ObstacleDef& o = data.obstacles[i];
        const std::string at = "obstacles[" + std::to_string(i) + "]";
        if (o.at > length)
            return fail(at + ".at", formatNumber(o.at) + " lies past the end of the line (" +
                                        formatNumber(std::round(length)) + " m)");
        const LineSample s = layout.at(o.at);
        const float half = 0.5f * std::max(o.size.x, o.size.z);
        if (std::fabs(o.offset) + half > reachOf(data, s.halfWidth)) {
            return fail(at + ".offset", formatNumber(o.offset) + " puts the obstacle beyond the shoulder");
        }
        // Opponents cannot swerve round a kinematic body, so their lines must stay clear.
        for (std::size_t l = 0; l < 3; ++l) {
            if (std::fabs(o.offset - data.racingLines[l] * s.halfWidth) < half + 1.0f) {
                return fail(at + ".offset",
                            formatNumber(o.offset) + " puts the obstacle on racing line " + std::to_string(l));
            }
        }
        if (std::fabs(o.offset) < half + 1.0f)
            return fail(at + ".offset", formatNumber(o.offset) + " puts the obstacle on the reference line");
        for (float d = o.at - half - 1.0f; d <= o.at + half + 1.0f; d += 0.25f) {
            if (layout.rampHeight(d) > 0.0f)
                return fail(at + ".at", formatNumber(o.at) + " puts the obstacle on a ramp");
        }
    }
    for (std::size_t i = 0; i < data.checkpoints.size(); ++i) {
        const int cp = data.checkpoints[i];
        if (cp < 0 || cp >= nodeCount) {
            return fail("checkpoints[" + std::to_string(i) + "]",
                        std::to_string(cp) + " is outside the path (" + std::to_string(nodeCount) + " nodes)");
        }
    }
    auto checkStretch = [&](const std::string& key, float from) {
        if (from >= length)
            fail(key + ".from",
                 formatNumber(from) + " lies past the end of the line (" + formatNumber(std::round(length)) + " m)");
    };
    for (std::size_t i = 0; i < data.buildings.size(); ++i)
        checkStretch("buildings[" + std::to_string(i) + "]", data.buildings[i].from);
    for (std::size_t i = 0; i < data.props.size(); ++i)
        checkStretch("props[" + std::to_string(i) + "]", data.props[i].from);
    for (std::size_t i = 0; i < data.barriers.spans.size(); ++i)
        checkStretch("barriers.spans[" + std::to_string(i) + "]", data.barriers.spans[i].from);
    if (errors.failed()) return LoadResult<TrackLayout>::fail(errors.message());

    if (data.speedNodes.automatic) placeSpeedNodes(layout.nodes_, data.speedNodes);
    for (std::size_t i = 0; i < data.speedNodes.nodes.size(); ++i) {
        const SpeedNodeDef& def = data.speedNodes.nodes[i];
        if (def.node >= nodeCount) {
            return fail("speedNodes.nodes[" + std::to_string(i) + "].node",
                        std::to_string(def.node) + " is outside the path (" + std::to_string(nodeCount) + " nodes)");
        }
        auto& node = layout.nodes_[static_cast<std::size_t>(def.node)];
        node.operation = def.operation;
        node.breakTime = def.breakTime;
    }
    return LoadResult<TrackLayout>::ok(std::move(layout));
}

}  // namespace content
