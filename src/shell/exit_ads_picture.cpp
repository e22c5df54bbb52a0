#include "shell/exit_ads_picture.h"

#include <climits>
#include <cstring>
#include <vector>

#include <stb_image.h>

namespace {

// A PNG's size from its IHDR chunk. The decoder refuses a huge PNG before telling its size and
// then names it an unknown type, which hides why the picture was turned away.
bool pngSize(std::string_view bytes, long long& w, long long& h) {
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 || bytes.substr(12, 4) != "IHDR")
        return false;
    const auto be32 = [&](std::size_t at) {
        long long v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    w = be32(16);
    h = be32(20);
    return true;
}

std::string tooLarge(long long w, long long h, int maxSide) {
    return "the picture is " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
           std::to_string(maxSide) + " a side is shown";
}

}  // namespace

ExitAdPicture decodeExitAdPicture(std::string_view bytes, int maxSide) {
    ExitAdPicture out;
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        out.error = "the picture is empty or too large";
        return out;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    long long pngW = 0, pngH = 0;
    if (pngSize(bytes, pngW, pngH) && (pngW <= 0 || pngH <= 0 || pngW > maxSide || pngH > maxSide)) {
        out.error = tooLarge(pngW, pngH, maxSide);
        return out;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        out.error = std::string("the picture cannot be read: ") + stbi_failure_reason();
        return out;
    }
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        out.error = tooLarge(w, h, maxSide);
        return out;
    }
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
