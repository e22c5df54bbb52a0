/*
 * Sets up the race's camera node and, for a race without a player's bike, directs whom it follows.
 * Each frame the director picks a rider from the opponents' list, by place on the grid before the
 * start and by path nodes covered after it, and a change of rider goes through one cut that
 * retargets the chase camera. The index followed, the challenger and the challenger's time in
 * front carry over between frames. The two set-up functions differ in that the player's camera
 * gets the start sweep and a ready dashboard, while the other builds its own dashboard and gets
 * the director.
 */
#include "content/scenes/race_camera.h"

#include <cstdlib>

#include <glm/geometric.hpp>

#include "ai/ai_movement.h"
#include "bike/bike_control.h"
#include "content/screens/race_dashboard.h"
#include "engine/audio/audio_listener.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/time.h"
#include "engine/world.h"
#include "race/starting_effect.h"

namespace content {
namespace {

// Path nodes a rider has covered since its start, in either race direction.
int progress(const AI_Movement& ai) { return std::abs(ai.currentIndex - ai.startIndex); }

}  // namespace

void OpponentCameraDirector::update() {
    OpponentRace* r = race.get();
    if (!r || !camera) return;
    if (r->started())
        followLeader(*r);
    else
        followGrid(*r);
}

void OpponentCameraDirector::followGrid(const OpponentRace& r) {
    const auto& riders = r.opponents;
    glm::vec3 middle(0.0f);
    int count = 0;
    for (const auto& ai : riders)
        if (ai) {
            middle += ai->node().position();
            ++count;
        }
    // Without a single living rider there is no middle to divide for, and the camera stays as it
    // is.
    if (count == 0) return;
    middle /= static_cast<float>(count);
    int nearest = -1;
    // The huge start value stands for "nobody followed yet": with followed_ at -1 no rider
    // replaces it, so the first pick passes the half-metre test below.
    float best = 0.0f, current = 1e30f;
    for (std::size_t i = 0; i < riders.size(); ++i) {
        if (!riders[i]) continue;
        const float d = glm::distance(riders[i]->node().position(), middle);
        if (static_cast<int>(i) == followed_) current = d;
        // The millimetre margin settles ties for the lower index: riders at 0, 3, 6 and 9 m have
        // their middle at 4.5, the second and third are both 1.5 m away, and the second is kept.
        if (nearest < 0 || d < best - 1e-3f) {
            nearest = static_cast<int>(i);
            best = d;
        }
    }
    // Riders settling on the grid must not make the camera hop between two of them.
    if (nearest != followed_ && best < current - 0.5f) cutTo(nearest);
}

void OpponentCameraDirector::followLeader(const OpponentRace& r) {
    const auto& riders = r.opponents;
    // Nobody is followed yet, or the followed rider is gone: take the first one present at once,
    // and leave the search for the leader to the next frame.
    if (followed_ < 0 || followed_ >= static_cast<int>(riders.size()) || !riders[static_cast<std::size_t>(followed_)]) {
        for (std::size_t i = 0; i < riders.size(); ++i)
            if (riders[i]) {
                cutTo(static_cast<int>(i));
                break;
            }
        return;
    }
    int leader = followed_;
    for (std::size_t i = 0; i < riders.size(); ++i) {
        const AI_Movement* ai = riders[i].get();
        // Strictly greater, so a tie leaves the camera where it is: at 12 nodes each the followed
        // rider still counts as leader, and a rival needs 13.
        if (ai && progress(*ai) > progress(*riders[static_cast<std::size_t>(leader)])) leader = static_cast<int>(i);
    }
    if (leader == followed_) {
        // The followed rider is back in front, so a later challenger has to earn the full hold
        // time again.
        challenger_ = -1;
        return;
    }
    // The time belongs to one challenger; when another rider takes the lead, the count starts over
    // for him.
    if (leader != challenger_) {
        challenger_ = leader;
        challengerTime_ = 0.0f;
    }
    challengerTime_ += time().deltaTime();
    if (challengerTime_ >= holdSeconds) cutTo(leader);
}

void OpponentCameraDirector::cutTo(int index) {
    followed_ = index;
    challenger_ = -1;
    BikeCamera* cam = camera.get();
    // The index must name a living rider; both callers check that before they cut.
    AI_Movement* ai = race->opponents[static_cast<std::size_t>(index)].get();
    engine::Node& bike = ai->node();
    cam->target = &bike;
    if (const BikeControl* control = bike.getComponent<BikeControl>())
        cam->cameraSwitchView = control->bikeSetting.cameraSwitchView;
    cam->FindBiker();
    // Straight behind the new bike at once; the chase step then holds it there.
    const glm::vec3 e = bike.eulerAngles();
    // Roll is set to zero, so the picture stays level even when the bike is leaning at the moment
    // of the cut.
    cam->node().setEulerAngles({e.x + cam->Angle, e.y, 0.0f});
}

BikeCamera* setUpRaceCamera(engine::World& world, engine::Node* cameraNode, OpponentRace* race, float farClip,
                            const ScreenLayout& raceLayout) {
    auto* cam = cameraNode->addComponent<engine::Camera>();
    cam->farClip = farClip;
    cameraNode->addComponent<engine::AudioListener>();
    auto* chase = cameraNode->addComponent<BikeCamera>();
    chase->BikeUI = buildDashboard(world, raceLayout).widgets;
    auto* director = cameraNode->addComponent<OpponentCameraDirector>();
    director->camera = chase;
    director->race = race;
    return chase;
}

BikeCamera* setUpChaseCamera(engine::World&, engine::Node* cameraNode, const BikeCamera::BikeUIClass& dashboard,
                             float farClip) {
    auto* cam = cameraNode->addComponent<engine::Camera>();
    cam->farClip = farClip;
    cameraNode->addComponent<engine::AudioListener>();
    auto* chase = cameraNode->addComponent<BikeCamera>();
    chase->BikeUI = dashboard;
    cameraNode->addComponent<Starting_Effect>();
    return chase;
}

}  // namespace content
