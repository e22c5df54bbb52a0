#include "shell/exit_ads_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The 33 bytes a PNG starts with: signature and an IHDR chunk claiming w x h (CRC left zero:
// the size is read before anything is checked or decoded).
std::string pngHeader(unsigned w, unsigned h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (unsigned v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    return s;
}

TEST(ExitAdPicture, AHugePngIsRefusedByItsSizeBeforeAnyDecoding) {
    EXPECT_EQ(decodeExitAdPicture(pngHeader(50000, 50000), 1024).error,
              "the picture is 50000 x 50000 pixels; at most 1024 a side is shown");
    EXPECT_EQ(decodeExitAdPicture(pngHeader(2000, 10), 1024).error,
              "the picture is 2000 x 10 pixels; at most 1024 a side is shown");
    // Within the limit the header alone is no picture: the decoder's own reason follows.
    const ExitAdPicture small = decodeExitAdPicture(pngHeader(16, 16), 1024);
    EXPECT_EQ(small.bitmap, nullptr);
    EXPECT_EQ(small.error.rfind("the picture cannot be", 0), 0u) << small.error;
}

}  // namespace
