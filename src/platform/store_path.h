#pragma once

#include <string>

namespace platform {

struct StorePathResult {
    std::string path;   // set on success
    std::string error;  // set when no folder can be found

    bool isValid() const { return error.empty(); }
};

// The progress file from the environment: $XDG_DATA_HOME/motostreet/progress.db when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/motostreet/progress.db.
StorePathResult defaultStorePath();

// The same rule with the two variables passed in (nullptr = unset), for tests.
StorePathResult defaultStorePath(const char* xdgDataHome, const char* home);

}  // namespace platform
