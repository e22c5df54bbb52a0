#pragma once

// Runs the game binary as a child process for the benchmarks that measure it from outside:
// its wall time, and its peak resident size from wait4 (the child's own, not the bench's).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct ChildRun {
    bool exitedCleanly = false;  // exit status 0
    std::string error;           // why not, for the benchmark's error line
    double wallSeconds = 0.0;
    double peakMegabytes = 0.0;
    double cpuSeconds = 0.0;  // user + system time of the child: steadier than wall time on a busy machine
};

// argv[0] is the program; standard output and error go to the given files.
inline ChildRun runChild(std::vector<std::string> argv, const std::string& stdoutPath, const std::string& stderrPath) {
    ChildRun result;
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    const auto started = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        result.error = "fork failed";
        return result;
    }
    if (child == 0) {
        if (!std::freopen(stdoutPath.c_str(), "w", stdout) || !std::freopen(stderrPath.c_str(), "w", stderr))
            _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result.error = WIFEXITED(status) ? "the game exited with status " + std::to_string(WEXITSTATUS(status))
                                         : "the game was killed";
        return result;
    }
    result.exitedCleanly = true;
    return result;
}

// A scratch folder of this bench process (stores, scripts, logs of its runs), made on first
// use and removed when the bench exits. One per benchmark binary: `name` tells them apart.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : path_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {}
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const {
        std::filesystem::create_directories(path_);
        return path_;
    }

private:
    std::filesystem::path path_;
};
