#pragma once

namespace engine::shaders {

// Shader bodies without their #version line (see shaderHeader), in the subset of GLSL that
// 3.30 core and 3.00 es share. World-space maths is done in the game's own frame.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;  // a full-screen triangle, also used by the post passes
extern const char* const kSkyFragment;
extern const char* const kEffectVertex;
extern const char* const kEffectFragment;
extern const char* const kBlurFragment;
extern const char* const kCompositeFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;

inline constexpr int kMaxLightsPerDraw = 4;

}  // namespace engine::shaders
