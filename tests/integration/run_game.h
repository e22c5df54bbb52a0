#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

// Runs the real game binary with arguments; standard error is kept apart so that standard
// output holds only what the game prints there (the --summary object). `environment` is
// put before the command (VAR=value ...).
struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline GameRun runGameBinary(const std::string& args, const std::string& errFile,
                             const std::string& environment = "") {
    const std::string cmd = environment + " " + std::string(MOTOSTREET_BINARY) + " " + args + " 2>" + errFile;
    GameRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* f = std::fopen(errFile.c_str(), "r")) {
        while (std::size_t n = fread(buf.data(), 1, buf.size(), f)) r.err.append(buf.data(), n);
        std::fclose(f);
    }
    return r;
}
