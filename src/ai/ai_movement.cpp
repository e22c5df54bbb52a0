#include "ai/ai_movement.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

#include <glm/geometric.hpp>

#include "bike/bike_control.h"
#include "engine/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/rotation.h"
#include "engine/world.h"

namespace {

constexpr std::string_view kNodePrefix = "Node_";
constexpr float kCrawlSpeed = 5.0f;             // speed units; at or below it the crawl timer runs
constexpr float kSlowFraction = 0.1f;           // of maxAllowedSpeed: below it every order is cleared
const glm::vec3 kDropHeight{0.0f, 1.0f, 0.0f};  // metres above a node where a rider is placed
// The aim point comes closer as the rider slows: aimed nodeFollowDistance ahead in a hairpin
// taken at walking pace, the line to it cuts across the inside barrier.
constexpr float kLookAheadSeconds = 0.6f;
constexpr float kMinFollowDistance = 6.0f;  // metres; about one node spacing
constexpr float kSpeedUnit = 2.7f;          // speed units per m/s
constexpr float kStallSeconds = 0.8f;       // at crawl speed with the throttle open: stopped by something
constexpr float kBackOffSeconds = 1.2f;     // reversing away from it
// Keeping clear of the bike ahead: it is looked for this far ahead and this far either side of
// the rider's heading (a bike is 0.8 m wide; riders on neighbouring lines ride 2 m apart),
// and counts as reached this far before its centre (about a bike's length).
constexpr float kTrafficRange = 30.0f;  // metres
constexpr float kLaneHalfWidth = 1.3f;  // metres
constexpr float kBikeLength = 2.2f;     // metres
constexpr float kHeadway = 1.2f;        // seconds of the closing speed kept as the gap
constexpr float kGapMargin = 1.0f;      // metres kept on top of it
constexpr float kPassSteer = 0.4f;      // of full lock, away from the bike ahead

// Seven significant digits, no trailing zeros: 2 -> "2", 1.5 -> "1.5".
std::string shortFloat(float v) {
    std::ostringstream out;
    out << std::setprecision(7) << v;
    return out.str();
}

}  // namespace

bool AI_Movement::parseNodeIndex(std::string_view name, int32_t& index) {
    if (name.substr(0, kNodePrefix.size()) != kNodePrefix) return false;
    const std::string_view digits = name.substr(kNodePrefix.size());
    if (digits.empty()) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return false;
    index = value;
    return true;
}

void AI_Movement::fault(Fault kind, const std::string& what) {
    if (faults_ & kind) return;
    faults_ |= kind;
    engine::log::error("AI_Movement on '", node().name(), "': ", what, "; skipping the frame");
}

engine::Node* AI_Movement::pathNode(int64_t i) {
    AI_Path* path = myPath.get();
    if (!path) {
        fault(kNoPath, "no racing path");
        return nullptr;
    }
    engine::Node* n = (i >= 0 && i < path->nodeCount()) ? path->nodeAt(static_cast<int>(i)) : nullptr;
    if (!n)
        fault(kIndexOutsidePath, engine::log::concat("path '", path->node().name(), "' has no node ", i, " (it holds ",
                                                     path->nodeCount(), ")"));
    return n;
}

void AI_Movement::logPosition(const std::string& line) const {
    if (enablePositionLogging) engine::log::info(line);
}

void AI_Movement::placeAt(const engine::Node& at, const engine::Node& facing) {
    placeAt(at.position(), facing.position());
}

void AI_Movement::placeAt(const glm::vec3& at, const glm::vec3& facing) {
    const glm::vec3 p = at + kDropHeight;
    // Turned about the vertical only: a bike pitched towards a node below its drop point
    // would land on its front wheel.
    glm::vec3 flat = facing - at;
    flat.y = 0.0f;
    engine::Node& self = node();
    if (glm::dot(flat, flat) > 1e-12f)
        self.setPositionAndRotation(p, engine::rotation::lookRotation(glm::normalize(flat)));
    else
        self.setPosition(p);
}

