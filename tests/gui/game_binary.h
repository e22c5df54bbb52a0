#pragma once

#include <array>
#include <cstdio>
#include <string>

#include <stb_image.h>
#include <sys/wait.h>

#include "window_fixture.h"

// The game binary run as a player starts it, and the screenshots it writes read back.
struct GameRun {
    int exitCode = -1;
    std::string out;
};

inline GameRun runGame(const std::string& args, bool withErrors = false) {
    // In a sanitizer build the GL driver and D-Bus keep a few allocations for the life of the
    // process, which the leak check would report; the game's own leaks are the headless
    // runs' and the unit tests' to find.
    const std::string cmd = "LSAN_OPTIONS=detect_leaks=0 " + std::string(MOTOSTREET_BINARY) + " " + args +
                            (withErrors ? " 2>&1" : " 2>/dev/null");
    GameRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A PNG as RGBA; empty (0 x 0) when it cannot be read.
inline Picture loadPicture(const std::string& path) {
    Picture p;
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
    if (!pixels) return p;
    p.rgba.assign(pixels, pixels + static_cast<std::size_t>(p.width) * p.height * 4);
    stbi_image_free(pixels);
    return p;
}
