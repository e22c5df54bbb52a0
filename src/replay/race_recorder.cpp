/*
 * Builds a ReplayFile while the race runs. update waits until the menu manager has a player bike
 * and a valid level, then fills the header, lists the riders and hooks onStep into the player's
 * intentTap. From then on each tapped step adds an intent, perhaps a split and perhaps a pose
 * sample. When the game-over screen is active, finish writes the result, unhooks the tap and moves
 * the file out to the context. step_ is the shared clock that intents, poses and splits are
 * counted in.
 */
#include "replay/race_recorder.h"

#include <algorithm>

#include "ai/ai_movement.h"
#include "bike/bike_control.h"
#include "career/player_db.h"
#include "career/player_skill.h"
#include "engine/log.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "race/autopilot_handover.h"
#include "race/menu_manager.h"
#include "race/player_position.h"
#include "race/rank_manager.h"
#include "replay/recording_context.h"
#include "replay/replay_intent_feed.h"

namespace replay {

// Tries at once, so that no step is missed when the bike has already been chosen.
void RaceRecorder::start() { update(); }

void RaceRecorder::update() {
    Menu_Manager* m = menu_ ? menu_.get() : getComponent<Menu_Manager>();
    if (!m) return;
    menu_ = m;
    if (!started_) {
        // Without a bike or a valid level nothing is marked as started, and the next update tries
        // again.
        BikeControl* player = m->thePlayerBike.get();
        if (!player || m->currentLevelIndex < 0 || static_cast<std::size_t>(m->currentLevelIndex) >= m->allLevels.size())
            return;
        started_ = true;
        rank_ = getComponent<Rank_Manager>();
        const RecordingContext* context = world().services().get<RecordingContext>();
        ReplayHeader& h = file_.header;
        h.formatVersion = kReplayFormatVersion;
        h.poseEvery = kPoseEvery;
        h.stepSeconds = time().fixedDeltaTime;
        h.level = m->currentLevelIndex;
        h.bike = m->bikeChoice;
        h.skin = m->skinChoice;
        h.checkpointRace = m->checkPointRace;
        if (context) {
            h.gameVersion = context->gameVersion;
            h.seed = context->seed;
            h.autopilot = context->autopilot;
            h.dataHash = context->dataHash;
            h.dataFiles = context->dataFiles;
            if (context->localTime) h.date = context->localTime();
        }
        if (const Player_Skill* skill = player->getComponent<Player_Skill>()) {
            const auto* store = world().services().get<platform::KeyValueStore>();
            // Levels set on the component win when it says overwrite, or when there is no store;
            // otherwise the stored ones count. The order is engine, brakes, tyres in both cases.
            h.upgrades = skill->overwrite || !store ? std::array<int, 3>{skill->engineLevel, skill->brakesLevel, skill->tyresLevel}
                                                    : std::array<int, 3>{store->getInt(skill->ENPF_Name),
                                                                         store->getInt(skill->BRPF_Name),
                                                                         store->getInt(skill->TYPF_Name)};
        }
        // The player must go in first: samplePoses, noteSplits and finish take riders_[0] as the
        // player. riders_ and h.riders grow together, so an index means the same rider in both.
        riders_.push_back(riderRefOf(*player));
        h.riders.push_back(player->node().name());
        for (const auto& weak : m->allLevels[static_cast<std::size_t>(m->currentLevelIndex)].opponents) {
            engine::Node* n = weak.get();
            BikeControl* bike = n ? n->getComponent<BikeControl>() : nullptr;
            if (!bike) continue;
            riders_.push_back(riderRefOf(*bike));
            h.riders.push_back(n->name());
        }
        if (context && context->feed) {
            auto* feed = player->node().addComponent<ReplayIntentFeed>();
            // Borrowed, not copied: the context's recording must stay alive while the feed rides
            // on it.
            feed->intents = &context->feed->intents;
            player->intentSource = feed;
            // Asks the handover to leave the bike's intent source alone, so that the feed set
            // above keeps the bike.
            if (auto* handover = player->getComponent<AutopilotHandover>()) handover->keepIntentSource = true;
        }
        // Hooked last, when the header and the riders are complete, because the first step already
        // takes a sample.
        player->intentTap = [this](const BikeIntent& intent) { onStep(intent); };
    }
    if (!done_ && m->gameOverScreen && m->gameOverScreen->activeInHierarchy()) finish();
}

void RaceRecorder::onStep(const BikeIntent& intent) {
    if (done_) return;
    const Menu_Manager* m = menu_.get();
    // Noted before the intent is stored, so goStep_ is the index of the first intent taken with
    // the race begun.
    if (goStep_ < 0 && m && m->hasBegun) goStep_ = step_;
    file_.intents.push_back(intent);
    noteSplits();
    // Samples fall on steps 0, 5, 10 and so on. Step 0 is included, so even a short recording has
    // a pose.
    if (step_ % static_cast<std::uint32_t>(kPoseEvery) == 0) {
        file_.poses.push_back(sample());
        if (const auto* context = world().services().get<RecordingContext>(); context && context->sampled)
            context->sampled(file_.poses.back());
    }
    // Raised last, so the intent, the split and the sample above all belong to the same step
    // number.
    ++step_;
}

PoseSample RaceRecorder::sample() const {
    const Menu_Manager* m = menu_.get();
    const Rank_Manager* rank = rank_.get();
    HudSample race;
    race.clock = rank ? rank->passedTime : 0.0f;
    race.rank = rank ? rank->lastPlayerRank : 0;
    race.checkpoints = m ? m->checkPointsPassed : 0;
    race.begun = m && m->hasBegun;
    return samplePoses(step_, riders_, race);
}

// A split at every checkpoint of a checkpoint race; at each quarter of the path in a sprint.
void RaceRecorder::noteSplits() {
    const Menu_Manager* m = menu_.get();
    if (!m || goStep_ < 0) return;
    // Time is counted in steps, not read from a clock: goStep_ 150 and step_ 1150 at 0.02 s give
    // 20 s.
    const float elapsed = static_cast<float>(step_ - goStep_) * file_.header.stepSeconds;
    if (file_.header.checkpointRace) {
        // A loop, because the count may rise by more than one between two steps; those splits then
        // share one time.
        while (splitsDue_ < m->checkPointsPassed) {
            file_.result.splits.push_back(elapsed);
            ++splitsDue_;
        }
        return;
    }
    const BikeControl* player = riders_.empty() ? nullptr : riders_[0].bike.get();
    const playerPosition* pp = player ? player->getComponent<playerPosition>() : nullptr;
    // Equal ends would make the division below one by zero.
    if (!pp || pp->endIndex == pp->startIndex) return;
    const float done = static_cast<float>(pp->currentIndex - pp->startIndex) / static_cast<float>(pp->endIndex - pp->startIndex);
    // From index 10 to 210, index 115 is 105 / 200 = 0.525 of the way, so the quarters at 0.25 and
    // 0.5 are due and the one at 0.75 is not.
    while (splitsDue_ < 4 && done >= 0.25f * static_cast<float>(splitsDue_ + 1)) {
        file_.result.splits.push_back(elapsed);
        ++splitsDue_;
    }
}

void RaceRecorder::finish() {
    noteSplits();  // the finish itself, when it came with this frame's step
    done_ = true;
    const Menu_Manager* m = menu_.get();
    const Rank_Manager* rank = rank_.get();
    ReplayResult& r = file_.result;
    r.finished = true;
    r.passedTime = rank ? rank->passedTime : 0.0f;
    r.rank = rank ? rank->lastPlayerRank : 0;
    r.won = m && m->hasWon;
    r.steps = step_;
    r.raceSeconds = goStep_ < 0 ? 0.0f : static_cast<float>(step_ - goStep_) * file_.header.stepSeconds;
    for (const RiderRef& rider : riders_)
        r.finalPositions.push_back(rider.bike ? rider.bike->node().position() : glm::vec3(0.0f));
    // The tap calls into this recorder, so it is taken off before the file is given away.
    if (BikeControl* player = riders_.empty() ? nullptr : riders_[0].bike.get()) player->intentTap = nullptr;
    // Copied before the move below: afterwards file_ no longer holds the recording, and splits()
    // answers from this copy.
    splits_ = file_.result.splits;
    const auto* context = world().services().get<RecordingContext>();
    if (context && context->finished) context->finished(std::move(file_));
}

}  // namespace replay
