#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/bitmap.h"

// A downloaded promotion picture (PNG or JPEG) as a bitmap, or why it was refused. The size is
// checked from the header before any pixel is decoded, so a small file claiming a huge image
// costs nothing.
struct ExitAdPicture {
    std::shared_ptr<engine::Bitmap> bitmap;
    std::string error;
};

ExitAdPicture decodeExitAdPicture(std::string_view bytes, int maxSide);
