#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "adverts/ad_empty.h"
#include "adverts/advert_bridge_builder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/ui/button.h"
#include "engine/world.h"
#include "platform/host_bridge.h"
#include "platform/host_inbox.h"

// A host that records what the game asks of it.
struct RecordingHost : platform::HostBridge {
    std::vector<std::pair<std::string, std::optional<std::string>>> calls;
    bool callMethod(std::string_view method, const std::optional<std::string>& argument) override {
        calls.emplace_back(std::string(method), argument);
        return true;
    }
    std::vector<std::string> methods() const {
        std::vector<std::string> out;
        for (const auto& c : calls) out.push_back(c.first);
        return out;
    }
};

// A world with the two scenes of the game, each carrying the advert bridge; the debug log is
// kept on and captured.
class AdvertFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::log::setEnabled(true);
        engine::log::setSink([this](engine::log::Level, std::string_view line) { logLines.emplace_back(line); });
        AdEmpty::plateform = AdEmpty::platformName::VIVO;
        platform::setCurrentHost(&host);
        world.scenes().registerScene("Main_Menu", [](engine::SceneBuild& b) { adverts::buildAdvertBridge(b.world()); });
        world.scenes().registerScene("Main_Game", [](engine::SceneBuild& b) { adverts::buildAdvertBridge(b.world()); });
    }
    void TearDown() override {
        platform::setCurrentHost(nullptr);
        AdEmpty::plateform = AdEmpty::platformName::VIVO;
        engine::log::setSink({});
        engine::log::setEnabled(true);
    }

    // Loads a scene and runs one frame, so the bridge has woken and started.
    AdEmpty& loadScene(const std::string& name) {
        world.scenes().loadScene(name);
        frames(1);
        engine::log::setEnabled(true);  // the bridge switched it off; the tests read it
        AdEmpty* bridge = AdEmpty::Instance();
        if (!bridge) throw std::runtime_error("no advert bridge after loading " + name);
        return *bridge;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.tick(1.0f / 60.0f);
    }
    static void press(engine::Node* dialog, const char* buttonName) {
        dialog->find(buttonName)->getComponent<engine::Button>()->onClick.invoke();
    }
    bool logged(std::string_view line) const {
        for (const auto& l : logLines)
            if (l == line) return true;
        return false;
    }

    RecordingHost host;
    std::vector<std::string> logLines;
    engine::World world;
};
