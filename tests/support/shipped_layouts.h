#pragma once

#include <gtest/gtest.h>

#include "content/scenes/game_scenes.h"

// The game's own screen layouts (data/layouts), so tests build the screens a player sees.
inline const content::ScreenLayouts& shippedLayouts() {
    static const content::ScreenLayouts shipped = [] {
        auto loaded = content::loadScreenLayouts(MOTOSTREET_SOURCE_DATA_DIR);
        if (!loaded.isValid()) ADD_FAILURE() << loaded.error;
        return loaded.isValid() ? std::move(*loaded) : content::ScreenLayouts{};
    }();
    return shipped;
}
