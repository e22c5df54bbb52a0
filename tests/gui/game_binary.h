#pragma once

#include <filesystem>
#include <string>

#include <stb_image.h>
#include <unistd.h>

#include "../integration/run_game.h"
#include "window_fixture.h"

// The game binary run as a player starts it; its standard error lands in r.err.
inline GameRun runGame(const std::string& args) {
    const std::string errFile =
        (std::filesystem::temp_directory_path() / ("motostreet-gui-" + std::to_string(getpid()) + ".err")).string();
    // In a sanitizer build the GL driver and D-Bus keep a few allocations for the life of the
    // process, which the leak check would report; the game's own leaks are the headless
    // runs' and the unit tests' to find.
    GameRun r = runGameBinary(args, errFile, "LSAN_OPTIONS=detect_leaks=0");
    std::filesystem::remove(errFile);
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
