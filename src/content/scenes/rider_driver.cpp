/*
 * Copies an opponent record onto two components added to the bike's node, the steering and
 * difficulty values to one and the path, skill and reset values to the other.
 */
#include "content/scenes/rider_driver.h"

#include "ai/ai_bike_settings.h"
#include "ai/ai_movement.h"
#include "content/loaders/level_table.h"
#include "engine/node.h"

namespace content {

AI_Movement* addDriver(engine::Node& bike, const OpponentDef& def, AI_Path* path) {
    // Added and filled before AI_Movement, so the settings are already on the node when the driver
    // arrives.
    auto* settings = bike.addComponent<AI_Bike_Settings>();
    settings->difficultyLevels = def.difficultyLevels;
    settings->Steer_Less_2 = def.Steer_Less_2;
    settings->Steer_Less_4 = def.Steer_Less_4;
    settings->Steer_Less_6 = def.Steer_Less_6;
    settings->Steer_Less_8 = def.Steer_Less_8;
    settings->Steer_Less_10 = def.Steer_Less_10;
    settings->Steer_More_10 = def.Steer_More_10;

    auto* ai = bike.addComponent<AI_Movement>();
    ai->myPath = path;
    ai->Skill = def.Skill;
    ai->fallDistance = def.fallDistance;
    ai->maxLeavableDist = def.maxLeavableDist;
    ai->useSpeedUp = def.useSpeedUp;
    ai->useSpeedDown = def.useSpeedDown;
    ai->enablePositionLogging = def.enablePositionLogging;
    // Returned so that the caller can go on adjusting the driver.
    return ai;
}

}  // namespace content
