#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Runs `motostreet store ARGS...`: reads, writes, lists or clears the progress store.
// `args` are the words after "store". Returns the process exit code: 0 on success,
// 1 when the store cannot be opened or saved, 2 for a usage error (message and usage
// text on `err`, nothing opened or written).
int runStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
