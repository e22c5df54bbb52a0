#pragma once

class AI_Movement;
class AI_Path;
namespace engine {
class Node;
}

namespace content {

struct OpponentDef;

// Puts a driver on a bike: its AI_Bike_Settings (difficulty rows, steering bands) and an
// AI_Movement on `path` with the def's skill row and reset distances. The computer riders
// and the player's autopilot share it, so both read the same kind of record. def.path and
// def.bike are the caller's business.
AI_Movement* addDriver(engine::Node& bike, const OpponentDef& def, AI_Path* path);

}  // namespace content
