/*
 * Sets up playback of a recorded race from the request held in the world's services. The request
 * is checked first; with no file, or a level outside the table, the scene gets just a tagged
 * camera node. Otherwise one build step makes the track, a puppet bike for each recorded rider
 * whose bike is known, and the camera with its dashboard. The viewer comes last because it is
 * handed both the puppets and the camera.
 */
#include "content/scenes/replay_scene.h"

#include "bike/bike_camera.h"
#include "bike/bike_control.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/race_scene.h"
#include "content/screens/race_dashboard.h"
#include "content/screens/replay_screen.h"
#include "content/track/track_visuals.h"
#include "content/visuals/bike_builder.h"
#include "engine/audio/audio_listener.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/rotation.h"
#include "engine/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/world.h"
#include "replay/pose_puppets.h"
#include "replay/replay_viewer.h"

namespace content {

namespace {

// The bike each recorded rider rode: the player's from the header, the others the level's.
int bikeOfRider(const GameData& data, const replay::ReplayHeader& h, std::size_t rider) {
    // The player is rider 0, so opponents are shifted by one: rider 3 reads opponents[2]. A rider
    // beyond the level's list gives -1, which the caller skips. h.level must already be checked
    // against the table.
    if (rider == 0) return h.bike;
    const auto& opponents = data.race.levels.levels[static_cast<std::size_t>(h.level)].opponents;
    return rider - 1 < opponents.size() ? opponents[rider - 1].bike : -1;
}

}  // namespace

void buildReplayScene(engine::SceneBuild& build, const GameData& data) {
    engine::World& world = build.world();
    const auto* request = world.services().get<replay::PlaybackRequest>();
    const std::shared_ptr<const replay::ReplayFile> file = request ? request->file : nullptr;
    // The build step below indexes the level table with header.level without testing it again, so
    // this check has to stay ahead of it.
    if (!file || file->header.level < 0 ||
        static_cast<std::size_t>(file->header.level) >= data.race.levels.levels.size()) {
        engine::log::error("Replay: ", file ? "the replay's level is not in the level table" : "no replay to play");
        world.createNode("Main Camera")->setTag("MainCamera");
        return;
    }
    const replay::ReplayHeader& h = file->header;
    const bool quitOnBack = request->quitOnBack;

    // The step can run after this function has returned, so it holds the recording through its own
    // shared pointer and takes the header from there again. world and data are captured by
    // reference and must outlive the build.
    build.then([&world, &data, file, quitOnBack] {
        const replay::ReplayHeader& h = file->header;
        const TrackBuild track = buildLevelTrack(world, data, h.level);
        if (!track.isValid()) return;
        engine::Node* holder = world.createNode("ReplayBikes");
        auto* puppets = holder->addComponent<replay::PosePuppets>();
        puppets->file = file;
        // All the bikes are built at the player's first recorded position, or at the origin when
        // the recording has no poses.
        const glm::vec3 start = file->poses.empty() ? glm::vec3(0.0f) : file->poses.front().bikes[0].position;
        for (std::size_t k = 0; k < h.riders.size(); ++k) {
            const int bike = bikeOfRider(data, h, k);
            if (bike < 0 || static_cast<std::size_t>(bike) >= data.bikes.bikes.size()) continue;
            // Skin 0 is the player's default; the opponents wear the others, as in the race.
            BikeBuild built = buildBike(world, data.bikes.bikes[static_cast<std::size_t>(bike)], start, 0.0f, holder,
                                        k == 0 ? h.skin : static_cast<int>(k));
            built.root->setName(h.riders[k]);
            replay::PosePuppets::makePuppet(*built.control, false);
            // k is stored with the bike because skipped riders leave gaps: if rider 1 is skipped,
            // the second puppet still belongs to rider 2.
            puppets->puppets.push_back({built.control, k});
        }

        engine::Node* cameraNode = world.createNode("Main Camera");
        cameraNode->setTag("MainCamera");
        auto* cam = cameraNode->addComponent<engine::Camera>();
        cam->farClip = visibleDistance(data.race.trackOfLevel(h.level)->data().look);
        cameraNode->addComponent<engine::AudioListener>();
        auto* chase = cameraNode->addComponent<BikeCamera>();
        // The dashboard sits above the control bar.
        const Dashboard dashboard = buildDashboard(world, data.layouts.race);
        chase->BikeUI = dashboard.widgets;
        // Moves each direct child of the canvas up by 120 units, so a widget at y 20 ends at 140.
        // Children without a RectTransform stay where they are.
        for (std::size_t c = 0; c < dashboard.canvas->childCount(); ++c)
            if (auto* rect = dashboard.canvas->child(c)->getComponent<engine::RectTransform>())
                rect->setAnchoredPosition(rect->anchoredPosition() + glm::vec2(0.0f, 120.0f));
        // The first puppet is the player's bike unless rider 0 was skipped; then the camera
        // follows the next rider that was built.
        if (!puppets->puppets.empty()) chase->target = &puppets->puppets.front().bike->node();

        engine::Node* viewerNode = world.createNode("ReplayViewer");
        auto* viewer = viewerNode->addComponent<replay::ReplayViewer>();
        viewer->puppets = puppets;
        viewer->camera = chase;
        viewer->quitOnBack = quitOnBack;
        buildReplayScreen(world, *viewer);
    });
    (void)h;
}

}  // namespace content
