#pragma once

#include <optional>
#include <vector>

namespace content {

struct LevelDef;

// Metres between two rows of the grid along each racing path.
constexpr float kGridRowGap = 8.0f;

// One computer rider's place on the starting grid.
struct GridPlace {
    int preset = 0;      // index into the level's opponents: the rider it rides like
    float back = 0.0f;   // metres behind the start node on its path (AI_Movement::gridBack)
    int riderSkin = 1;   // never 0, the player's own look
    // Keeps clear of the bike ahead (AI_Movement::traffic): the riders behind the level's row.
    // The level's own riders ride as their levels were tuned.
    bool keepsClear = false;
};

// The computer riders of a race: the level's own riders, or `riders` of them. Rider k rides
// like the level's rider k % 3 (bike, path, skill and tuning) in row k / 3, so the first row
// is the level's grid as it always was and every later row lines up behind it, its riders
// keeping clear of the bikes ahead.
std::vector<GridPlace> raceGrid(const LevelDef& level, std::optional<int> riders);

}  // namespace content
