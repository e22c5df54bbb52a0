#include "content/loaders/data_dir.h"

#include <filesystem>

namespace content {

namespace fs = std::filesystem;

namespace {
// The installed data folder seen from the program's folder: the build's install layout
// (share/motostreet/data beside bin/), set by the top-level CMakeLists.txt.
constexpr const char* kDataFromProgram = MOTOSTREET_DATA_FROM_PROGRAM;
}  // namespace

DataDirResult locateDataDir(const std::string& optionDir, const std::string& sourceDataDir,
                            const std::string& executablePath) {
    std::error_code ec;
    if (!optionDir.empty()) {
        if (fs::is_directory(optionDir, ec)) return {optionDir, {}};
        return {{}, "--data " + optionDir + ": is not a folder"};
    }
    // The installed data comes before the source tree: an installed program must read what
    // was installed with it, even on the machine whose source tree it was built from.
    std::string tried;
    const fs::path exe = executablePath.empty() ? fs::read_symlink("/proc/self/exe", ec) : fs::path(executablePath);
    if (!exe.empty()) {
        const fs::path installed = (exe.parent_path() / kDataFromProgram).lexically_normal();
        if (fs::is_directory(installed, ec)) return {installed.string(), {}};
        tried = installed.string();
    }
    if (!sourceDataDir.empty()) {
        if (fs::is_directory(sourceDataDir, ec)) return {sourceDataDir, {}};
        tried += (tried.empty() ? "" : ", ") + sourceDataDir;
    }
    return {{},
            "no data folder found (looked in " + (tried.empty() ? std::string("nothing") : tried) +
                "); name one with --data DIR"};
}

}  // namespace content
