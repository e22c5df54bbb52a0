#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/bitmap.h"

namespace engine {

// Pictures from outside the game (downloads) go through the maintained PNG and JPEG
// libraries, with limits set before a pixel is decoded. Every refusal is one line that names
// what was wrong; nothing in a file can make these functions crash or allocate beyond its
// header's size, which the caller checks first.

enum class PictureFormat { Png, Jpeg };

struct PictureHeader {
    PictureFormat format = PictureFormat::Png;
    long long width = 0;  // as the header claims; a PNG's may be up to 2^32 - 1
    long long height = 0;
    std::string error;  // empty when the header was read

    static PictureHeader refused(std::string why) {
        PictureHeader header;
        header.error = std::move(why);
        return header;
    }
};

// The format and size, read from the header alone.
PictureHeader readPictureHeader(std::string_view bytes);

// "the picture is W x H pixels; at most S a side is shown", or empty when it fits.
std::string pictureSideError(long long width, long long height, int maxSide);

struct DecodedPicture {
    std::shared_ptr<Bitmap> bitmap;  // RGBA8; null when refused
    std::string error;

    static DecodedPicture refused(std::string why) {
        DecodedPicture picture;
        picture.error = std::move(why);
        return picture;
    }
};

// Decodes a whole PNG or JPEG. A side above maxSide is refused from the header. Refused too:
// damaged or cut files (a JPEG's "corrupt data" warnings count), CMYK JPEGs, JPEGs of more
// than kMaxJpegScans scans. Interlaced, palette, grey and 16-bit PNGs and progressive JPEGs
// are decoded (16-bit down to 8).
DecodedPicture decodePicture(std::string_view bytes, int maxSide);

// A progressive JPEG may hold any number of scans, each a full pass over the picture: a small
// file of many empty scans costs minutes. Ordinary ones have about ten.
inline constexpr int kMaxJpegScans = 200;

}  // namespace engine
