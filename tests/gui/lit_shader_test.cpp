#include <gtest/gtest.h>

#include <set>

#include "engine/render/lit_programs.h"
#include "engine/render/shader_sources.h"
#include "window_fixture.h"

namespace {

using namespace engine;

// Only the variants a frame needs are built while playing, so a shader line that breaks one
// combination would first show in a player's race; build them all here.
TEST_F(WindowTest, EveryLitShaderVariantBuilds) {
    LitPrograms programs;
    std::set<std::uint32_t> seen;
    for (int pattern = 0; pattern <= static_cast<int>(ProceduralTexture::Asphalt); ++pattern)
        for (int fog = 0; fog <= static_cast<int>(FogMode::Exponential); ++fog)
            for (int flags = 0; flags < 32; ++flags) {
                LitVariant v;
                v.pattern = static_cast<ProceduralTexture>(pattern);
                v.fog = static_cast<FogMode>(fog);
                v.unlit = flags & 1;
                v.shadows = flags & 2;
                v.lights = flags & 4 ? shaders::kMaxLightsPerDraw : 0;
                v.twoSided = flags & 8;
                v.fogOnly = flags & 16;
                if (!seen.insert(v.key()).second) continue;
                EXPECT_EQ(programs.build(v, host->gles()), "") << v.defines();
            }
    // Each number of lights is its own program; the one to four light variants of one surface.
    for (int lights = 1; lights <= shaders::kMaxLightsPerDraw; ++lights) {
        LitVariant v;
        v.pattern = ProceduralTexture::BuildingWindows;
        v.fog = FogMode::Linear;
        v.lights = lights;
        if (!seen.insert(v.key()).second) continue;
        EXPECT_EQ(programs.build(v, host->gles()), "") << v.defines();
    }
    EXPECT_EQ(programs.size(), seen.size());
}

}  // namespace
