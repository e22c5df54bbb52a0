#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// Patterns the shader draws from the mesh's uvs, so streets and buildings need no image
// files. Uvs are in metres unless a pattern says otherwise; patternScale multiplies them.
enum class ProceduralTexture : std::uint8_t {
    None,
    Checker,          // 1 m squares of baseColor and patternColor
    RoadMarkings,     // u across the road 0..1, v along it in metres: dashed centre line, edge lines
    KerbStripes,      // v along the kerb in metres: 1 m stripes of baseColor and patternColor
    BuildingWindows,  // u, v across a facade in metres: a grid of windows, some lit
    Asphalt,          // fine grain noise over baseColor
};

// How a mesh looks. Vertex colours multiply baseColor; a skid-mark mesh fades by vertex alpha.
struct Material {
    glm::vec4 baseColor{1.0f};  // RGBA 0..1
    ProceduralTexture pattern = ProceduralTexture::None;
    glm::vec4 patternColor{1.0f, 1.0f, 1.0f, 1.0f};  // the pattern's second colour (markings, stripes, lit windows)
    glm::vec2 patternScale{1.0f, 1.0f};              // multiplies the uvs before the pattern
    glm::vec3 emissive{0.0f};                        // added light, RGB (lamps, windows at night)
    float specular = 0.15f;                          // 0 matt .. 1 glossy (paint); highlight of the sun
    bool unlit = false;                              // colour as is: no light, no shadow (still fogged)
    bool transparent = false;                        // alpha blended after opaque meshes, no depth write
    bool doubleSided = false;                        // no back-face culling (flags, thin sheets)
    bool castShadows = true;
    bool receiveShadows = true;
};

}  // namespace engine
