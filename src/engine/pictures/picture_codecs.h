#pragma once

// The per-format halves of picture_decoding.h, for its own use.

#include <string_view>

#include "engine/pictures/picture_decoding.h"

namespace engine::pictures {

PictureHeader readPngHeader(std::string_view bytes);
DecodedPicture decodePng(std::string_view bytes, int maxSide);

PictureHeader readJpegHeader(std::string_view bytes);
DecodedPicture decodeJpeg(std::string_view bytes, int maxSide);

}  // namespace engine::pictures
