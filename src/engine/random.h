#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one generator every random draw of the game goes through, so a seed makes a run
// repeatable. The distributions are our own: the standard library's are not guaranteed to
// give the same numbers on every platform.
class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }

    void setSeed(uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    uint64_t seed() const { return seed_; }

    // Uniform in [0, 1].
    float value() { return static_cast<float>(engine_() >> 40) / static_cast<float>((1u << 24) - 1); }
    // Uniform in [min, max], both ends included (floats).
    float range(float min, float max) { return min + (max - min) * value(); }
    // Uniform in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive) {
        if (maxExclusive <= min) return min;
        const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
        return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
    }
    uint64_t next() { return engine_(); }

private:
    uint64_t seed_ = 1;
    std::mt19937_64 engine_;
};

}  // namespace engine
