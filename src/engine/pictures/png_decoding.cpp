// PNG through libpng. Like libjpeg it reports errors by a callback that must not return, so
// it jumps back with longjmp: the function that sets the jump point holds no C++ object with a
// destructor, and what it shares with the library lives in a Job the caller owns. (libpng's
// simplified interface would hide this, but it mixes up interlaced 16-bit pictures and guesses
// linear light for 16-bit ones.)
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/pictures/picture_codecs.h"

namespace engine::pictures {

namespace {

// Ancillary chunks (text, colour profiles) are skipped by the decoder, but libpng still holds
// one whole while reading it: bound that, well above any real picture's.
constexpr png_alloc_size_t kMaxChunkBytes = 4u << 20;

struct Job {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    int maxSide = 0;
    char message[256] = {};
    char warning[128] = {};  // the last one: libpng often warns the detail of the error that follows
    std::vector<std::uint8_t>* rgba = nullptr;  // the caller's
    std::vector<png_bytep>* rows = nullptr;     // the caller's
    long long width = 0, height = 0;
};

[[noreturn]] void onError(png_structp png, png_const_charp text) {
    auto* job = static_cast<Job*>(png_get_error_ptr(png));
    if (job->warning[0])
        std::snprintf(job->message, sizeof job->message, "the PNG cannot be decoded: %s (%s)", text, job->warning);
    else
        std::snprintf(job->message, sizeof job->message, "the PNG cannot be decoded: %s", text);
    png_longjmp(png, 1);
}

// Warnings alone refuse nothing (e.g. a colour profile it does not use).
void onWarning(png_structp png, png_const_charp text) {
    auto* job = static_cast<Job*>(png_get_error_ptr(png));
    std::snprintf(job->warning, sizeof job->warning, "%s", text);
}

void onRead(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<Job*>(png_get_io_ptr(png));
    if (length > job->size - job->at) png_error(png, "the file ends inside its data (cut short)");
    std::memcpy(out, job->data + job->at, length);
    job->at += length;
}

// True when decoded, or refused by size (the caller words that); false with job.message set.
// Only plain data in this frame (see the top).
bool run(Job& job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, onError, onWarning);
    if (!png) {
        std::snprintf(job.message, sizeof job.message, "the PNG cannot be decoded: out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    if (!info) png_error(png, "out of memory");
    png_set_read_fn(png, &job, onRead);
    png_set_user_limits(png, static_cast<png_uint_32>(job.maxSide), static_cast<png_uint_32>(job.maxSide));
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_read_info(png, info);
    job.width = png_get_image_width(png, info);
    job.height = png_get_image_height(png, info);
    if (!pictureSideError(job.width, job.height, job.maxSide).empty()) {
        png_destroy_read_struct(&png, &info, nullptr);
        return true;
    }
    // Every kind to 8-bit RGBA: palettes, grey and low depths expanded, transparency to alpha,
    // 16 bits scaled down, and an opaque alpha added where there is none.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(job.width) * 4;
    if (png_get_rowbytes(png, info) != stride) png_error(png, "its pixels do not convert to RGBA");
    job.rgba->resize(stride * static_cast<std::size_t>(job.height));
    job.rows->resize(static_cast<std::size_t>(job.height));
    for (std::size_t y = 0; y < job.rows->size(); ++y) (*job.rows)[y] = job.rgba->data() + y * stride;
    png_read_image(png, job.rows->data());
    png_read_end(png, nullptr);  // to the end chunk, so a cut file is refused
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

long long bigEndian32(std::string_view bytes, std::size_t at) {
    long long v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

}  // namespace

// Read by hand: libpng refuses a huge size with its own limit's wording before telling it, and
// the size is what the caller needs to say why a picture is turned away.
PictureHeader readPngHeader(std::string_view bytes) {
    if (bytes.size() < 24 || bytes.substr(8, 8) != std::string_view("\0\0\0\x0dIHDR", 8))
        return PictureHeader::refused("the PNG is cut or damaged: its header chunk is missing");
    return {PictureFormat::Png, bigEndian32(bytes, 16), bigEndian32(bytes, 20), {}};
}

DecodedPicture decodePng(std::string_view bytes, int maxSide) {
    const PictureHeader header = readPngHeader(bytes);
    if (!header.error.empty()) return DecodedPicture::refused(header.error);
    if (std::string error = pictureSideError(header.width, header.height, maxSide); !error.empty())
        return DecodedPicture::refused(error);
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    Job job;
    job.data = reinterpret_cast<const unsigned char*>(bytes.data());
    job.size = bytes.size();
    job.maxSide = maxSide;
    job.rgba = &rgba;
    job.rows = &rows;
    if (!run(job)) return DecodedPicture::refused(job.message);
    // libpng has read the real header (its CRC checked): held to the limit again.
    if (std::string error = pictureSideError(job.width, job.height, maxSide); !error.empty())
        return DecodedPicture::refused(error);
    const int width = static_cast<int>(job.width), height = static_cast<int>(job.height);
    return {std::make_shared<Bitmap>(Bitmap::fromPixels(width, height, std::move(rgba))), {}};
}

}  // namespace engine::pictures
