/*
 * Builds small encoded pictures in memory and returns them as byte strings, using libpng and
 * libjpeg. A kind struct picks the layout; pngPixel supplies both the PNG samples written and the
 * values a test expects back, so the two cannot drift apart. The remaining helpers find a place in
 * such a string to change, and mend PNG CRCs, which has to come after the change.
 */
#pragma once

// PNG and JPEG files of every kind the picture decoder meets, written with the same libraries,
// plus ways to break them. Each picture has a known pattern so a test can check its pixels.

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace picture_files {

struct Rgba {
    int r, g, b, a;
};

// The pattern every written PNG holds, as the decoder should give it back.
inline Rgba pngPixel(int x, int y, int colourType) {
    // The RGB kinds below do not wrap, so x and y must stay at 15 or less there to fit a byte.
    // Pixel (11, 9) is 176, 144, 100 with alpha 255 - 144 = 111.
    const int v = (x * 16 + y * 8) % 256;
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return {v, v, v, 255};
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return {v, v, v, 255 - y * 16};
        case PNG_COLOR_TYPE_PALETTE: {
            static const Rgba palette[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {10, 20, 30, 0}};
            return palette[(x + y) % 4];
        }
        case PNG_COLOR_TYPE_RGB:
            return {x * 16, y * 16, 100, 255};
        default:
            return {x * 16, y * 16, 100, 255 - y * 16};
    }
}

struct PngKind {
    int colourType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;  // 8 or 16 (palettes: 8)
    bool interlaced = false;
    int width = 12;
    int height = 10;
};

inline std::string pngFile(const PngKind& kind) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, which frees both structs and yields
    // an empty string.
    if (setjmp(png_jmpbuf(png))) {  // the test's own pictures are never refused
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
        },
        nullptr);
    png_set_IHDR(png, info, kind.width, kind.height, kind.bitDepth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (kind.colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color colours[4];
        png_byte alphas[4];
        for (int i = 0; i < 4; ++i) {
            // With y = 0 the pattern's index is x % 4, so pixels 0 to 3 are the four palette
            // entries in order.
            const Rgba c = pngPixel(i, 0, PNG_COLOR_TYPE_PALETTE);
            colours[i] = {static_cast<png_byte>(c.r), static_cast<png_byte>(c.g), static_cast<png_byte>(c.b)};
            alphas[i] = static_cast<png_byte>(c.a);
        }
        png_set_PLTE(png, info, colours, 4);
        png_set_tRNS(png, info, alphas, 4, nullptr);
    }
    png_write_info(png, info);
    const int channels = kind.colourType == PNG_COLOR_TYPE_PALETTE      ? 1
                         : kind.colourType == PNG_COLOR_TYPE_GRAY       ? 1
                         : kind.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                         : kind.colourType == PNG_COLOR_TYPE_RGB        ? 3
                                                                        : 4;
    const int bytesPerSample = kind.bitDepth / 8;
    // libpng is given pointers into these rows, so they are all kept until the image is written,
    // and each pointer is taken only once its row is full.
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(kind.height));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < kind.height; ++y) {
        auto& row = rows[static_cast<std::size_t>(y)];
        for (int x = 0; x < kind.width; ++x) {
            const Rgba c = pngPixel(x, y, kind.colourType);
            std::vector<int> samples;
            if (kind.colourType == PNG_COLOR_TYPE_PALETTE) samples = {(x + y) % 4};
            else if (channels == 1) samples = {c.r};
            else if (channels == 2) samples = {c.r, c.a};
            else if (channels == 3) samples = {c.r, c.g, c.b};
            else samples = {c.r, c.g, c.b, c.a};
            for (int s : samples) {
                if (bytesPerSample == 2) {  // v * 257: the same value in 16 bits
                    row.push_back(static_cast<png_byte>(s));
                    row.push_back(static_cast<png_byte>(s));
                } else {
                    row.push_back(static_cast<png_byte>(s));
                }
            }
        }
        rowPointers.push_back(row.data());
    }
    // Takes the whole image at once, which lets libpng make the Adam7 passes itself when
    // interlacing is on.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

enum class JpegColours { Rgb, Grey, Cmyk };

// An approximationBits of n, from 0 up, gives 64 * (n + 1) scans: 64 for 0 and 192 for 2. At -1
// the scan order is left to the progressive flag.
struct JpegKind {
    JpegColours colours = JpegColours::Rgb;
    bool progressive = false;
    // A grey picture sent in this many scans (each of the 63 AC bands and DC in Al + 1 steps),
    // when above 0: 4 * (approximationBits + 1) * ... see jpegFile.
    int approximationBits = -1;
    int width = 16;
    int height = 16;
};

