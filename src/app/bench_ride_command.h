#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Runs `motostreet bench-ride ARGS...`: one headless bike on the flat of the test ground,
// ridden with fixed inputs, printing one CSV row per physics step:
//   t,speed,rpm,gear,neutral,x,y,z
// t in seconds, speed in the bike's speed unit, rpm of the engine, the gear index, 1 while in
// neutral, the bike's position in metres. `args` are the words after "bench-ride".
// Returns 0 on success, 1 when the bike data cannot be loaded, 2 for a usage error.
int runBenchRide(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
