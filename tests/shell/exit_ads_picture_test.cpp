#include "shell/exit_ads_picture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::size_t kPlenty = 64u << 20;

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
    EXPECT_EQ(decodeExitAdPicture(pngHeader(50000, 50000), 1024, kPlenty).error,
              "the picture is 50000 x 50000 pixels; at most 1024 a side is shown");
    EXPECT_EQ(decodeExitAdPicture(pngHeader(2000, 10), 1024, kPlenty).error,
              "the picture is 2000 x 10 pixels; at most 1024 a side is shown");
    // Within the limit the header alone is no picture: the decoder's own reason follows.
    const ExitAdPicture small = decodeExitAdPicture(pngHeader(16, 16), 1024, kPlenty);
    EXPECT_EQ(small.bitmap, nullptr);
    EXPECT_EQ(small.error.rfind("the PNG cannot be decoded: ", 0), 0u) << small.error;
}

// The pictures' memory is shared: a picture the rest of it cannot hold is turned away by its
// header too, before its pixels take the memory.
TEST(ExitAdPicture, APictureBeyondTheMemoryLeftIsRefusedBeforeDecoding) {
    EXPECT_EQ(decodeExitAdPicture(pngHeader(1000, 1000), 1024, 3'999'999).error,
              "decoded it would take 4000000 bytes, and the pictures have 3999999 left");
    EXPECT_EQ(decodeExitAdPicture(pngHeader(16, 16), 1024, 0).error,
              "decoded it would take 1024 bytes, and the pictures have 0 left");
}

}  // namespace
