#pragma once

#include <cstdio>
#include <string>

#include "engine/system.h"

namespace engine {
class World;
}

namespace app {

class RaceWatch;

// --trace: one JSON line per physics step (after the first race's physics has stepped):
//   {"t":1.2400,"clock":0.0000,"rank":4,"bikes":[{"name":"Scout","player":true,
//    "x":1.2345,"y":0.5000,"z":-3.2100,"speed":12.3456,"index":5,"crash":false}, ...]}
// t is scaled game time; clock the race clock and rank the player's standing (the standings'
// values, before "GO!" their initial ones); bikes the player's bike, then the level's
// computer riders, with their position in metres, speed in the bike's unit, path index and
// whether the bike is down after a crash.
// Numbers are written with a fixed four decimals, so the same run gives the same bytes.
class RaceTrace : public engine::System {
public:
    RaceTrace(engine::World& world, RaceWatch& watch);
    ~RaceTrace() override;
    RaceTrace(const RaceTrace&) = delete;
    RaceTrace& operator=(const RaceTrace&) = delete;

    // Opens the file; an empty result, or why it cannot be written.
    std::string open(const std::string& path);
    // Flushes and closes the file; the error of any failed write, else empty.
    std::string close();
    // False once a write has failed (the file is then closed and the error kept).
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    void physicsStep(float dt) override;
    const char* profileName() const override { return "trace"; }

private:
    engine::World& world_;
    RaceWatch& watch_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
};

}  // namespace app
