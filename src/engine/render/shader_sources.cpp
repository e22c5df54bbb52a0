/*
 * Holds the GLSL for the renderer's programs: lit surfaces, shadow depth, sky, effects, blur,
 * composite and UI. The strings carry no #version line, and the lit pair also expects its switches
 * as macros, so a header has to be put in front before compiling; for GLES that includes default
 * precisions. Within a pair, the vertex outputs must match the fragment inputs by name and type
 * under the same switches. Attribute locations are a contract with the code that sets up the
 * vertex arrays. kSkyVertex also serves the blur and composite fragments, which turn its vNdc into
 * texture coordinates.
 */
#include "engine/render/shader_sources.h"

namespace engine::shaders {

// The lit shader is built once per combination of the switches below (LitVariant), so a
// pixel only pays for the pattern, lights, shadow and fog it uses: software rasterizers run
// both sides of every branch, so one shader that picks at run time costs all of them.
//   PATTERN    ProceduralTexture as a number (1 checker .. 5 asphalt); plain surfaces are drawn
//              by the checker's program with uChecker 0, which leaves the colour as it is (one
//              program fewer for each combination of the rest: each holds some 1.5 MB in llvmpipe)
//   UNLIT      1: colour as is, no light or shadow
//   SHADOWS    1: the sun's shadow map is sampled
//   LIGHTS     the number of point and spot lights, 0 to 4
//   FOG        FogMode as a number (0 none, 1 linear, 2 exponential)
//   FOG_ONLY   1: the mesh lies wholly beyond the linear fog's end, so its pixels are the fog
//              colour whatever the surface (the renderer picks it per draw)
//   TWO_SIDED  1: back faces are lit from their own side
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorldPos;
out vec4 vColor;
#if !UNLIT
out vec3 vNormal;
#endif
#if PATTERN != 0
out vec2 vUv;
#endif
#if SHADOWS
out vec4 vShadowPos;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vColor = aColor;
#if !UNLIT
    vNormal = uNormalMatrix * aNormal;
#endif
#if PATTERN != 0
    vUv = aUv;
#endif
#if SHADOWS
    vShadowPos = uLightViewProj * world;
#endif
    gl_Position = uViewProj * world;
}
)";

// The pattern colour times the vertex colour is lit by ambient, sun and local lights; highlight,
// emission and glow are added unscaled by it, and fog is mixed in last. A local light fades to
// exactly 0 at its range, so leaving it out beyond that shows no edge: with range 10 at distance
// 5, r is 0.5 and the fade is 0.5625 / 1.5 = 0.375. A point light's -2 puts the cone's upper edge
// at -1.25, below any cosine. Outside the shadow map a pixel counts as lit. Linear fog from 50 to
// 150 keeps half the colour at 100.
const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec4 vColor;
#if !UNLIT
in vec3 vNormal;
#endif
#if PATTERN != 0
in vec2 vUv;
#endif
#if SHADOWS
in vec4 vShadowPos;
#endif
out vec4 fragColor;

uniform vec4 uBaseColor;
uniform vec4 uPatternColor;
uniform vec2 uPatternScale;
uniform float uChecker;  // 1 for a checker, 0 for a plain surface (PATTERN 1)
uniform vec3 uEmissive;
uniform float uSpecular;
uniform vec3 uCameraPos;

uniform vec3 uSunDir;    // the way sunlight travels
uniform vec3 uSunColor;  // colour * intensity; black without a sun
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

#if LIGHTS
uniform vec4 uLightPosRange[LIGHTS];  // xyz position, w range
uniform vec4 uLightColor[LIGHTS];     // rgb colour * intensity
uniform vec4 uLightSpot[LIGHTS];      // xyz direction, w cos of the half-angle (-2 for a point light)
#endif

uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density

#if SHADOWS
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

// 1 inside [a, b] along x, with edges smoothed over a pixel.
float band(float x, float a, float b) {
    float w = max(fwidth(x), 1e-4);
    return smoothstep(a - w, a + w, x) * (1.0 - smoothstep(b - w, b + w, x));
}

