#include "content/loaders/data_dir.h"

#include <filesystem>

namespace content {

namespace fs = std::filesystem;

DataDirResult locateDataDir(const std::string& optionDir, const std::string& sourceDataDir,
                            const std::string& executablePath) {
    std::error_code ec;
    if (!optionDir.empty()) {
        if (fs::is_directory(optionDir, ec)) return {optionDir, {}};
        return {{}, "--data " + optionDir + ": is not a folder"};
    }
    if (!sourceDataDir.empty() && fs::is_directory(sourceDataDir, ec)) return {sourceDataDir, {}};
    fs::path exe = executablePath.empty() ? fs::read_symlink("/proc/self/exe", ec) : fs::path(executablePath);
    std::string tried = sourceDataDir;
    if (!exe.empty()) {
        const fs::path installed = exe.parent_path().parent_path() / "share" / "motostreet" / "data";
        if (fs::is_directory(installed, ec)) return {installed.string(), {}};
        tried += (tried.empty() ? "" : ", ") + installed.string();
    }
    return {{},
            "no data folder found (looked in " + (tried.empty() ? std::string("nothing") : tried) +
                "); name one with --data DIR"};
}

}  // namespace content
