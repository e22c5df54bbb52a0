/*
 * Turns what a draw needs into a compiled shader program, cached by number. A variant is first
 * reduced to a canonical form, and both its key and its #define lines come from that, so equal
 * keys mean equal shader text. get() looks the key up and calls build() on a miss.
 */
#include "engine/render/lit_programs.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/render/shader_sources.h"

namespace engine {

namespace {

// An unlit surface has no use for lights or the shadow map.
LitVariant normalised(LitVariant v) {
    v.lights = v.unlit ? 0 : std::clamp(v.lights, 0, shaders::kMaxLightsPerDraw);
    if (v.pattern == ProceduralTexture::None) v.pattern = ProceduralTexture::Checker;  // uChecker 0
    v.shadows = v.shadows && !v.unlit;
    // Comes last to wipe what the lines above set: fog-only variants share one key and one
    // program, whatever else they ask for.
    if (v.fogOnly) v = LitVariant{.fogOnly = true};  // nothing else shows through
    return v;
}

}  // namespace

std::uint32_t LitVariant::key() const {
    const LitVariant v = normalised(*this);
    // Lights start at bit 13 and fog at 16, so a count above 7 would spill into the fog bits.
    // Checker with shadows and 2 lights gives 1 + 512 + 16384 = 16897, before fog.
    return static_cast<std::uint32_t>(v.pattern) | static_cast<std::uint32_t>(v.unlit) << 8 |
           static_cast<std::uint32_t>(v.shadows) << 9 | static_cast<std::uint32_t>(v.twoSided) << 10 |
           static_cast<std::uint32_t>(v.lights) << 13 | static_cast<std::uint32_t>(v.fogOnly) << 12 |
           static_cast<std::uint32_t>(v.fog) << 16;
}

std::string LitVariant::defines() const {
    const LitVariant v = normalised(*this);
    return log::concat("#define PATTERN ", static_cast<int>(v.pattern), "\n#define UNLIT ", v.unlit ? 1 : 0,
                       "\n#define SHADOWS ", v.shadows ? 1 : 0, "\n#define LIGHTS ", v.lights, "\n#define FOG ",
                       static_cast<int>(v.fog), "\n#define FOG_ONLY ", v.fogOnly ? 1 : 0, "\n#define TWO_SIDED ",
                       v.twoSided ? 1 : 0, "\n");
}

std::string LitPrograms::build(const LitVariant& variant, bool gles) {
    auto entry = std::make_unique<Entry>();
    const std::string defines = variant.defines();
    std::string error;
    if (!entry->program.build(log::concat("lit ", variant.key()), gles, defines + shaders::kLitVertex,
                              defines + shaders::kLitFragment, error)) {
        programs_[variant.key()] = nullptr;  // remembered, so it is not tried every draw
        return error;
    }
    programs_[variant.key()] = std::move(entry);
    return {};
}

LitPrograms::Entry* LitPrograms::get(const LitVariant& variant, bool gles) {
    const std::uint32_t key = variant.key();
    auto it = programs_.find(key);
    if (it == programs_.end()) {
        if (std::string error = build(variant, gles); !error.empty()) log::error("Renderer: ", error);
        // build() stores an entry whether it succeeds or fails (then null), so this second lookup
        // finds one.
        it = programs_.find(key);
    }
    return it->second.get();
}

}  // namespace engine
