#pragma once

#include "bike/bike_camera.h"
#include "content/loaders/screen_layout_file.h"
#include "engine/component.h"
#include "engine/object.h"
#include "race/opponent_race.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace content {

// Chooses whom the race camera follows while the race has no player's bike: on the grid the
// rider nearest its middle (so the others stand to either side), then the computer rider
// furthest along the race (by path nodes from its start). A new leader has to stay ahead for
// `holdSeconds` before the camera cuts to it, so riders side by side do not make it flick
// between them. A cut puts the camera straight behind the new bike and hands the BikeCamera
// that bike's rider and viewpoints.
class OpponentCameraDirector : public engine::Component {
public:
    engine::Weak<BikeCamera> camera;
    engine::Weak<OpponentRace> race;
    float holdSeconds = 4.0f;  // scaled seconds

    // Index into the race's opponents of the rider followed; -1 before the first frame.
    int followed() const { return followed_; }

    // In the frame step, before the camera's late step places itself behind the target.
    void update() override;

private:
    void followGrid(const OpponentRace& race);
    void followLeader(const OpponentRace& race);
    void cutTo(int index);

    int followed_ = -1;
    int challenger_ = -1;
    float challengerTime_ = 0.0f;
};

// Makes `cameraNode` the race camera: a Camera that clips at `farClip` metres (where the
// track's fog has hidden everything), the AudioListener, a BikeCamera with the dashboard, and
// the director above; the dashboard is placed by the race's layout. Returns the BikeCamera.
BikeCamera* setUpRaceCamera(engine::World& world, engine::Node* cameraNode, OpponentRace* race, float farClip,
                            const ScreenLayout& raceLayout);

// Makes `cameraNode` the player's race camera: a Camera clipping at `farClip` metres (its blur
// and grayscale filters are the pause's and the results'), the AudioListener, the BikeCamera
// filling in `dashboard`, and the camera sweep Starting_Effect. Returns the BikeCamera.
BikeCamera* setUpChaseCamera(engine::World& world, engine::Node* cameraNode, const BikeCamera::BikeUIClass& dashboard,
                             float farClip);

}  // namespace content
