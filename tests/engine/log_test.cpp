/*
 * Collects log lines through a sink to check how the enabled and forced-on switches combine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace log = engine::log;

TEST(DebugLog, SwitchedOffForTheRestOfTheRunUnlessForcedOn) {
    std::vector<std::string> lines;
    log::setSink([&](log::Level, std::string_view l) { lines.emplace_back(l); });
    log::info("speed ", 42, " at node ", "Node_3");
    log::setEnabled(false);
    log::info("hidden");
    log::setForcedOn(true);
    log::setEnabled(false);  // a developer's --verbose wins
    log::warning("shown");
    log::setForcedOn(false);
    log::setEnabled(true);
    // The sink refers to the local vector, so it has to be replaced before the test returns.
    log::setSink({});
    EXPECT_EQ(lines, (std::vector<std::string>{"speed 42 at node Node_3", "shown"}));
}
