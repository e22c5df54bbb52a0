#include "content/scenes/race_grid.h"

#include "content/loaders/level_table.h"
#include "content/visuals/rider_figure.h"

namespace content {

std::vector<GridPlace> raceGrid(const LevelDef& level, std::optional<int> riders) {
    const int presets = static_cast<int>(level.opponents.size());
    const int count = riders.value_or(presets);
    std::vector<GridPlace> grid;
    for (int k = 0; k < count; ++k) {
        GridPlace p;
        p.preset = k % presets;
        p.back = kGridRowGap * static_cast<float>(k / presets);
        p.keepsClear = k >= presets;
        // Skin 0 is the player's default; the computer riders wear the others in turn.
        p.riderSkin = 1 + k % (kRiderSkinCount - 1);
        grid.push_back(p);
    }
    return grid;
}

}  // namespace content
