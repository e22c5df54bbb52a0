#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace replay {

// A hash of the data folder a race ran on: one per file (by its path below the folder, "/"
// separated) and one over all of them, so a replay can say which file differs.
struct DataFingerprint {
    std::uint64_t total = 0;
    std::map<std::string, std::uint64_t> files;
};
DataFingerprint fingerprintDataFolder(const std::string& dir);

// The first difference between what a replay was recorded with and what is here, as a
// phrase ("levels.json differs"), or empty.
std::string describeDataMismatch(const std::map<std::string, std::uint64_t>& recorded,
                                 const std::map<std::string, std::uint64_t>& here);

}  // namespace replay
