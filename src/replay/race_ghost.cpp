/*
 * Runs a recorded race beside the current one and compares their split times. Each update reads
 * the RaceRecorder: its step count places the ghost through PosePuppets, its growing split list
 * triggers the HUD text, and its done flag fills the results table once. Without a ghost the table
 * still lists this run's times, while the HUD text stays hidden.
 */
#include "replay/race_ghost.h"

#include <cmath>
#include <cstdio>

#include "bike/bike_control.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "replay/pose_puppets.h"
#include "replay/race_recorder.h"

namespace replay {

// Counts back from the end, since the file stores the race's length and not its start: 3150 steps
// with 60 s at 0.02 s a step give 3150 - 3000 = 150. Rounding absorbs the float error of the
// division.
double RaceGhost::goStepOf(const ReplayFile& file) {
    const double steps = static_cast<double>(file.result.steps);
    return std::max(0.0, steps - std::round(file.result.raceSeconds / file.header.stepSeconds));
}

std::string RaceGhost::difference(float mine, float ghosts) {
    const float d = mine - ghosts;
    char buf[32];
    // Rounded as shown, so a tie reads +0.00 rather than -0.00.
    const double shown = std::round(static_cast<double>(d) * 100.0) / 100.0;
    std::snprintf(buf, sizeof buf, "%s%.2f", shown < 0.0 ? "-" : "+", std::fabs(shown));
    return buf;
}

void RaceGhost::start() {
    if (engine::Text* t = splitText.get()) t->node().setActive(false);
    if (engine::Node* table = splitsTable.get()) table->setActive(false);
}

void RaceGhost::update() {
    const RaceRecorder* rec = recorder.get();
    if (!rec) return;
    if (ghost) followGhost(*rec);
    const std::vector<float>& mine = rec->splits();
    // Several splits can arrive in one frame; each is passed on in order and the last one shown
    // stays on screen.
    while (splitsSeen_ < mine.size()) {
        showSplit(splitsSeen_, mine[splitsSeen_]);
        ++splitsSeen_;
    }
    if (splitLeft_ > 0.0f) {
        // Unscaled time keeps the text up for the same real seconds when the game's time is
        // slowed.
        splitLeft_ -= time().unscaledDeltaTime();
        if (splitLeft_ <= 0.0f)
            if (engine::Text* t = splitText.get()) t->node().setActive(false);
    }
    if (rec->done() && !tableFilled_) fillTable(mine);
}

void RaceGhost::followGhost(const RaceRecorder& rec) {
    PosePuppets* p = puppets.get();
    // In step with this race from "GO!": before it the ghost waits on its own grid place.
    const double ghostGo = goStepOf(*ghost);
    const double since = rec.goStep() < 0 ? 0.0 : static_cast<double>(rec.steps()) - static_cast<double>(rec.goStep());
    const double at = ghostGo + since;
    if (p) {
        // Past its last pose sample the ghost is hidden rather than left standing there; a ghost
        // without poses is not shown at all.
        const bool riding = ghost->poses.empty() ? false : at <= ghost->poses.back().step;
        for (const PosePuppets::Puppet& puppet : p->puppets)
            if (puppet.bike) puppet.bike->node().setActive(riding);
        if (riding) p->showAt(at);
    }
}

void RaceGhost::showSplit(std::size_t index, float mine) {
    engine::Text* t = splitText.get();
    // A split the ghost did not reach has nothing to compare with, so the text stays as it was.
    if (!t || !ghost || index >= ghost->result.splits.size()) return;
    const float theirs = ghost->result.splits[index];
    t->setText(difference(mine, theirs));
    t->colour = mine - theirs < 0.0f ? kAhead : kBehind;
    t->node().setActive(true);
    splitLeft_ = kSplitShownSeconds;
}

void RaceGhost::fillTable(const std::vector<float>& mine) {
    // Set before the early return, so a scene without a table is not tried again every frame.
    tableFilled_ = true;
    engine::Node* table = splitsTable.get();
    if (!table || mine.empty()) return;
    table->setActive(true);
    for (std::size_t i = 0; i < tableLines.size(); ++i) {
        engine::Text* line = tableLines[i].get();
        if (!line) continue;
        // Rows beyond this run's splits are cleared, so no placeholder text from the scene
        // remains.
        if (i >= mine.size()) {
            line->setText("");
            continue;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%zu   %.2f", i + 1, mine[i]);
        std::string s = text;
        // With a ghost time of 13.20, a first split of 12.00 reads "1   12.00   -1.20"; without
        // one the line ends after the time.
        if (ghost && i < ghost->result.splits.size()) {
            s += "   " + difference(mine[i], ghost->result.splits[i]);
            line->colour = mine[i] - ghost->result.splits[i] < 0.0f ? kAhead : kBehind;
        }
        line->setText(s);
    }
}

}  // namespace replay
