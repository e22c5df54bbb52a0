#pragma once

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "replay/pose_sampling.h"
#include "replay/replay_file.h"

class BikeControl;
class Menu_Manager;
class Rank_Manager;

namespace replay {

struct RecordingContext;
class ReplayIntentFeed;

// Records the race of its scene: on the race controller's node, once the controller has
// chosen the player's bike. Every step of that bike it keeps the intent the step took; every
// header.poseEvery steps it samples every bike, its rider and the HUD; at the results it
// hands the finished file to the RecordingContext (world.services()). With a context feed it
// rides the player's bike on the feed's intents instead of the player's hands.
class RaceRecorder : public engine::Component {
public:
    static constexpr int kPoseEvery = 5;  // 10 samples a second at 50 steps a second

    void start() override;
    void update() override;

    const ReplayFile& recording() const { return file_; }
    bool done() const { return done_; }
    // The player's bike's steps so far, the step of "GO!" (-1 before it) and the splits.
    std::uint32_t steps() const { return step_; }
    std::int64_t goStep() const { return goStep_; }
    const std::vector<float>& splits() const { return done_ ? splits_ : file_.result.splits; }

private:
    void onStep(const BikeIntent& intent);
    PoseSample sample() const;
    void noteSplits();
    void finish();

    engine::Weak<Menu_Manager> menu_;
    engine::Weak<Rank_Manager> rank_;
    std::vector<RiderRef> riders_;
    std::vector<float> splits_;  // kept once the file has been handed on
    ReplayFile file_;
    std::uint32_t step_ = 0;
    std::int64_t goStep_ = -1;  // the step in which "GO!" came
    int splitsDue_ = 0;         // the sprint's quarters or the checkpoints passed so far
    bool started_ = false;
    bool done_ = false;
};

}  // namespace replay
