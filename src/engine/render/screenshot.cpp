/*
 * Checks a screenshot's path and pixel count before a copy with its alpha forced opaque is encoded
 * as PNG, every failure coming back as text and success as an empty string.
 */
#include "engine/render/screenshot.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <stb_image_write.h>

#include "engine/log.h"

namespace engine {

std::string checkScreenshotPath(const std::string& path) {
    namespace fs = std::filesystem;
    if (path.empty()) return "screenshot path is empty";
    const fs::path p(path);
    std::string ext = p.extension().string();
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // non-ASCII byte in a plain char can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".png") return log::concat("screenshot path '", path, "' does not end in .png");
    std::error_code ec;
    if (fs::is_directory(p, ec)) return log::concat("screenshot path '", path, "' is a folder");
    // A bare name such as shot.png has no parent, so the current folder is checked instead.
    const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec)) return log::concat("screenshot folder '", folder.string(), "' does not exist");
    return {};
}

std::string writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (std::string bad = checkScreenshotPath(path); !bad.empty()) return bad;
    // The cast comes first so the whole product is computed in size_t rather than overflowing int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return log::concat("screenshot of ", width, " x ", height, " has ", rgba.size(), " bytes of pixels");
    std::vector<std::uint8_t> opaque = rgba;
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4))
        return log::concat("could not write screenshot '", path, "'");
    return {};
}

}  // namespace engine
