// JPEG through libjpeg(-turbo). The library reports errors by calling back, and a callback
// that returns to the library is not allowed: it jumps back out with longjmp. So the function
// that sets the jump point holds no C++ object with a destructor, and everything it shares
// with the library lives in a Job the caller owns.
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <vector>

#include "engine/pictures/picture_codecs.h"

namespace engine::pictures {

namespace {

struct Job {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX + 64] = {};
    bool headerOnly = false;
    int maxSide = 0;
    std::vector<std::uint8_t>* rgba = nullptr;  // the caller's
    long long width = 0, height = 0;
};

Job& jobOf(j_common_ptr info) { return *static_cast<Job*>(info->client_data); }

[[noreturn]] void stop(Job& job) { std::longjmp(job.jump, 1); }

[[noreturn]] void onError(j_common_ptr info) {
    Job& job = jobOf(info);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::snprintf(job.message, sizeof job.message, "the JPEG cannot be decoded: %s", text);
    stop(job);
}

// Warnings of level -1 say the data is corrupt (a cut file gets grey rows made up): such a
// picture is refused, not shown half made up. Trace messages (level >= 0) are ignored.
void onMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    Job& job = jobOf(info);
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    std::snprintf(job.message, sizeof job.message, "the JPEG is damaged: %s", text);
    stop(job);
}

void onProgress(j_common_ptr info) {
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= kMaxJpegScans) return;
    Job& job = jobOf(info);
    std::snprintf(job.message, sizeof job.message, "the JPEG has more than %d scans", kMaxJpegScans);
    stop(job);
}

const char* unsupportedColours(const jpeg_decompress_struct& info) {
    switch (info.jpeg_color_space) {
        case JCS_GRAYSCALE:
        case JCS_YCbCr:
        case JCS_RGB:
            return nullptr;
        case JCS_CMYK:
        case JCS_YCCK:
            return "the JPEG is in CMYK colours (made for print); only grey and RGB JPEGs are shown";
        default:
            return "the JPEG's colours are of an unknown kind; only grey and RGB JPEGs are shown";
    }
}

// True when done; false with job.message set. Only plain data in this frame (see the top).
bool run(Job& job, const unsigned char* data, unsigned long size) {
    job.info.client_data = &job;  // kept by jpeg_create_decompress
    job.info.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = onError;
    job.errors.emit_message = onMessage;
    if (setjmp(job.jump)) {
        jpeg_destroy_decompress(&job.info);
        return false;
    }
    jpeg_create_decompress(&job.info);
    job.progress.progress_monitor = onProgress;
    job.info.progress = &job.progress;
    jpeg_mem_src(&job.info, data, size);
    jpeg_read_header(&job.info, TRUE);
    job.width = job.info.image_width;
    job.height = job.info.image_height;
    if (const char* colours = unsupportedColours(job.info)) {
        std::snprintf(job.message, sizeof job.message, "%s", colours);
        jpeg_destroy_decompress(&job.info);
        return false;
    }
    if (job.headerOnly) {
        jpeg_destroy_decompress(&job.info);
        return true;
    }
    if (!pictureSideError(job.width, job.height, job.maxSide).empty()) {
        jpeg_destroy_decompress(&job.info);
        return true;  // the caller words it
    }
    job.info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&job.info);
    const std::size_t stride = static_cast<std::size_t>(job.info.output_width) * 4;
    job.rgba->resize(stride * job.info.output_height);
    while (job.info.output_scanline < job.info.output_height) {
        JSAMPROW row = job.rgba->data() + stride * job.info.output_scanline;
        jpeg_read_scanlines(&job.info, &row, 1);
    }
    jpeg_finish_decompress(&job.info);
    jpeg_destroy_decompress(&job.info);
    return true;
}

}  // namespace

PictureHeader readJpegHeader(std::string_view bytes) {
    Job job;
    job.headerOnly = true;
    if (!run(job, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return PictureHeader::refused(job.message);
    return {PictureFormat::Jpeg, job.width, job.height, {}};
}

DecodedPicture decodeJpeg(std::string_view bytes, int maxSide) {
    std::vector<std::uint8_t> rgba;
    Job job;
    job.maxSide = maxSide;
    job.rgba = &rgba;
    if (!run(job, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) return DecodedPicture::refused(job.message);
    if (std::string error = pictureSideError(job.width, job.height, maxSide); !error.empty()) return DecodedPicture::refused(error);
    const int width = static_cast<int>(job.width), height = static_cast<int>(job.height);
    return {std::make_shared<Bitmap>(Bitmap::fromPixels(width, height, std::move(rgba))), {}};
}

}  // namespace engine::pictures
