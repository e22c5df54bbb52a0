#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "engine/system.h"

namespace engine {
class World;
}
class AI_Movement;
class BikeControl;
class Menu_Manager;
class playerPosition;
namespace engine {
class Node;
}

namespace app {

// Watches the race of a run from outside the game for the automation options: when "GO!"
// came, when each computer rider completed, how often the player's bike crashed, and whether
// the results are up. It reads the game's components after every frame and changes nothing.
// It follows the race controller into every new race scene: a replay starts afresh, and the
// summary tells of the last race.
class RaceWatch : public engine::System {
public:
    struct Opponent {
        std::string name;  // the rider's node name
        bool completed = false;
        double time = 0.0;  // scaled seconds from "GO!" to completion
        int crawlResets = 0;
        int fallResets = 0;
        int crashes = 0;           // times its bike went down
        bool wasCrashed = false;  // down in the last frame
    };

    explicit RaceWatch(engine::World& world);
    ~RaceWatch() override;
    RaceWatch(const RaceWatch&) = delete;
    RaceWatch& operator=(const RaceWatch&) = delete;

    // The race controller of the running race scene, or null.
    Menu_Manager* menu();
    bool begun() const { return begun_; }
    bool resultsShown();
    // Every computer rider of the level has completed (false before the race is set up).
    bool opponentsDone() const;
    const std::vector<Opponent>& opponents() const { return opponents_; }
    int crashes() const { return crashes_; }

    void afterUpdate() override;
    void sceneUnloading() override;
    const char* profileName() const override { return "race_watch"; }

    // Called when the watched race's scene is about to go, with the race still all there
    // (the run's summary is kept then, not after every frame).
    std::function<void()> raceLeaving;

private:
    void follow(Menu_Manager* m);

    engine::World& world_;
    engine::Weak<Menu_Manager> menu_;
    bool begun_ = false;
    double goTime_ = 0.0;
    std::vector<Opponent> opponents_;
    // The components read of each opponent, looked up again only when its node changes: a
    // search of a bike's components every frame cost more than the rest of the watch.
    struct Watched {
        engine::Weak<engine::Node> node;
        engine::Weak<AI_Movement> ai;
        engine::Weak<BikeControl> bike;
    };
    std::vector<Watched> watched_;
    engine::Weak<BikeControl> bike_;  // the player's bike whose crashes are counted
    engine::Weak<playerPosition> progress_;  // its progress, looked up once
    bool wasCrashed_ = false;
    int crashes_ = 0;
};

// The one JSON object --summary prints at exit (format in docs/automation.md): the race as
// the game's components left it, from the race controller's results, the standings, the
// player's bonuses and progress, plus the run's game seconds and frames and every opponent.
nlohmann::ordered_json runSummary(engine::World& world, RaceWatch& watch);

}  // namespace app
