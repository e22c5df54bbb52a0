#pragma once

#include <string>

namespace content {

// Where the game's data folder is, in order: the --data option when given; the installed
// data beside the program (<prefix>/bin/motostreet -> <prefix>/share/motostreet/data, when
// that folder exists); the source tree's data/ when the program runs from its build tree
// (sourceDataDir, from the build's MOTOSTREET_SOURCE_DATA_DIR).
struct DataDirResult {
    std::string path;   // set on success
    std::string error;  // set when no candidate folder exists

    bool isValid() const { return error.empty(); }
};

// executablePath: the running program's path (empty: looked up from /proc/self/exe).
DataDirResult locateDataDir(const std::string& optionDir, const std::string& sourceDataDir,
                            const std::string& executablePath = {});

}  // namespace content
