/*
 * Checks picture decoding against PNG and JPEG files built in memory, so what each file holds is
 * known beforehand. Two tests read the header and then decode the same bytes, comparing size and
 * pixels with what was written. The third damages copies of one sound PNG and one sound JPEG at
 * chosen byte offsets and expects no bitmap and a particular error text. Each test is a table of
 * cases run in a loop; a failing ASSERT ends the whole test, so later rows do not run.
 */
#include "engine/pictures/picture_decoding.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "picture_files.h"

namespace {

using namespace picture_files;

// Pictures of every kind a server may send decode to the pattern they were written with.
TEST(PictureDecoding, EveryKindOfPngComesOutAsItsPixels) {
    struct Case {
        const char* what;
        PngKind kind;
    };
    // The braces leave width and height at their defaults. The rows vary colour type, bit depth
    // and interlacing, and the bitmap is read as 8-bit RGBA for each of them.
    const Case cases[] = {
        {"RGBA", {PNG_COLOR_TYPE_RGBA, 8, false}},
        {"RGB", {PNG_COLOR_TYPE_RGB, 8, false}},
        {"grey", {PNG_COLOR_TYPE_GRAY, 8, false}},
        {"grey and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}},
        {"palette with transparency", {PNG_COLOR_TYPE_PALETTE, 8, false}},
        {"16-bit RGBA", {PNG_COLOR_TYPE_RGBA, 16, false}},
        {"16-bit grey", {PNG_COLOR_TYPE_GRAY, 16, false}},
        {"interlaced RGB", {PNG_COLOR_TYPE_RGB, 8, true}},
        {"interlaced 16-bit RGBA", {PNG_COLOR_TYPE_RGBA, 16, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = pngFile(c.kind);
        ASSERT_FALSE(file.empty());
        const engine::PictureHeader header = engine::readPictureHeader(file);
        EXPECT_EQ(header.error, "");
        EXPECT_EQ(header.format, engine::PictureFormat::Png);
        EXPECT_EQ(header.width, c.kind.width);
        EXPECT_EQ(header.height, c.kind.height);
        // 1024 is the longest side accepted, as the refusal messages further down spell out.
        const engine::DecodedPicture picture = engine::decodePicture(file, 1024);
        ASSERT_TRUE(picture.bitmap) << picture.error;
        // The sizes must match before the loop below, which takes its bounds from the kind and not
        // from the bitmap.
        ASSERT_EQ(picture.bitmap->width(), c.kind.width);
        ASSERT_EQ(picture.bitmap->height(), c.kind.height);
        int wrong = 0;
        for (int y = 0; y < c.kind.height; ++y)
            for (int x = 0; x < c.kind.width; ++x) {
                // The expected pixel depends on the colour type, since grey kinds cannot hold a
                // colour and kinds without alpha cannot hold transparency.
                const Rgba want = pngPixel(x, y, c.kind.colourType);
                const glm::u8vec4 got = picture.bitmap->pixel(x, y);
                // Fully transparent pixels keep no colour worth comparing.
                const bool same = want.a == 0 ? got.a == 0
                                              : std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 &&
                                                    std::abs(got.b - want.b) <= 1 && std::abs(got.a - want.a) <= 1;
                // The && evaluates wrong++ only for a pixel that differs, and only the first one
                // prints its values. Three bad pixels give one message and leave wrong at 3 for
                // the check after the loops.
                if (!same && wrong++ == 0)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << int(got.r) << " " << int(got.g) << " "
                                  << int(got.b) << " " << int(got.a) << ", want " << want.r << " " << want.g << " "
                                  << want.b << " " << want.a;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PictureDecoding, BaselineProgressiveAndGreyJpegsComeOutAsTheirColour) {
    struct Case {
        const char* what;
        JpegKind kind;
        Rgba colour;
    };
    // The 192-scan row stays under the limit of 200 that the 256-scan row of the next test goes
    // over. Sides of 33 and 7 are not multiples of the 8-pixel JPEG block, so the edge blocks are
    // only partly used.
    const Case cases[] = {
        {"baseline RGB", {JpegColours::Rgb, false}, kJpegColour},
        {"progressive RGB", {JpegColours::Rgb, true}, kJpegColour},
        {"grey", {JpegColours::Grey, false}, {200, 200, 200, 255}},
        {"grey in 192 scans", {JpegColours::Grey, false, 2}, {200, 200, 200, 255}},
        {"odd size", {JpegColours::Rgb, false, -1, 33, 7}, kJpegColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = jpegFile(c.kind);
        const engine::PictureHeader header = engine::readPictureHeader(file);
        EXPECT_EQ(header.error, "");
        EXPECT_EQ(header.format, engine::PictureFormat::Jpeg);
        EXPECT_EQ(header.width, c.kind.width);
        EXPECT_EQ(header.height, c.kind.height);
        const engine::DecodedPicture picture = engine::decodePicture(file, 1024);
        ASSERT_TRUE(picture.bitmap) << picture.error;
        ASSERT_EQ(picture.bitmap->width(), c.kind.width);
        ASSERT_EQ(picture.bitmap->height(), c.kind.height);
        // Samples two opposite corners and the middle column of row 3, so a picture must be at
        // least 4 high. One 33 wide and 7 high is read at 0,0 then 32,6 then 16,3. The first
        // element names std::pair because the list's type is deduced from it; bare braces give
        // none.
        for (const auto& [x, y] : {std::pair{0, 0}, {c.kind.width - 1, c.kind.height - 1}, {c.kind.width / 2, 3}}) {
            const glm::u8vec4 got = picture.bitmap->pixel(x, y);
            // JPEG is lossy, so each channel may be off by 3.
            EXPECT_NEAR(got.r, c.colour.r, 3) << x << "," << y;
            EXPECT_NEAR(got.g, c.colour.g, 3) << x << "," << y;
            EXPECT_NEAR(got.b, c.colour.b, 3) << x << "," << y;
            // JPEG stores no alpha, so the decoder has to fill in full opacity, and that is
            // compared exactly.
            EXPECT_EQ(got.a, 255);
        }
    }
}

// Takes the file by value, so the edit lands on a copy and the sound original can serve the next
// row.
std::string changed(std::string file, const std::function<void(std::string&)>& change) {
    change(file);
    return file;
}

// The cast keeps the low 8 bits. There is no range check, so the offset must lie inside the file.
void setByte(std::string& file, std::size_t at, int value) { file[at] = static_cast<char>(value); }

// What is refused is refused whole, in one line that says what was wrong.
TEST(PictureDecoding, BrokenAndUnsupportedPicturesAreOneLineEach) {
    const std::string png = pngFile({});
    const std::string jpeg = jpegFile({});
    // This is the offset of the chunk's 4-byte length; the type follows at +4 and the data at +8.
    const std::size_t idat = pngChunk(png, "IDAT");
    // This is the offset of the marker's 0xff byte: the marker code is at +1, the sample precision
    // at +4, the height at +5 and the width at +7.
    const std::size_t sof = jpegMarker(jpeg, 0xc0);
    // A failed search must stop the test here: npos + 20 wraps round to 19, and the rows would
    // quietly cut or edit the wrong place.
    ASSERT_NE(idat, std::string::npos);
    ASSERT_NE(sof, std::string::npos);
    struct Case {
        const char* what;
        std::string file;
        std::string line;  // the whole error, or its start when it ends in '*'
    };
    // Literals with zero bytes that matter are given a length, or the string would end at the
    // first zero. Cutting at idat + 20 keeps 12 bytes of pixel data. The PNG end chunk is 12
    // bytes: length, type and CRC, with no data.
    const Case cases[] = {
        {"empty", "", "the picture is empty"},
        {"a GIF", "GIF89a\x01\x00\x01\x00", "the picture is a GIF; only PNG and JPEG are shown"},
        {"a WebP", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "the picture is a WebP; only PNG and JPEG are shown"},
        {"a server's error page", "<html><body>502 Bad Gateway</body></html>",
         "the picture is text (a web page or a message?), not PNG or JPEG"},
        {"other bytes", std::string("\x00\x01\x02\x03\x04", 5), "the picture is neither PNG nor JPEG (it starts with 00 01 02 03)"},
        {"PNG signature alone", png.substr(0, 8), "the PNG is cut or damaged: its header chunk is missing"},
        {"PNG cut in its pixels", png.substr(0, idat + 20), "the PNG cannot be decoded: the file ends inside its data (cut short)"},
        {"PNG without its end chunk", png.substr(0, png.size() - 12), "the PNG cannot be decoded: the file ends inside its data (cut short)"},
        {"PNG pixels damaged (CRC)", changed(png, [&](std::string& f) { f[idat + 12] ^= 0x55; }),
         "the PNG cannot be decoded: IDAT: *"},
        {"PNG pixels damaged (CRC right)",
         changed(png,
                 [&](std::string& f) {
                     f[idat + 8] ^= 0x55;
                     // With the CRC made right again, the damage can only be noticed while the
                     // compressed data is unpacked.
                     fixPngCrc(f, idat);
                 }),
         "the PNG cannot be decoded: IDAT: *"},
        {"PNG header damaged", changed(png, [](std::string& f) { f[28] ^= 1; }), "the PNG cannot be decoded: IHDR: CRC error"},
        {"PNG bit depth 3",
         changed(png,
                 [](std::string& f) {
                     // The header chunk starts at 8, after the signature, and its data at 16:
                     // width in 16 to 19, height in 20 to 23, bit depth at 24. PNG allows depths
                     // 1, 2, 4, 8 and 16.
                     setByte(f, 24, 3);
                     // Without this the row would fail on the checksum, as the one above it does,
                     // and never reach the depth.
                     fixPngCrc(f, 8);
                 }),
         "the PNG cannot be decoded: Invalid IHDR data (Invalid color type/bit depth combination in IHDR)"},
        {"PNG 0 pixels wide",
         changed(png,
                 [](std::string& f) {
                     for (std::size_t i = 16; i < 20; ++i) setByte(f, i, 0);
                     fixPngCrc(f, 8);
                 }),
         "the picture is 0 x 10 pixels; at most 1024 a side is shown"},
        {"PNG 2000 pixels wide", pngFile({PNG_COLOR_TYPE_RGB, 8, false, 2000, 2}),
         "the picture is 2000 x 2 pixels; at most 1024 a side is shown"},
        {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), "the JPEG is damaged: Premature end of JPEG file"},
        {"JPEG start alone", jpeg.substr(0, 3), "the JPEG is damaged: Premature end of JPEG file"},
        {"JPEG in CMYK", jpegFile({JpegColours::Cmyk}),
         "the JPEG is in CMYK colours (made for print); only grey and RGB JPEGs are shown"},
        {"JPEG in 256 scans", jpegFile({JpegColours::Grey, false, 3}), "the JPEG has more than 200 scans"},
        {"JPEG of 12-bit samples", changed(jpeg, [&](std::string& f) { setByte(f, sof + 4, 12); }),
         "the JPEG cannot be decoded: Unsupported JPEG data precision 12"},
        {"JPEG lossless", changed(jpeg, [&](std::string& f) { setByte(f, sof + 1, 0xc3); }),
         "the JPEG cannot be decoded: Unsupported JPEG process: SOF type 0xc3"},
        {"JPEG 0 pixels wide",
         changed(jpeg,
                 [&](std::string& f) {
                     setByte(f, sof + 7, 0);
                     setByte(f, sof + 8, 0);
                 }),
         "the JPEG cannot be decoded: *"},
        {"JPEG 60000 pixels wide",
         changed(jpeg,
                 [&](std::string& f) {
                     // The width is stored high byte first: 60000 is 234 * 256 + 96, so 234 goes
                     // in at +7 and 96 at +8.
                     setByte(f, sof + 7, 60000 >> 8);
                     setByte(f, sof + 8, 60000 & 0xff);
                 }),
         "the picture is 60000 x 16 pixels; at most 1024 a side is shown"},
        {"JPEG Huffman table damaged",
         changed(jpeg, [&](std::string& f) { setByte(f, jpegMarker(f, 0xc4) + 5, 0xff); }),
         "the JPEG cannot be decoded: *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::DecodedPicture picture = engine::decodePicture(c.file, 1024);
        EXPECT_EQ(picture.bitmap, nullptr);
        if (c.line.back() == '*') {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test without the '*'.
            EXPECT_EQ(picture.error.rfind(c.line.substr(0, c.line.size() - 1), 0), 0u) << picture.error;
            // The line's size still counts the '*', so at least two characters must follow the
            // prefix.
            EXPECT_GT(picture.error.size(), c.line.size()) << "a reason follows";
        } else {
            EXPECT_EQ(picture.error, c.line);
        }
        EXPECT_EQ(picture.error.find('\n'), std::string::npos);
        EXPECT_LE(picture.error.size(), 200u);
    }
}

}  // namespace
