/*
 * Decodes one picture behind three gates in order: a readable header, the side limit, then the
 * memory still free. The first gate that fails ends the work with its error text and a null
 * bitmap.
 */
#include "shell/exit_ads_picture.h"

#include "engine/pictures/picture_decoding.h"

namespace {

ExitAdPicture refused(std::string why) {
    ExitAdPicture picture;
    picture.error = std::move(why);
    return picture;
}

}  // namespace

ExitAdPicture decodeExitAdPicture(std::string_view bytes, int maxSide, std::size_t bytesLeft) {
    const engine::PictureHeader header = engine::readPictureHeader(bytes);
    if (!header.error.empty()) return refused(header.error);
    if (std::string error = engine::pictureSideError(header.width, header.height, maxSide); !error.empty())
        return refused(error);
    // Both sides are widened before multiplying, so the product is not formed in int. 1024 x 1024
    // gives 4,194,304 bytes, and a budget of exactly that much still passes.
    const auto decodedBytes = static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4u;
    if (decodedBytes > bytesLeft)
        return refused("decoded it would take " + std::to_string(decodedBytes) + " bytes, and the pictures have " +
                       std::to_string(bytesLeft) + " left");
    engine::DecodedPicture decoded = engine::decodePicture(bytes, maxSide);
    return {std::move(decoded.bitmap), std::move(decoded.error)};
}