// The material's colour with its pattern; glow is what lit windows add by themselves.
vec4 surfaceColour(out vec3 glow) {
    vec4 base = uBaseColor;
    glow = vec3(0.0);
#if PATTERN == 1  // checker as far as uChecker says: plain surfaces share it with uChecker 0
    vec2 uv = vUv * uPatternScale;
    float c = mod(floor(uv.x) + floor(uv.y), 2.0) * uChecker;
    return mix(base, uPatternColor, c);
#elif PATTERN == 2  // road markings: u across 0..1, v along in metres
    vec2 uv = vUv * uPatternScale;
    float grain = 0.92 + 0.08 * hash12(floor(vUv * vec2(60.0, 6.0)));
    vec4 c = vec4(base.rgb * grain, base.a);
    float edge = band(uv.x, 0.025, 0.045) + band(uv.x, 0.955, 0.975);
    float dash = band(uv.x, 0.492, 0.508) * step(fract(uv.y / 8.0), 0.5);
    return mix(c, uPatternColor, clamp(edge + dash, 0.0, 1.0));
#elif PATTERN == 3  // kerb stripes along v
    vec2 uv = vUv * uPatternScale;
    return mix(base, uPatternColor, step(0.5, fract(uv.y * 0.5)));
#elif PATTERN == 4  // building windows: 3 m bays, 3.2 m storeys
    vec2 uv = vUv * uPatternScale;
    vec2 cell = vec2(uv.x / 3.0, uv.y / 3.2);
    vec2 f = fract(cell);
    float window = band(f.x, 0.2, 0.8) * band(f.y, 0.3, 0.8);
    float lit = step(0.62, hash12(floor(cell) + 17.0));
    vec4 glass = vec4(base.rgb * 0.35 + vec3(0.05, 0.08, 0.12), base.a);
    glow = uPatternColor.rgb * (window * lit * 0.6);
    return mix(base, mix(glass, uPatternColor, lit), window);
#elif PATTERN == 5  // asphalt grain
    vec2 uv = vUv * uPatternScale;
    float n = hash12(floor(uv * 8.0)) * 0.6 + hash12(floor(uv * 31.0)) * 0.4;
    return vec4(base.rgb * (0.9 + 0.2 * n), base.a);
#else
    return base;
#endif
}

#if SHADOWS
float sunShadow(vec3 n) {
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(n, -uSunDir), 0.0, 1.0);
    float bias = uShadowTexel * (0.6 + 2.0 * slope);
    // One tap: the sampler's linear filter already blends the four nearest texels' tests.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}
#endif

#if LIGHTS
// One light's share. For a point light the cone's smoothstep is exactly 1 (its w is -2).
vec3 localLight(vec4 posRange, vec3 colour, vec4 spot, vec3 n) {
    vec3 toLight = posRange.xyz - vWorldPos;
    float dist = length(toLight);
    vec3 ld = toLight / max(dist, 1e-4);
    float r = clamp(dist / posRange.w, 0.0, 1.0);
    float atten = (1.0 - r * r) * (1.0 - r * r) / (1.0 + dist * dist * 0.02);
    atten *= smoothstep(spot.w, mix(spot.w, 1.0, 0.25), dot(-ld, spot.xyz));
    return colour * max(dot(n, ld), 0.0) * atten;
}

// Written out LIGHTS times rather than looped: a software rasteriser runs a loop's body with
// masks and keeps its values in memory, which made a pixel with one light cost as much as four.
vec3 localLights(vec3 n) {
    vec3 sum = localLight(uLightPosRange[0], uLightColor[0].rgb, uLightSpot[0], n);
#if LIGHTS > 1
    sum += localLight(uLightPosRange[1], uLightColor[1].rgb, uLightSpot[1], n);
#endif
#if LIGHTS > 2
    sum += localLight(uLightPosRange[2], uLightColor[2].rgb, uLightSpot[2], n);
#endif
#if LIGHTS > 3
    sum += localLight(uLightPosRange[3], uLightColor[3].rgb, uLightSpot[3], n);
#endif
    return sum;
}
#endif

float fogFactor(float dist) {
#if FOG == 1
    return clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
#elif FOG == 2
    return exp(-uFogParams.z * dist);
#else
    return 1.0;
#endif
}

