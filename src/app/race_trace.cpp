/*
 * Writes the state of the race as a line of JSON at each physics step while a file is open. The
 * object adds itself to the world when built and removes itself when destroyed, so the world must
 * outlive it. A step gets the race controller from the watch and reads the standings and the bikes
 * through it. A failed write closes the file and keeps the message, after which further steps do
 * nothing.
 */
#include "app/race_trace.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "ai/ai_movement.h"
#include "app/race_watch.h"
#include "bike/bike_control.h"
#include "engine/node.h"
#include "engine/world.h"
#include "race/menu_manager.h"
#include "race/player_position.h"
#include "race/rank_manager.h"

namespace app {
namespace {

// snprintf cuts the text at 63 characters, so keys must stay short. A value of 1.5 under t comes
// out as "t":1.5000.
void appendNumber(std::string& out, const char* key, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "\"%s\":%.4f", key, value);
    out += buf;
}

void appendBike(std::string& out, const engine::Node& node, bool player, const BikeControl& bike, int index) {
    // The first bike directly follows the opening bracket and takes no comma. This looks at the
    // last character, so out must not be empty.
    out += out.back() == '[' ? "{" : ",{";
    // The name goes through the JSON library so that quotes and backslashes in it are escaped.
    out += "\"name\":" + nlohmann::json(node.name()).dump() + ",\"player\":" + (player ? "true" : "false") + ",";
    const glm::vec3 p = node.position();
    appendNumber(out, "x", p.x);
    out += ",";
    appendNumber(out, "y", p.y);
    out += ",";
    appendNumber(out, "z", p.z);
    out += ",";
    appendNumber(out, "speed", bike.speed);
    out += ",\"index\":" + std::to_string(index) + ",\"crash\":" + (bike.crash ? "true" : "false") + "}";
}

}  // namespace

RaceTrace::RaceTrace(engine::World& world, RaceWatch& watch) : world_(world), watch_(watch) { world_.addSystem(this); }

RaceTrace::~RaceTrace() {
    world_.removeSystem(this);
    close();
}

std::string RaceTrace::close() {
    // fclose flushes what is still buffered, so a full disk may show up only here. An error kept
    // from an earlier write is not replaced.
    if (file_ && std::fclose(file_) != 0 && error_.empty())
        error_ = "--trace " + path_ + ": writing failed (" + std::strerror(errno) + ")";
    file_ = nullptr;
    return error_;
}

std::string RaceTrace::open(const std::string& path) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return "--trace " + path + ": cannot be written (" + std::strerror(errno) + ")";
    return {};
}

void RaceTrace::physicsStep(float) {
    if (!file_) return;
    Menu_Manager* m = watch_.menu();
    const Rank_Manager* rank = m ? m->getComponent<Rank_Manager>() : nullptr;
    std::string line = "{";
    appendNumber(line, "t", world_.time().time());
    line += ",";
    appendNumber(line, "clock", rank ? rank->passedTime : 0.0f);
    line += ",\"rank\":" + std::to_string(rank ? rank->lastPlayerRank : 0) + ",\"bikes\":[";
    if (m) {
        if (const BikeControl* bike = m->thePlayerBike.get()) {
            const playerPosition* pp = bike->getComponent<playerPosition>();
            appendBike(line, bike->node(), true, *bike, pp ? pp->currentIndex : 0);
        }
        // An index outside the list leaves the player's bike as the only entry.
        if (m->currentLevelIndex >= 0 && static_cast<std::size_t>(m->currentLevelIndex) < m->allLevels.size()) {
            for (const auto& weak : m->allLevels[static_cast<std::size_t>(m->currentLevelIndex)].opponents) {
                const engine::Node* n = weak.get();
                const BikeControl* bike = n ? n->getComponent<BikeControl>() : nullptr;
                const AI_Movement* ai = n ? n->getComponent<AI_Movement>() : nullptr;
                if (bike && ai) appendBike(line, *n, false, *bike, ai->currentIndex);
            }
        }
    }
    line += "]}\n";
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) {
        error_ = "--trace " + path_ + ": writing failed (" + std::strerror(errno) + ")";
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace app
