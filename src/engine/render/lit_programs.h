#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/environment.h"
#include "engine/render/gl_program.h"
#include "engine/render/material.h"

namespace engine {

// What one lit draw needs from the shader. Each combination is its own program, built the
// first time it is drawn, so a pixel runs only the pattern, lights, shadow and fog it uses.
struct LitVariant {
    ProceduralTexture pattern = ProceduralTexture::None;
    bool unlit = false;
    bool shadows = false;  // samples the sun's shadow map
    int lights = 0;        // point and spot lights, 0 to shaders::kMaxLightsPerDraw
    FogMode fog = FogMode::None;
    bool fogOnly = false;  // the whole mesh lies beyond the linear fog's end: every pixel is the fog colour
    bool twoSided = false;

    // A number that tells variants apart (for the cache).
    std::uint32_t key() const;
    // The #define lines the shader bodies read.
    std::string defines() const;
};

// The lit programs built so far, with the frame each last had its per-frame uniforms for.
class LitPrograms {
public:
    struct Entry {
        GlProgram program;
        long frame = -1;  // the frame whose camera, sun, ambient and fog it holds
    };

    // The program of `variant`, built on first use. Null when it does not build (the error is
    // logged once); the draw is then skipped.
    Entry* get(const LitVariant& variant, bool gles);
    // Builds a variant now and says why it failed (empty when it built).
    std::string build(const LitVariant& variant, bool gles);
    std::size_t size() const { return programs_.size(); }

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<Entry>> programs_;
};

}  // namespace engine
