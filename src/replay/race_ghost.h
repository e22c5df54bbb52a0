#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "replay/replay_file.h"

namespace engine {
class Text;
}

namespace replay {

class PosePuppets;
class RaceRecorder;

// The ghost of a race: a recorded run of the same level (the player's best, or the one the
// command line named) ridden along as a see-through puppet that nothing collides with, in
// step with this race from "GO!". At each split point (every checkpoint, each quarter of a
// sprint) the HUD shows this run's difference to the ghost's for a few seconds, "-1.20" in
// blue when ahead and "+0.84" in orange when behind (the sign says it without the colour);
// at the results the splits table lists every split with its difference.
class RaceGhost : public engine::Component {
public:
    static constexpr float kSplitShownSeconds = 3.0f;
    static inline const glm::vec4 kAhead{0.25f, 0.65f, 1.0f, 1.0f};   // blue
    static inline const glm::vec4 kBehind{1.0f, 0.6f, 0.1f, 1.0f};    // orange

    std::shared_ptr<const ReplayFile> ghost;  // none: only this run's splits, at the results
    engine::Weak<PosePuppets> puppets;
    engine::Weak<RaceRecorder> recorder;
    engine::Weak<engine::Text> splitText;
    engine::Weak<engine::Node> splitsTable;
    std::vector<engine::Weak<engine::Text>> tableLines;  // one per split shown at the results

    // The ghost's step in which "GO!" came.
    static double goStepOf(const ReplayFile& file);
    // "+0.84" / "-1.20": this run's time minus the ghost's, two decimals, always signed.
    static std::string difference(float mine, float ghosts);

    void start() override;
    void update() override;

private:
    void followGhost(const RaceRecorder& rec);
    void showSplit(std::size_t index, float mine);
    void fillTable(const std::vector<float>& mine);

    std::size_t splitsSeen_ = 0;
    float splitLeft_ = 0.0f;
    bool tableFilled_ = false;
};

}  // namespace replay
