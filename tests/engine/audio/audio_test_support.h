#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/world.h"

namespace audio_test {

// OpenAL Soft reads its configuration once per process, at the first OpenAL call, so the
// output is chosen before any test runs: the "wave" writer, which mixes in real time like
// a sound card but into a file. The device tests play through it and read back what was
// mixed; nothing is heard and no sound hardware is needed.
struct WaveOutput {
    std::filesystem::path dir;
    std::filesystem::path wav;
    WaveOutput() {
        dir = std::filesystem::temp_directory_path() / ("motostreet-audio-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        wav = dir / "out.wav";
        const auto conf = dir / "alsoft.conf";
        std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << wav.string() << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    ~WaveOutput() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
inline const WaveOutput waveOutput;

// Ticks the world in real time (the device mixes in real time).
inline void runFor(engine::World& world, double seconds) {
    using clock = std::chrono::steady_clock;
    const auto end = clock::now() + std::chrono::duration<double>(seconds);
    auto last = clock::now();
    while (clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = clock::now();
        world.tick(std::chrono::duration<float>(now - last).count());
        last = now;
    }
}

// What the wave writer wrote: interleaved channels as floats in -1 .. 1.
struct Mixed {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;
    std::vector<float> channel(int c, double fromSeconds) const {
        std::vector<float> out;
        const std::size_t frames = channels ? samples.size() / static_cast<std::size_t>(channels) : 0;
        for (auto f = static_cast<std::size_t>(fromSeconds * rate); f < frames; ++f)
            out.push_back(samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)]);
        return out;
    }
};

inline std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Reads 16-bit PCM or 32-bit float WAV data (plain or extensible format).
inline Mixed readWav(const std::filesystem::path& path) {
    Mixed m;
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12) return m;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = le32(&b[at + 4]);
        const std::string id(reinterpret_cast<const char*>(&b[at]), 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            m.channels = le16(&b[body + 2]);
            m.rate = static_cast<int>(le32(&b[body + 4]));
            bits = le16(&b[body + 14]);
        } else if (id == "data") {
            const std::size_t end = std::min(b.size(), body + size);
            for (std::size_t i = body; i + bits / 8 <= end; i += static_cast<std::size_t>(bits / 8)) {
                if (bits == 32) {
                    float f;
                    std::uint32_t u = le32(&b[i]);
                    std::memcpy(&f, &u, 4);
                    m.samples.push_back(f);
                } else if (bits == 16) {
                    m.samples.push_back(static_cast<std::int16_t>(le16(&b[i])) / 32768.0f);
                }
            }
        }
        at = body + size + (size & 1u);
    }
    return m;
}

inline double rms(const std::vector<float>& x) {
    double sum = 0.0;
    for (float v : x) sum += static_cast<double>(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

// The strongest frequency between loHz and hiHz (in steps of stepHz), by Goertzel.
template <class Sample>
double spectralPeak(const std::vector<Sample>& x, int rate, double loHz, double hiHz, double stepHz = 0.5) {
    double best = 0.0, bestHz = 0.0;
    for (double f = loHz; f <= hiHz; f += stepHz) {
        const double w = 2.0 * 3.141592653589793 * f / rate, c = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0;
        for (Sample v : x) {
            const double s0 = static_cast<double>(v) + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        if (power > best) {
            best = power;
            bestHz = f;
        }
    }
    return bestHz;
}

}  // namespace audio_test
