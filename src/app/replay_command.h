#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace app {

// motostreet replay [--verify] FILE [options] (docs/replays.md): watches a recorded race in a
// window, or re-simulates it headless and says whether the result is the recorded one.
// Returns the exit code: 0 verified / watched to the end, 1 a bad file or a differing
// re-simulation (one line naming the first differing step), 2 a bad command line.
int runReplayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