void AI_Movement::placeOnGrid(const engine::Node& start, const engine::Node& facing) {
    const AI_Path* path = myPath.get();
    const int64_t back = reverseRace ? 1 : -1;
    glm::vec3 here = start.position();
    glm::vec3 front = facing.position();
    float left = gridBack;
    int64_t behindSpot = startIndex;  // the path node just behind the place
    // Node by node back along the path; before its first node, straight on along the last leg.
    for (int64_t i = int64_t{startIndex} + back; left > 0.0f; i += back) {
        const engine::Node* n = path && i >= 0 && i < path->nodeCount() ? path->nodeAt(static_cast<int>(i)) : nullptr;
        glm::vec3 behind;
        if (n) {
            behind = n->position();
        } else {
            const glm::vec3 leg = here - front;
            if (glm::dot(leg, leg) < 1e-12f) break;
            behind = here + glm::normalize(leg) * left;
        }
        if (n) behindSpot = i;
        const float d = glm::distance(here, behind);
        if (d >= left) {
            front = here;
            here += (behind - here) * (left / d);
            break;
        }
        left -= d;
        front = here;
        here = behind;
    }
    // Ranked from where it stands: a rider lined up behind has not reached the start node.
    currentIndex = static_cast<int32_t>(behindSpot);
    placeAt(here, front);
}

void AI_Movement::start() {
    currentIndex = startIndex;
    reverseRace = endIndex < startIndex;

    engine::Node* startNode = pathNode(startIndex);
    engine::Node* facing = startNode ? pathNode(int64_t{startIndex} + (reverseRace ? -1 : 1)) : nullptr;
    myBC = getComponent<BikeControl>();
    abs = getComponent<AI_Bike_Settings>();
    if (!myBC) fault(kNoBike, "no BikeControl on the rider's node");
    if (!abs) fault(kNoSettings, "no AI_Bike_Settings on the rider's node");
    const difficultyVariables* row = abs ? abs->difficultyFor(Skill) : nullptr;
    if (abs && !row)
        fault(kSkillOutsideTable, engine::log::concat("Skill ", Skill, " outside the difficulty table of ",
                                                      abs->difficultyLevels.size(), " rows"));
    if (!startNode || !facing || !myBC || !row) return;  // the driver stays idle; the fault is logged

    if (gridBack > 0.0f)
        placeOnGrid(*startNode, *facing);
    else
        placeAt(*startNode, *facing);

    waitTime = row->waitTime;
    nodeFollowDistance = row->nodeFollowDistance;
    BikeControl::BikeSetting& tuning = myBC->bikeSetting;
    tuning.LimitForwardSpeed *= row->maxSpeedMultiplier;
    tuning.bikePower *= row->enginePowerMultiplier;
    tuning.stiffness *= row->tyresStiffnessMultiplier;

    maxAllowedSpeed = tuning.LimitForwardSpeed;
    timer = waitTime;
    ready_ = true;
    if (!myBC->roadReturn) myBC->roadReturn = this;
}

void AI_Movement::ManageSpeed() {
    if (forcedDecrease) {
        speed = -1.0f;
        return;
    }
    BikeControl* bike = myBC.get();
    AI_Bike_Settings* settings = abs.get();
    if (!bike || !settings) return;
    const std::optional<float> fraction = settings->fractionForSteer(bike->intent.steer);
    if (!fraction) return;  // a steering value that fits no band leaves the order as it was
    speed = (bike->speed < maxAllowedSpeed * *fraction || forcedIncrease) ? 1.0f : -1.0f;
}

bool AI_Movement::requireReseting() const {
    const engine::Node* target = curTarget.get();
    if (!target) return false;
    const float above = node().position().y - target->position().y;
    if (above <= -fallDistance) return true;
    // High above its target a rider is lost only on the ground (on something beside the
    // course); in the air it is flying a jump, and putting it back then threw away a good one.
    const BikeControl* bike = myBC.get();
    return above >= fallDistance && bike && bike->grounded;
}

void AI_Movement::applyNodeOrder(const engine::Node& pathPoint, bool alwaysLogOrder) {
    const Node_Speed_Info* info = pathPoint.getComponent<Node_Speed_Info>();
    if (!info) return;
    switch (info->orderFor(reverseRace)) {
        case SpeedOrder::Boost:
            if (!useSpeedUp) return;
            if (alwaysLogOrder || enablePositionLogging) engine::log::info("Speed Boosted!");
            forcedDecrease = false;
            forcedIncrease = true;
            speed = 1.0f;
            return;
        case SpeedOrder::Brake:
            if (!useSpeedDown) return;
            if (alwaysLogOrder || enablePositionLogging)
                engine::log::info("Break applied for ", shortFloat(info->breakTime), "s");
            forcedDecrease = true;
            forcedIncrease = false;
            startRoutine(RemoveNodeDecreaseEffect(info->breakTime));
            speed = -1.0f;
            return;
        case SpeedOrder::Nothing:
            return;
    }
}

engine::Routine AI_Movement::RemoveNodeDecreaseEffect(float brakeTime) {
    co_await engine::WaitForSeconds{brakeTime};
    forcedDecrease = false;
}

