#include "platform/store_path.h"

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

// The XDG base-directory rules ignore relative values, so a stray relative path never
// puts progress in whatever folder the game was started from.
bool isAbsolute(const char* value) {
    return value != nullptr && *value != '\0' && std::filesystem::path(value).is_absolute();
}

}  // namespace

StorePathResult defaultStorePath(const char* xdgDataHome, const char* home) {
    std::filesystem::path base;
    if (isAbsolute(xdgDataHome)) {
        base = xdgDataHome;
    } else if (isAbsolute(home)) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return {{},
                "cannot find a folder for the progress store: XDG_DATA_HOME is not an absolute "
                "path and HOME is not set or not absolute (use --store PATH)"};
    }
    return {(base / "motostreet" / "progress.db").string(), {}};
}

StorePathResult defaultStorePath() { return defaultStorePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }

}  // namespace platform
