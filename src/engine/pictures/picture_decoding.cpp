/*
 * Picks a decoder for downloaded bytes by their leading signature; a file name or declared type
 * plays no part. Reading a header and decoding in full take the same path: empty input is refused,
 * then PNG and JPEG go to their codecs, and the rest gets a refusal naming what it looks like. No
 * state is kept between calls.
 */
#include "engine/pictures/picture_decoding.h"

#include <cstdio>

#include "engine/pictures/picture_codecs.h"

namespace engine {

namespace {

// Input shorter than the magic is simply unequal, since substr clamps the count.
bool startsWith(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

bool isPng(std::string_view bytes) { return startsWith(bytes, std::string_view("\x89PNG\r\n\x1a\n", 8)); }
bool isJpeg(std::string_view bytes) { return startsWith(bytes, "\xff\xd8\xff"); }

// Why a file that is neither PNG nor JPEG was refused: a server's error page sent as a picture
// is the likely case, and then "text" says more than its first bytes.
std::string notAPicture(std::string_view bytes) {
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a")) return "the picture is a GIF; only PNG and JPEG are shown";
    if (startsWith(bytes, "RIFF") && bytes.substr(8, 4) == "WEBP") return "the picture is a WebP; only PNG and JPEG are shown";
    if (startsWith(bytes, "BM")) return "the picture is a BMP; only PNG and JPEG are shown";
    const std::string_view head = bytes.substr(0, 64);
    bool text = true;
    for (char c : head) {
        // Where char is signed, byte 0x89 would be negative and pass for a control character;
        // unsigned, it is caught by the 0x7f test below.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\n' && c != '\r' && c != '\t') text = false;
        if (u >= 0x7f) text = false;
    }
    if (text) return "the picture is text (a web page or a message?), not PNG or JPEG";
    std::string out = "the picture is neither PNG nor JPEG (it starts with";
    for (char c : bytes.substr(0, 4)) {
        char hex[8];
        // The cast keeps a byte to two digits: a negative char would widen and print as ffffff89.
        std::snprintf(hex, sizeof hex, " %02x", static_cast<unsigned char>(c));
        out += hex;
    }
    return out + ")";
}

}  // namespace

std::string pictureSideError(long long width, long long height, int maxSide) {
    // The limit is inclusive, and a zero side is refused with the same wording as one too large.
    if (width > 0 && height > 0 && width <= maxSide && height <= maxSide) return {};
    return "the picture is " + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
           std::to_string(maxSide) + " a side is shown";
}

PictureHeader readPictureHeader(std::string_view bytes) {
    if (bytes.empty()) return PictureHeader::refused("the picture is empty");
    if (isPng(bytes)) return pictures::readPngHeader(bytes);
    if (isJpeg(bytes)) return pictures::readJpegHeader(bytes);
    return PictureHeader::refused(notAPicture(bytes));
}

DecodedPicture decodePicture(std::string_view bytes, int maxSide) {
    if (bytes.empty()) return DecodedPicture::refused("the picture is empty");
    if (isPng(bytes)) return pictures::decodePng(bytes, maxSide);
    if (isJpeg(bytes)) return pictures::decodeJpeg(bytes, maxSide);
    return DecodedPicture::refused(notAPicture(bytes));
}

}  // namespace engine
