#include "engine/render/light_reach.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace engine::render_detail {

namespace {

constexpr long kSplitMinPixels = 128 * 128;
constexpr std::size_t kMaxLightBlocks = 16;
constexpr std::size_t kMaxSplitLights = 32;
// What one more draw of the mesh costs, in pixels through the light loop: its vertices again
// and a new set of uniforms, on the thread that feeds the rasteriser.
constexpr long kPixelsPerDraw = 4096;

}  // namespace

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelRect screenRect(const WorldBox& box, const glm::mat4& viewProj, glm::ivec2 size, float nearW) {
    // Clip coordinates are linear in the position: a corner is the centre's plus or minus each axis's.
    const glm::vec4 c = viewProj * glm::vec4(box.center, 1.0f);
    const glm::vec4 axes[3] = {viewProj * glm::vec4(box.halfAxes[0], 0.0f), viewProj * glm::vec4(box.halfAxes[1], 0.0f),
                               viewProj * glm::vec4(box.halfAxes[2], 0.0f)};
    glm::vec4 corners[8];
    for (int i = 0; i < 8; ++i)
        corners[i] = c + (i & 1 ? axes[0] : -axes[0]) + (i & 2 ? axes[1] : -axes[1]) + (i & 4 ? axes[2] : -axes[2]);
    glm::vec2 lo(1e9f), hi(-1e9f);
    bool any = false;
    const auto add = [&](const glm::vec4& p) {
        const glm::vec2 ndc = glm::vec2(p) / p.w;
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
        any = true;
    };
    for (int i = 0; i < 8; ++i) {
        if (corners[i].w >= nearW) add(corners[i]);
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (i & bit) continue;  // each edge once, from its corner with the bit clear
            const glm::vec4& a = corners[i];
            const glm::vec4& b = corners[i | bit];
            if ((a.w >= nearW) == (b.w >= nearW)) continue;
            add(a + (b - a) * ((nearW - a.w) / (b.w - a.w)));
        }
    }
    if (!any) return {};
    const glm::vec2 s(size);
    // Points at the near plane may project far outside the picture: clamp before converting.
    lo = glm::clamp(lo, glm::vec2(-2.0f), glm::vec2(2.0f));
    hi = glm::clamp(hi, glm::vec2(-2.0f), glm::vec2(2.0f));
    const glm::vec2 a = glm::clamp((lo * 0.5f + 0.5f) * s - 1.0f, glm::vec2(0.0f), s);
    const glm::vec2 b = glm::clamp((hi * 0.5f + 0.5f) * s + 1.0f, glm::vec2(0.0f), s);
    return {static_cast<int>(std::floor(a.x)), static_cast<int>(std::floor(a.y)), static_cast<int>(std::ceil(b.x)),
            static_cast<int>(std::ceil(b.y))};
}

namespace {

// The pixel span of a picture `pixels` wide along one axis, from the slopes (lateral / depth) of
// the two tangent lines from the eye to a circle at lateral `a`, depth `b` > `r`.
std::pair<int, int> tangentSpan(float a, float b, float r, float scale, int pixels) {
    const float t = std::sqrt(std::max(a * a + b * b - r * r, 0.0f));
    const float lo = (a * t - r * b) / (b * t + a * r);
    const float hi = (a * t + r * b) / (b * t - a * r);
    const auto toPixel = [&](float slope) {
        return (std::clamp(slope * scale, -2.0f, 2.0f) * 0.5f + 0.5f) * static_cast<float>(pixels);
    };
    const float p0 = std::clamp(toPixel(lo) - 1.0f, 0.0f, static_cast<float>(pixels));
    const float p1 = std::clamp(toPixel(hi) + 1.0f, 0.0f, static_cast<float>(pixels));
    return {static_cast<int>(std::floor(p0)), static_cast<int>(std::ceil(p1))};
}

}  // namespace

PixelRect sphereScreenRect(const glm::vec3& center, float radius, const glm::mat4& view, const glm::mat4& proj,
                           glm::ivec2 size, float nearW) {
    const glm::vec3 eye = glm::vec3(view * glm::vec4(center, 1.0f));
    const float depth = -eye.z;  // GL's eye space looks down -z
    // Only a plain symmetric perspective is bounded exactly; else (or reaching the near plane)
    // the whole picture, which the box's rectangle then cuts down.
    const bool symmetric = proj[2][0] == 0.0f && proj[2][1] == 0.0f && proj[3][3] == 0.0f;
    if (!symmetric || depth - radius < nearW) return {0, 0, size.x, size.y};
    const auto [x0, x1] = tangentSpan(eye.x, depth, radius, proj[0][0], size.x);
    const auto [y0, y1] = tangentSpan(eye.y, depth, radius, proj[1][1], size.y);
    return {x0, y0, x1, y1};
}