void main() {
#if FOG_ONLY
    fragColor = vec4(uFogColor, 1.0);
#else
    vec3 glow;
    vec4 albedo = surfaceColour(glow) * vColor;
    vec3 toCamera = uCameraPos - vWorldPos;
#if !UNLIT
    vec3 n = normalize(vNormal);
#if TWO_SIDED
    if (!gl_FrontFacing) n = -n;
#endif
#endif
#if UNLIT
    vec3 colour = albedo.rgb + uEmissive;
#else
    vec3 toEye = normalize(toCamera);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#if SHADOWS
    float shadow = sunShadow(n);
#else
    float shadow = 1.0;
#endif
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 h = normalize(l + toEye);
    float spec = uSpecular * pow(max(dot(n, h), 0.0), 8.0 + 120.0 * uSpecular) * step(0.0, ndl);
    vec3 direct = uSunColor * (ndl * shadow);
    vec3 highlight = uSunColor * (spec * shadow);
#if LIGHTS
    direct += localLights(n);
#endif
    vec3 colour = albedo.rgb * (ambient + direct) + highlight + uEmissive + glow;
#endif
#if FOG != 0
    colour = mix(uFogColor, colour, fogFactor(length(toCamera)));
#endif
    fragColor = vec4(colour, albedo.a);
#endif
}
)";

// Draws a mesh from the light's side using positions alone; location 0 is the same as in
// kLitVertex, so a mesh's vertex array fits both. The matrix must be the light's view-projection
// times the model matrix, the same transform that gives vShadowPos in the lit shader. If the two
// differed, sunShadow would compare depths from different spaces and shadows would shift or
// vanish.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModelLightViewProj;
void main() { gl_Position = uModelLightViewProj * vec4(aPosition, 1.0); }
)";

// The shadow framebuffer has its colour output set to GL_NONE, so this value is dropped there and
// only the rasterizer's depth is stored. The stage still has to exist, as GLES does not link a
// drawing program without a fragment shader. Since it neither discards nor writes gl_FragDepth,
// the depth test can run before it.
const char* const kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Drawn as three vertices with no attributes. Indices 0, 1 and 2 give (-1, -1), (3, -1) and (-1,
// 3), a triangle that contains the whole -1..1 square, so there is no diagonal seam as with two
// triangles. Setting z equal to w puts it at depth 1, the far plane: with the depth test on, it
// shows only where nothing nearer was drawn, and the comparison must accept equality to pass
// against a cleared buffer.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, from the vertex index alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is carried back to its point on the far plane; the division by w undoes the
// projection, and subtracting the camera leaves the view direction. The gradient starts at
// uHorizon where dir.y is 0 and reaches uTop or uBottom at 1; halfway up, pow(0.5, 0.6) is about
// 0.66, so the colour changes fastest near the horizon. uSunDir is the way light travels, hence
// the minus sign. The power of 600 makes a small disc, down to about 0.1 at five degrees from its
// centre, and the product of three sun4 is a twelfth power for the wide glow.
const char* const kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPos);
    // One pow for the gradient and one for the sun's disc: a software rasterizer works out
    // both sides of a choice, and each pow is a logarithm and an exponential.
    bool up = dir.y >= 0.0;
    vec3 c = mix(uHorizon, up ? uTop : uBottom, pow(abs(dir.y), up ? 0.6 : 0.4));
    float sun = max(dot(dir, -uSunDir), 0.0);
    float sun4 = sun * sun * sun * sun;
    c += uSunColor * (pow(sun, 600.0) * 1.5 + sun4 * sun4 * sun4 * 0.12);
    fragColor = vec4(c, 1.0);
}
)";