bool AI_Movement::ResetPosition(ResetCause cause) {
    // Work out where the rider goes before changing anything, so that a path too short for
    // the reset leaves the driver as it was.
    const bool repeat = lastCurrentIndex == currentIndex;
    const int64_t step = reverseRace ? -1 : 1;
    const int64_t index = int64_t{currentIndex} + (repeat ? step : 0);
    engine::Node* dropAt = pathNode(index - step);
    engine::Node* facing = dropAt ? pathNode(index) : nullptr;
    if (!dropAt || !facing) return false;  // both lie inside the path, so index fits 32 bits

    engine::log::info("We resetted AI coz it was stuck at a point too long!");
    if (repeat) {
        engine::log::info(
            "Had to increase the current index coz AI was getting spawned again and again at the same point");
        currentIndex = static_cast<int32_t>(index);
    } else {
        lastCurrentIndex = currentIndex;
    }
    if (cause == ResetCause::Crawl)
        ++crawlResets;
    else
        ++fallResets;

    moveTo(*dropAt, *facing);
    if (timer <= 0.0f) timer = waitTime;
    return true;
}

void AI_Movement::moveTo(const engine::Node& at, const engine::Node& facing) {
    // Deactivating ends this node's routines (pending brake releases among them) and takes
    // the bike's body out of the simulation; reactivating puts it back at the new pose.
    engine::Node& self = node();
    self.setActive(false);
    placeAt(at, facing);
    speed = 1.0f;
    stalled_ = 0.0f;
    backOff_ = 0.0f;
    self.setActive(true);
    // A body switched off and on starts again at rest; keeping a fall's speed would throw
    // the bike straight off the road again.
    if (engine::RigidBody* body = getComponent<engine::RigidBody>()) {
        body->setVelocity(glm::vec3(0.0f));
        body->setAngularVelocity(glm::vec3(0.0f));
    }
}

int64_t AI_Movement::lastPassedIndex() const {
    const AI_Path* path = myPath.get();
    if (!path || path->nodeCount() == 0) return -1;
    const int64_t last = path->nodeCount() - 1;
    const int64_t step = reverseRace ? -1 : 1;
    const int64_t target = reverseRace ? int64_t{currentIndex} - 1 : int64_t{currentIndex};
    // A crash rarely throws a bike more than a few nodes back from its target.
    constexpr int64_t kSearch = 12;
    const glm::vec3 here = node().position();
    int64_t found = std::clamp(target - step, int64_t{0}, last);
    for (int64_t n = 1; n <= kSearch; ++n) {
        const int64_t i = target - n * step;
        const int64_t next = i + step;
        if (i < 0 || i > last) break;
        found = i;
        if (next < 0 || next > last) continue;
        const engine::Node* a = path->nodeAt(static_cast<int>(i));
        const engine::Node* b = path->nodeAt(static_cast<int>(next));
        if (!a || !b) continue;
        glm::vec3 along = b->position() - a->position();
        glm::vec3 off = here - a->position();
        along.y = off.y = 0.0f;
        if (glm::dot(off, along) >= 0.0f) return i;
    }
    return found;
}

void AI_Movement::measureBends(const AI_Path& path) const {
    const int64_t count = path.nodeCount();
    const int64_t step = reverseRace ? -1 : 1;
    const auto flat = [&](int64_t i) {
        const engine::Node* n = path.nodeAt(static_cast<int>(std::clamp(i, int64_t{0}, count - 1)));
        return n ? glm::vec2(n->position().x, n->position().z) : glm::vec2(0.0f);
    };
    bends_.assign(static_cast<std::size_t>(count), Bend{});
    for (int64_t i = 0; i < count; ++i) {
        Bend& bend = bends_[static_cast<std::size_t>(i)];
        const glm::vec2 b = flat(i);
        bend.at = b;
        if (i - step >= 0 && i - step < count) bend.leg = glm::distance(flat(i - step), b);
        if (i - 2 * step < 0 || i - 2 * step >= count || i + 2 * step < 0 || i + 2 * step >= count) continue;
        const glm::vec2 a = flat(i - 2 * step), c = flat(i + 2 * step);
        const glm::vec2 ab = b - a, bc = c - b, ac = c - a;
        const float cross = std::fabs(ab.x * bc.y - ab.y * bc.x);
        if (cross < 1e-4f) continue;  // straight
        bend.radius = glm::length(ab) * glm::length(bc) * glm::length(ac) / (2.0f * cross);
    }
    bendsOf_ = &path;
    bendsReverse_ = reverseRace;
}