bool sphereTouchesBox(const glm::vec3& center, float radius, const WorldBox& box) {
    const glm::vec3 d = center - box.center;
    glm::vec3 closest = box.center;
    for (int k = 0; k < 3; ++k) {
        const glm::vec3& a = box.halfAxes[k];
        const glm::vec3& b = box.halfAxes[(k + 1) % 3];
        const float aa = glm::dot(a, a), bb = glm::dot(b, b);
        if (std::abs(glm::dot(a, b)) > 1e-3f * std::sqrt(aa * bb)) return true;  // sheared
        if (aa <= 0.0f) continue;  // flat along this axis
        closest += a * std::clamp(glm::dot(d, a) / aa, -1.0f, 1.0f);
    }
    return glm::distance(closest, center) <= radius;
}

WorldBox reachWithin(const glm::vec3& center, float radius, const WorldBox& box) {
    const glm::vec3 half = glm::abs(box.halfAxes[0]) + glm::abs(box.halfAxes[1]) + glm::abs(box.halfAxes[2]);
    const glm::vec3 lo = glm::max(center - radius, box.center - half);
    const glm::vec3 hi = glm::max(glm::min(center + radius, box.center + half), lo);
    const glm::vec3 e = (hi - lo) * 0.5f;
    return {(lo + hi) * 0.5f, glm::mat3(glm::vec3(e.x, 0, 0), glm::vec3(0, e.y, 0), glm::vec3(0, 0, e.z))};
}

std::vector<LightBlock> lightBlocks(const PixelRect& mesh, const std::vector<PixelRect>& reach, int maxLights) {
    if (mesh.area() < kSplitMinPixels || reach.empty() || reach.size() > kMaxSplitLights) return {};
    std::vector<int> xs{mesh.x0, mesh.x1}, ys{mesh.y0, mesh.y1};
    for (const PixelRect& r : reach) {
        xs.insert(xs.end(), {r.x0, r.x1});
        ys.insert(ys.end(), {r.y0, r.y1});
    }
    for (std::vector<int>* edges : {&xs, &ys}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    std::vector<LightBlock> blocks;
    std::size_t bandStart = 0, bandCount = 0;  // the previous band's blocks
    for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
        std::vector<LightBlock> band;
        for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
            const PixelRect cell{xs[i], ys[j], xs[i + 1], ys[j + 1]};
            std::uint32_t bits = 0;
            for (std::size_t k = 0; k < reach.size(); ++k)
                if (reach[k].contains(cell)) bits |= 1u << k;
            if (!band.empty() && band.back().lights == bits)
                band.back().rect.x1 = cell.x1;
            else
                band.push_back({cell, bits});
        }
        const bool sameAsAbove =
            bandCount == band.size() && std::equal(band.begin(), band.end(), blocks.begin() + bandStart,
                                                   [](const LightBlock& a, const LightBlock& b) {
                                                       return a.lights == b.lights && a.rect.x0 == b.rect.x0 &&
                                                              a.rect.x1 == b.rect.x1;
                                                   });
        if (sameAsAbove) {
            for (std::size_t k = 0; k < bandCount; ++k) blocks[bandStart + k].rect.y1 = ys[j + 1];
            continue;
        }
        bandStart = blocks.size();
        bandCount = band.size();
        blocks.insert(blocks.end(), band.begin(), band.end());
        if (blocks.size() > kMaxLightBlocks) return {};
    }
    const auto lit = [&](std::size_t n) { return static_cast<long>(std::min<std::size_t>(n, maxLights)); };
    long split = kPixelsPerDraw * static_cast<long>(blocks.size() - 1);
    for (const LightBlock& b : blocks) split += b.rect.area() * lit(static_cast<std::size_t>(std::popcount(b.lights)));
    const long whole = mesh.area() * lit(reach.size());
    if (split * 5 >= whole * 4) return {};  // not a fifth less
    return blocks;
}

}  // namespace engine::render_detail