// Positions arrive in world space already, so there is no model matrix, and particles and trails
// with different origins can share one buffer. The world position is passed on because the
// fragment shader measures its fog distance from the camera per pixel. Renderer::Impl::build sets
// up locations 0, 2 and 3 for this shader, so a change here has to be made there too.
const char* const kEffectVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out vec3 vWorldPos;
void main() {
    vColor = aColor;
    vUv = aUv;
    vWorldPos = aPosition;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Particles are soft discs (uv -1..1 across the billboard); trails are flat strips whose
// uv.y fades their sides.
const char* const kEffectFragment = R"(
in vec4 vColor;
in vec2 vUv;
in vec3 vWorldPos;
out vec4 fragColor;
uniform int uShape;  // 0 soft disc, 1 strip
uniform int uAdditive;
uniform vec3 uCameraPos;
uniform int uFogMode;
uniform vec3 uFogParams;
void main() {
    float a = uShape == 0 ? 1.0 - smoothstep(0.35, 1.0, length(vUv)) : 1.0 - smoothstep(0.6, 1.0, abs(vUv.y));
    float dist = length(vWorldPos - uCameraPos);
    float fog = 1.0;
    if (uFogMode == 1) fog = clamp((uFogParams.y - dist) / max(uFogParams.y - uFogParams.x, 1e-3), 0.0, 1.0);
    if (uFogMode == 2) fog = exp(-uFogParams.z * dist);
    float alpha = vColor.a * a * fog;
    if (alpha <= 0.003) discard;
    fragColor = uAdditive == 1 ? vec4(vColor.rgb * alpha, 1.0) : vec4(vColor.rgb, alpha);
}
)";

// Blurs along uStep only, so a full blur takes two passes, one across and one down. Five reads do
// the work of nine: an offset of 1.3846 falls between texels 1 and 2, and linear filtering returns
// about 62% of the first and 38% of the second. The source therefore needs linear filtering and
// uStep must be one texel long, 0.01 for a width of 100. The weights add up to 1 (0.227 + 2 *
// 0.316 + 2 * 0.070), which keeps the brightness.
const char* const kBlurFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;  // one tap's offset in texture units
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 c = texture(uSource, uv).rgb * 0.227027;
    c += texture(uSource, uv + uStep * 1.3846).rgb * 0.3162162;
    c += texture(uSource, uv - uStep * 1.3846).rgb * 0.3162162;
    c += texture(uSource, uv + uStep * 3.2308).rgb * 0.0702703;
    c += texture(uSource, uv - uStep * 3.2308).rgb * 0.0702703;
    fragColor = vec4(c, 1.0);
}
)";

// Mixes the sharp and the blurred picture per pixel, then fades to gray. The depth is turned back
// into metres along the view axis: z = -1 gives the near distance and z = 1 the far one, so
// uNearFar must hold the planes the scene was projected with. With focus 10 and range 5, a pixel
// at 12 m is 0.4 blurred and one at 15 m or beyond fully. uBlur 1 blurs the whole picture whatever
// the depth. The lower limit on the range avoids a division by zero.
const char* const kCompositeFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform sampler2D uColor;
uniform sampler2D uBlurred;
uniform sampler2D uDepth;
uniform int uBlur;
uniform int uDepthOfField;
uniform float uGray;
uniform vec2 uNearFar;
uniform vec2 uFocus;  // distance, range in metres
void main() {
    vec2 uv = vNdc * 0.5 + 0.5;
    vec3 sharp = texture(uColor, uv).rgb;
    float mixAmount = 0.0;
    if (uBlur == 1) mixAmount = 1.0;
    if (uDepthOfField == 1) {
        float z = texture(uDepth, uv).r * 2.0 - 1.0;
        float n = uNearFar.x, f = uNearFar.y;
        float dist = 2.0 * n * f / (f + n - z * (f - n));
        mixAmount = max(mixAmount, clamp(abs(dist - uFocus.x) / max(uFocus.y, 1e-3), 0.0, 1.0));
    }
    vec3 c = mixAmount > 0.0 ? mix(sharp, texture(uBlurred, uv).rgb, mixAmount) : sharp;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    fragColor = vec4(mix(c, vec3(luma), uGray), 1.0);
}
)";

// On an 800 by 600 screen, (0, 0) becomes (-1, 1), the top left corner, and (400, 150) becomes (0,
// 0.5). uScreen must be in the same units as the positions and not zero. Each vertex gets the same
// depth, so which element lies on top has to come from the drawing order. Locations 1 and 2 are uv
// and colour here, unlike in the mesh shaders, so the vertex arrays are not interchangeable.
const char* const kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    // Window pixels, y down, to clip space, y up.
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The vertex colour tints the texture, and a white opaque texel leaves that colour as it is. Alpha
// is multiplied as well: a half-transparent texel under a half-transparent vertex colour gives
// 0.25. The colour is not multiplied by that alpha here, so the blend function has to do it.
const char* const kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace engine::shaders
