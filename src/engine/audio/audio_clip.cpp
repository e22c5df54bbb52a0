/*
 * Writes a clip as a WAV file, a 44-byte header followed by the samples. Numbers go out byte by
 * byte, lowest first, so the result doesn't depend on the host's byte order.
 */
#include "engine/audio/audio_clip.h"

#include <fstream>

namespace engine {
namespace {

void putU32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
}
void putU16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
}

}  // namespace

std::string saveWav(const AudioClip& clip, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot open " + path + " for writing";
    const auto dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const auto rate = static_cast<std::uint32_t>(clip.sampleRate);
    out.write("RIFF", 4);
    // Counts what follows this field: 100 samples make 200 data bytes, so 236 is written.
    putU32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    putU32(out, 16);
    putU16(out, 1);  // PCM
    putU16(out, 1);  // mono
    putU32(out, rate);
    // Bytes per second at two bytes a sample; 22050 Hz gives 44100.
    putU32(out, rate * 2);
    putU16(out, 2);
    putU16(out, 16);
    out.write("data", 4);
    putU32(out, dataBytes);
    for (std::int16_t s : clip.samples) putU16(out, static_cast<std::uint16_t>(s));
    out.close();
    // Closing flushes the stream, so a failure in an earlier write also shows here.
    if (!out) return "cannot write " + path;
    return {};
}

}  // namespace engine
