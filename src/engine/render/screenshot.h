#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Empty when path can take a PNG: it names a file ending in ".png" (any case) in a folder
// that exists, and is not itself a folder. Otherwise one line saying what is wrong.
std::string checkScreenshotPath(const std::string& path);

// Writes width × height RGBA8 pixels (rows top to bottom) as an opaque PNG. Empty on
// success, else the reason.
std::string writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
