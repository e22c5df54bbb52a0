/*
 * Turns picture bytes into a four-channel bitmap through stb_image, returning either a bitmap or
 * an error text. The checks go from cheap to costly: byte count, header, dimensions, then the full
 * decode.
 */
#include "shell/exit_ads_picture.h"

#include <climits>
#include <cstring>
#include <vector>

#include <stb_image.h>

ExitAdPicture decodeExitAdPicture(std::string_view bytes, int maxSide) {
    ExitAdPicture out;
    // stb_image takes the length as an int, so a larger count must be refused before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        out.error = "the picture is empty or too large";
        return out;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        out.error = std::string("the picture cannot be read: ") + stbi_failure_reason();
        return out;
    }
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        out.error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
                    std::to_string(maxSide) + " a side is shown";
        return out;
    }
    // The final 4 asks for RGBA whatever the file holds, so size is w * h * 4: a 100 x 50 picture
    // gives 20000 bytes. channels still reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) {
        out.error = std::string("the picture cannot be decoded: ") + stbi_failure_reason();
        return out;
    }
    const std::size_t size = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    std::vector<std::uint8_t> rgba(pixels, pixels + size);
    stbi_image_free(pixels);
    out.bitmap = std::make_shared<engine::Bitmap>(engine::Bitmap::fromPixels(w, h, std::move(rgba)));
    return out;
}
