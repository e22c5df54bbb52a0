#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bitmap.h"

// A downloaded promotion picture (PNG or JPEG) as a bitmap, or why it was refused. The size is
// checked from the header before any pixel is decoded, against the side limit and against the
// bytes the decoded pictures may still take, so a small file claiming a huge image costs
// nothing.
struct ExitAdPicture {
    std::shared_ptr<engine::Bitmap> bitmap;
    std::string error;
};

ExitAdPicture decodeExitAdPicture(std::string_view bytes, int maxSide, std::size_t bytesLeft);