float AI_Movement::bendSpeedAhead() const {
    const AI_Path* path = myPath.get();
    if (!path || bendGrip <= 0.0f) return std::numeric_limits<float>::infinity();
    const int64_t count = path->nodeCount();
    if (bendsOf_ != path || bendsReverse_ != reverseRace || static_cast<int64_t>(bends_.size()) != count)
        measureBends(*path);
    const int64_t step = reverseRace ? -1 : 1;
    // Along the path from the target on, each node's bend radius from the chord two nodes each
    // way (single node steps are too short to measure a bend by); the speed now is the
    // fastest from which braking still reaches every bend's speed. The lowest of those speeds
    // is the root of the lowest square.
    constexpr int64_t kAhead = 30;  // about 180 m, more than braking from top speed takes
    const glm::vec3 here3 = node().position();
    const int64_t target = reverseRace ? int64_t{currentIndex} - 1 : int64_t{currentIndex};
    float along = 0.0f;
    float lowest = std::numeric_limits<float>::infinity();
    for (int64_t k = 0; k < kAhead; ++k) {
        const int64_t i = target + step * k;
        if (i - 2 * step < 0 || i - 2 * step >= count || i + 2 * step < 0 || i + 2 * step >= count) break;
        const Bend& bend = bends_[static_cast<std::size_t>(i)];
        along += k == 0 ? glm::distance(glm::vec2(here3.x, here3.z), bend.at) : bend.leg;
        if (bend.radius < 0.0f) continue;  // straight
        lowest = std::min(lowest, bendGrip * bend.radius + 2.0f * bendBraking * along);
    }
    return std::sqrt(lowest);
}

void AI_Movement::keepClear(BikeControl& bike) {
    // The path's steer: what update() wrote this frame, or (when it wrote none) what it asked
    // for before the last swerve.
    if (bike.intent.steer != clearSteer_) pathSteer_ = bike.intent.steer;
    const engine::Node& self = node();
    const glm::vec3 here = self.position();
    const glm::vec3 ahead = self.forward();
    const glm::vec3 right = self.right();
    const float mine = bike.speed / kSpeedUnit;  // m/s
    float nearest = kTrafficRange, side = 0.0f, closing = 0.0f;
    bool found = false;
    for (const engine::Weak<BikeControl>& other : traffic->bikes) {
        const BikeControl* o = other.get();
        if (!o || o == &bike || !o->isActiveAndEnabled()) continue;
        const glm::vec3 at = o->node().position();
        const glm::vec3 off = at - here;
        const float along = glm::dot(off, ahead);
        if (along <= 0.0f || along >= nearest) continue;
        const float across = glm::dot(off, right);
        if (std::fabs(across) > kLaneHalfWidth) continue;
        nearest = along;
        side = across;
        closing = mine - o->speed / kSpeedUnit * glm::dot(o->node().forward(), ahead);
        found = true;
    }
    float steer = pathSteer_;
    if (found) {
        if (closing > 0.0f && nearest - kBikeLength < closing * kHeadway + kGapMargin) speed = -1.0f;
        // On the side the path turns to: passing on the outside of a bend ran riders into its
        // outer barrier. On a straight, away from the bike ahead.
        const bool toRight = pathSteer_ != 0.0f ? pathSteer_ > 0.0f : side < 0.0f;
        steer = std::clamp(steer + (toRight ? kPassSteer : -kPassSteer), -1.0f, 1.0f);
    }
    bike.intent.steer = steer;
    clearSteer_ = steer;
}

bool AI_Movement::putBackOnRoad(BikeControl&) {
    const AI_Path* path = myPath.get();
    const int64_t at = ready_ ? lastPassedIndex() : -1;
    if (at < 0 || !path) return false;
    // Facing the next node; on a path's last node, from the one before it.
    const int64_t step = reverseRace ? -1 : 1;
    const bool atEnd = at + step < 0 || at + step >= path->nodeCount();
    engine::Node* dropAt = pathNode(atEnd ? at - step : at);
    engine::Node* facing = dropAt ? pathNode(atEnd ? at : at + step) : nullptr;
    if (!dropAt || !facing) return false;
    moveTo(*dropAt, *facing);
    timer = waitTime;
    return true;
}

