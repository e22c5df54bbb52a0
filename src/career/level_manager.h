#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/player_db.h"
#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

// The level list of the menu scene: stars, best times and locks from the level keys, and the
// loading screen (a random tip and a progress bar) while the race scene loads behind it.
class Level_Manager : public engine::Component {
public:
    struct level {
        std::string levelUnlockPF;  // "LV<i>_UL"; not read for level 0
        std::string levelStarsPF;   // "LV<i>_Stars", 0 .. 3
        std::string levelBestTime;  // "LV<i>_BT", seconds from "GO!" (career/best_times.h); <= 0 = none
        engine::Weak<engine::Image> lockImage;
        engine::Weak<engine::Text> levelNum;
        engine::Weak<engine::Text> bestTimeText;
        std::vector<engine::Weak<engine::Image>> Stars;  // three
        bool isUnlocked = false;
    };

    engine::Weak<Player_DB> theDB;
    std::vector<level> levelDetails;  // entry i is level index i
    std::vector<std::string> allTips;  // text ids of the loading screen's tips
    engine::Weak<engine::Node> loadingScreen;
    engine::Weak<engine::Text> loadingTipTxt;
    engine::Weak<engine::Image> loadingBar;  // fill amount 0 .. 1
    engine::Weak<engine::Image> blockingIMG;
    std::shared_ptr<engine::AsyncLoad> ao;
    // The game's one time format for the best times (the race's), given by the scene.
    std::function<std::string(float)> bestTimeFormat;

    void start() override;

    void InitializeLevelStats();
    void ApplyLevel(int i);
    void LoadSelectedLevel();
    engine::Routine LoadAsynchronously(std::string levelName);

    // Runs an operation by name, for scripts; the argument is parsed strictly.
    bool callOperation(std::string_view name, const std::optional<std::string>& argument, std::string& error);
    // Every name callOperation accepts, in a stable order.
    static std::vector<std::string_view> operationNames();
};