// Every written JPEG is one flat colour, which JPEG keeps within a step or two.
inline constexpr Rgba kJpegColour = {200, 120, 40, 255};

inline std::string jpegFile(const JpegKind& kind) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(kind.width);
    info.image_height = static_cast<JDIMENSION>(kind.height);
    std::vector<unsigned char> sample;
    switch (kind.colours) {
        case JpegColours::Rgb:
            info.input_components = 3;
            info.in_color_space = JCS_RGB;
            sample = {200, 120, 40};
            break;
        case JpegColours::Grey:
            info.input_components = 1;
            info.in_color_space = JCS_GRAYSCALE;
            sample = {200};
            break;
        case JpegColours::Cmyk:
            info.input_components = 4;
            info.in_color_space = JCS_CMYK;
            // Each ink is 255 minus the matching colour channel, with no black: 255 - 200, 255 -
            // 120, 255 - 40.
            sample = {55, 135, 215, 0};
            break;
    }
    // Needs in_color_space set first, as the defaults depend on it; it also resets earlier
    // settings, so quality and scans come after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (kind.progressive) jpeg_simple_progression(&info);
    std::vector<jpeg_scan_info> scans;
    if (kind.approximationBits >= 0) {  // grey only: one component
        const int al = kind.approximationBits;
        for (int band = 0; band < 64; ++band)
            for (int bit = al; bit >= 0; --bit) {
                jpeg_scan_info scan{};
                scan.comps_in_scan = 1;
                scan.component_index[0] = 0;
                scan.Ss = band;
                scan.Se = band;
                // A band's first scan has Ah 0, and each later one names the previous scan's Al as
                // its Ah. For al = 2 the (Ah, Al) pairs are (0, 2), (2, 1), (1, 0).
                scan.Ah = bit == al ? 0 : bit + 1;
                scan.Al = bit;
                scans.push_back(scan);
            }
        // Only the pointer is stored, so scans is declared outside this block to last until
        // compression ends, and is filled before its address is taken.
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
        info.optimize_coding = TRUE;
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < kind.width; ++x) row.insert(row.end(), sample.begin(), sample.end());
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // buffer and size are final only after this. The library leaves the buffer to the caller,
    // hence the copy and the free.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return out;
}

// Where a JPEG marker (0xff, code) first is, or npos.
inline std::size_t jpegMarker(const std::string& file, unsigned char code) {
    for (std::size_t i = 0; i + 1 < file.size(); ++i)
        if (static_cast<unsigned char>(file[i]) == 0xff && static_cast<unsigned char>(file[i + 1]) == code) return i;
    return std::string::npos;
}

// Where a PNG chunk's length field is, or npos.
inline std::size_t pngChunk(const std::string& file, const char* type) {
    const std::size_t at = file.find(type);
    // The type name follows the four length bytes: IHDR sits at 12 in a PNG, so 8 is returned.
    return at == std::string::npos ? at : at - 4;
}

// Writes the right CRC for the chunk at `at` after its bytes were changed.
inline void fixPngCrc(std::string& file, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file[i]); };
    const std::size_t length = (std::size_t{byte(at)} << 24) | (std::size_t{byte(at + 1)} << 16) |
                               (std::size_t{byte(at + 2)} << 8) | std::size_t{byte(at + 3)};
    // A chunk's CRC covers its type and data but not its length, hence the start at at + 4 and the
    // count length + 4. The caller must make sure the whole chunk lies inside the file.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), static_cast<uInt>(length + 4));
    // Stored high byte first after length, type and data: for IHDR at 8 with 13 data bytes, at 29
    // to 32.
    for (int i = 0; i < 4; ++i) file[at + 8 + length + static_cast<std::size_t>(i)] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
}

// Mends every chunk's CRC, so that changed bytes reach the decoder past its CRC checks.
inline void fixAllPngCrcs(std::string& file) {
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(file[i]); };
        const std::size_t length = (std::size_t{byte(at)} << 24) | (std::size_t{byte(at + 1)} << 16) |
                                   (std::size_t{byte(at + 2)} << 8) | std::size_t{byte(at + 3)};
        // The loop condition keeps this subtraction from going below zero, and comparing this way
        // avoids an overflow with a huge damaged length. Such a length ends the walk, leaving that
        // chunk and all after it unchanged.
        if (length > file.size() - at - 12) break;
        fixPngCrc(file, at);
        at += length + 12;
    }
}

}  // namespace picture_files
