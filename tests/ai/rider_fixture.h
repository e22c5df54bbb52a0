#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "ai/ai_bike_settings.h"
#include "ai/ai_movement.h"
#include "ai/ai_path.h"
#include "ai/node_speed_info.h"
#include "bike/bike_control.h"
#include "engine/log.h"
#include "engine/world.h"

// A straight path of nodes Node_0 .. Node_{n-1} along +z, `spacing` metres apart on flat
// ground, and a rider whose bike has no body: the bike step stays idle, so a test drives
// BikeControl::speed by hand and moves the rider by teleporting it.
struct RiderFixture {
    static constexpr float kFrame = 1.0f / 60.0f;

    engine::World world;
    AI_Path* path = nullptr;
    std::vector<engine::Node*> nodes;
    engine::Node* rider = nullptr;
    BikeControl* bike = nullptr;
    AI_Bike_Settings* settings = nullptr;
    AI_Movement* ai = nullptr;
    std::vector<std::string> lines;   // info lines of the debug log
    std::vector<std::string> errors;  // error lines of the driver

    explicit RiderFixture(int count = 12, float spacing = 10.0f) {
        engine::log::setSink([this](engine::log::Level level, std::string_view l) {
            if (level != engine::log::Level::Error)
                lines.emplace_back(l);
            else if (l.find("AI_Movement") != std::string_view::npos)
                errors.emplace_back(l);
        });
        engine::Node* root = world.createNode("Path_A");
        path = root->addComponent<AI_Path>();
        for (int i = 0; i < count; ++i) {
            engine::Node* n = world.createNode("Node_" + std::to_string(i), root);
            n->setPosition({0.0f, 0.0f, spacing * static_cast<float>(i)});
            nodes.push_back(n);
            path->nodes.emplace_back(n);
        }
        rider = world.createNode("AI_Bike");
        rider->setActive(false);  // configured first, as the race controller does
        bike = rider->addComponent<BikeControl>();
        settings = rider->addComponent<AI_Bike_Settings>();
        settings->difficultyLevels = {{"easy", 2.0f, 3.0f, 1.0f, 1.0f, 1.0f}};
        ai = rider->addComponent<AI_Movement>();
        ai->myPath = path;
        ai->fallDistance = 5.0f;
        ai->maxLeavableDist = 10.0f;
    }
    ~RiderFixture() { engine::log::setSink({}); }

    // Activates the rider (its set-up runs in the next frame), then lets it race.
    void begin(int start, int end) {
        ai->startIndex = start;
        ai->endIndex = end;
        ai->startRacing = false;
        rider->setActive(true);
        world.tick(kFrame);
        ai->startRacing = true;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) world.tick(kFrame);
    }
    // Seconds of frames, whole frames only.
    void run(float seconds) { frame(static_cast<int>(seconds / kFrame + 0.5f)); }

    // Puts the rider `offset` metres from node i (keeping its heading).
    void at(int i, glm::vec3 offset = {0.0f, 0.0f, 0.0f}) { rider->setPosition(nodes[i]->position() + offset); }

    Node_Speed_Info* speedNode(int i, typeOfSpeed op, float breakTime = 0.0f) {
        auto* info = nodes[i]->addComponent<Node_Speed_Info>();
        info->operation = op;
        info->breakTime = breakTime;
        return info;
    }

    int count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
};