void AI_Movement::update() {
    if (!startRacing || !ready_) return;
    BikeControl* bike = myBC.get();
    if (!bike) {
        fault(kNoBike, "the BikeControl is gone");
        return;
    }

    // Completion: past the finish the rider brakes to a halt, straight on. Left on its last
    // order it rode on at full throttle into whatever came after the finish.
    if (reverseRace ? currentIndex < endIndex : currentIndex >= endIndex) {
        completedRace = true;
        bike->intent.steer = 0.0f;
        // Down to walking pace, then no throttle: a brake held at rest would engage reverse.
        bike->setThrottle(bike->speed > kCrawlSpeed ? -1.0f : 0.0f);
        return;
    }

    // Down after a crash: nothing to ride until the rider's recovery puts the bike back on the
    // road, so neither the crawl nor the fall test may take the fallen bike for a stuck one.
    if (bike->crash) {
        timer = waitTime;
        stalled_ = 0.0f;
        backOff_ = 0.0f;
        bike->intent.steer = 0.0f;
        bike->setThrottle(0.0f);
        return;
    }

    // Every node this frame may read, before anything changes: the target, and node
    // currentIndex, whose name and speed node count when the target is reached or passed.
    const int64_t here = currentIndex;
    engine::Node* target = pathNode(reverseRace ? here - 1 : here);
    engine::Node* orderNode = target ? (reverseRace ? pathNode(here) : target) : nullptr;
    if (!target || !orderNode) return;

    ManageSpeed();

    curTarget = target;
    engine::Node& self = node();
    const glm::vec3 local = self.inverseTransformPoint(target->position());

    if (bike->speed <= maxAllowedSpeed * kSlowFraction) {
        speed = 1.0f;
        forcedDecrease = false;
        forcedIncrease = false;
    }

    const float d = glm::distance(self.position(), target->position());
    const float followDistance =
        std::clamp(bike->speed / kSpeedUnit * kLookAheadSeconds, std::min(kMinFollowDistance, nodeFollowDistance),
                   nodeFollowDistance);
    if (local.z >= 0.0f) {
        if (d > followDistance) {
            const float len = glm::length(local);
            if (len > 0.0f) bike->intent.steer = local.x / len;
        } else {
            int32_t named = 0;
            // The largest number has no next index; no real path is that long.
            if (!parseNodeIndex(orderNode->name(), named) ||
                (!reverseRace && named == std::numeric_limits<int32_t>::max())) {
                fault(kMalformedName, "path node '" + orderNode->name() + "' is not named Node_ + index");
                return;
            }
            logPosition("Reached point " + orderNode->name());
            applyNodeOrder(*orderNode, false);
            // The name, not the list position, says where the path goes next.
            currentIndex = reverseRace ? named - 1 : named + 1;
        }
    } else if (d < maxLeavableDist) {
        if (orderNode->getComponent<Node_Speed_Info>())
            applyNodeOrder(*orderNode, reverseRace);
        else
            speed = 0.0f;  // a plain node passed behind: coast for this one frame
        logPosition("Reached point " + orderNode->name());
        currentIndex = reverseRace ? currentIndex - 1 : currentIndex + 1;
    } else {
        // The target lies far behind: the rider has overshot a bend or been turned round.
        // Keeping the last steering value would let it ride the course backwards at speed,
        // where neither the crawl nor the fall test ever brings it back; turn it round
        // towards the target on full lock instead.
        bike->intent.steer = local.x >= 0.0f ? 1.0f : -1.0f;
    }

    // Stopped against something: back away, the nose swinging towards the target.
    const float dt = time().deltaTime();
    if (backOff_ > 0.0f) {
        backOff_ = std::max(0.0f, backOff_ - dt);
        speed = -1.0f;
        bike->intent.steer = local.x < 0.0f ? 1.0f : -1.0f;
    } else if (bike->speed <= kCrawlSpeed && speed > 0.0f) {
        stalled_ += dt;
        if (stalled_ >= kStallSeconds) {
            stalled_ = 0.0f;
            backOff_ = kBackOffSeconds;
        }
    } else {
        stalled_ = 0.0f;
    }

    // Crawl test.
    if (bike->speed <= kCrawlSpeed)
        timer -= time().deltaTime();
    else
        timer = waitTime;
    if (timer <= 0.0f) {
        timer = 0.0f;
        if (!ResetPosition(ResetCause::Crawl)) return;
    }
    // Fall test; a second reset in the same frame moves the rider one node further on.
    if (requireReseting() && !ResetPosition(ResetCause::Fall)) return;

    if (speed > 0.0f && bike->speed / kSpeedUnit > bendSpeedAhead()) speed = -1.0f;
    if (traffic) keepClear(*bike);
    bike->setThrottle(speed);
}
