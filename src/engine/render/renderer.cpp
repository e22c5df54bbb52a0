#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/environment.h"
#include "engine/render/frustum.h"
#include "engine/render/gl_program.h"
#include "engine/render/light.h"
#include "engine/render/lit_programs.h"
#include "engine/render/mesh_cache.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_target.h"
#include "engine/render/screenshot.h"
#include "engine/render/shader_sources.h"
#include "engine/render/trail_renderer.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/world.h"

namespace engine {
namespace {

struct FrameLight {
    glm::vec3 position;
    float range;
    glm::vec3 color;  // colour * intensity
    glm::vec3 direction;
    float cosHalfAngle;  // -2 for a point light
};

struct Draw {
    const MeshRenderer* renderer;
    glm::mat4 model;
    glm::vec3 center;  // world bounding sphere
    float radius;
    float distance;  // from the camera, for sorting transparent draws
};

glm::vec4 toVec4(const glm::vec3& v, float w) { return {v.x, v.y, v.z, w}; }

constexpr float kInvisibleLight = 0.5f / 255.0f;  // colour * intensity

// A software rasterizer starts on the frame's triangles only when they are flushed to it; handing
// them over every few dozen draws lets it shade while the next ones are still being set up.
constexpr int kFlushEveryDraws = 32;

}  // namespace

struct Renderer::Impl {
    bool gles = false;
    LitPrograms lit;
    GlProgram depth, sky, effect, blur, composite;
    UiRenderer ui;
    GLuint emptyVao = 0;
    GLuint effectVao = 0, effectVbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    RenderTarget frame, scene, halfA, halfB;
    MeshCache meshes;
    long frameIndex = 0;
    bool haveFrame = false;
    RenderStats stats;

    ~Impl();
    bool build(std::string& error);
    void ensureShadowMap(int size);
    // Draws at `size` and stretches the picture to `output` (the window's drawable size).
    void renderFrame(Renderer& owner, World& world, glm::ivec2 size, glm::ivec2 output);
    void drawMesh(const GpuMesh& gpu);
};

Renderer::Impl::~Impl() {
    frame.release();
    scene.release();
    halfA.release();
    halfB.release();
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    if (effectVbo) glDeleteBuffers(1, &effectVbo);
    if (effectVao) glDeleteVertexArrays(1, &effectVao);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
}

bool Renderer::Impl::build(std::string& error) {
    // The richest and the plainest lit variants, so a shader that does not build is known at once.
    LitVariant richest;
    richest.pattern = ProceduralTexture::BuildingWindows;
    richest.shadows = true;
    richest.lights = true;
    richest.fog = FogMode::Linear;
    richest.twoSided = true;
    LitVariant plainest;
    plainest.unlit = true;
    for (const LitVariant& v : {richest, plainest})
        if (error = lit.build(v, gles); !error.empty()) return false;
    if (!depth.build("depth", gles, shaders::kDepthVertex, shaders::kDepthFragment, error) ||
        !sky.build("sky", gles, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !effect.build("effect", gles, shaders::kEffectVertex, shaders::kEffectFragment, error) ||
        !blur.build("blur", gles, shaders::kSkyVertex, shaders::kBlurFragment, error) ||
        !composite.build("composite", gles, shaders::kSkyVertex, shaders::kCompositeFragment, error) ||
        !ui.build(gles, error))
        return false;
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &effectVao);
    glGenBuffers(1, &effectVbo);
    glBindVertexArray(effectVao);
    glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(EffectVertex, uv)));
    glBindVertexArray(0);
    ensureShadowMap(1);  // a sampler2DShadow always has a depth texture to point at
    return true;
}

void Renderer::Impl::ensureShadowMap(int size) {
    if (shadowTex && shadowSize == size) return;
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    if (shadowTex) glDeleteTextures(1, &shadowTex);
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize = size;
}

void Renderer::Impl::drawMesh(const GpuMesh& gpu) {
    glBindVertexArray(gpu.vao);
    glDrawElements(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += gpu.indexCount / 3;
}

namespace {

// The sun's view: an orthographic box around the part of the view that is near the camera,
// moved in whole texels so that shadow edges do not crawl as the camera moves.
glm::mat4 sunViewProjection(const glm::vec3& sunDir, const glm::vec3& camPos, const glm::vec3& camForward,
                            float distance, int texels) {
    const float radius = distance * 0.6f;
    const glm::vec3 center = camPos + camForward * (distance * 0.4f);
    const glm::vec3 up = std::abs(sunDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const float depthReach = 250.0f;
    const glm::mat4 view = glm::lookAt(center - sunDir * depthReach * 0.5f, center, up);
    glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depthReach);
    const glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1);
    const glm::vec2 texel = glm::vec2(origin) * (static_cast<float>(texels) * 0.5f);
    const glm::vec2 offset = (glm::round(texel) - texel) * (2.0f / static_cast<float>(texels));
    proj[3][0] += offset.x;
    proj[3][1] += offset.y;
    return proj * view;
}

float maxScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

void setFog(GlProgram& p, const EnvironmentSettings& env) {
    p.set("uFogMode", static_cast<int>(env.fogMode));
    p.set("uFogParams", glm::vec3(env.fogStart, env.fogEnd, env.fogDensity));
}

}  // namespace

void Renderer::Impl::renderFrame(Renderer& owner, World& world, glm::ivec2 size, glm::ivec2 output) {
    const RendererSettings& settings = owner.settings;
    ++frameIndex;
    if (frameIndex % 120 == 0) meshes.sweep();
    frame.ensure(size, RenderTarget::Depth::Buffer);

    Camera* cam = Camera::main(world);
    const auto environments = world.registered<Environment>();
    const Environment* envComponent = environments.empty() ? nullptr : environments.front();
    const EnvironmentSettings env =
        envComponent ? static_cast<const EnvironmentSettings&>(*envComponent) : EnvironmentSettings{};
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);

    if (cam) {
        cam->aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
        const glm::mat4 view = cam->viewMatrix();
        const glm::mat4 proj = cam->projectionMatrix();
        const glm::mat4 viewProj = proj * view;
        const glm::vec3 camPos = cam->node().position();
        const glm::vec3 camForward = cam->node().forward();
        const Frustum frustum(viewProj);

        // Lights: the sun is the brightest directional light; local lights are kept by how
        // much they can matter near the camera.
        const Light* sun = nullptr;
        std::vector<std::pair<float, FrameLight>> locals;
        for (const Light* l : world.registered<Light>()) {
            if (!l->enabled() || l->intensity <= 0.0f) continue;
            if (l->type == LightType::Directional) {
                if (!sun || l->intensity > sun->intensity) sun = l;
                continue;
            }
            FrameLight f;
            f.position = l->node().position();
            f.range = std::max(l->range, 0.01f);
            f.color = l->color * l->intensity;
            // Its brightest can not move a pixel by half a step of 8 bits: a light fading out
            // (a brake light let go) would otherwise cost every pixel it reaches for nothing.
            if (std::max({f.color.r, f.color.g, f.color.b}) < kInvisibleLight) continue;
            f.direction = l->node().forward();
            f.cosHalfAngle = l->type == LightType::Spot
                                 ? std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f))
                                 : -2.0f;
            if (!frustum.intersectsSphere(f.position, f.range)) continue;
            const float away = std::max(glm::distance(f.position, camPos) - f.range, 1.0f);
            locals.push_back({l->intensity * f.range / away, f});
        }
        std::sort(locals.begin(), locals.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        if (locals.size() > static_cast<std::size_t>(std::max(settings.maxLights, 0)))
            locals.resize(static_cast<std::size_t>(std::max(settings.maxLights, 0)));
        const glm::vec3 sunDir = sun ? glm::normalize(sun->node().forward()) : glm::vec3(0, -1, 0);
        const glm::vec3 sunColor = sun ? sun->color * sun->intensity : glm::vec3(0.0f);

        // Everything drawable, with its world bounding sphere.
        std::vector<Draw> opaque, transparent, casters;
        for (const MeshRenderer* r : world.registered<MeshRenderer>()) {
            if (!r->enabled() || !r->mesh || r->mesh->vertexCount() == 0) continue;
            Draw d;
            d.renderer = r;
            d.model = r->node().localToWorldMatrix();
            const Mesh::Bounds& b = r->mesh->bounds();
            d.center = glm::vec3(d.model * glm::vec4(b.center(), 1.0f));
            d.radius = glm::length(b.extents()) * maxScale(d.model);
            d.distance = glm::distance(d.center, camPos);
            if (r->material.castShadows && !r->material.transparent) casters.push_back(d);
            if (!frustum.intersectsSphere(d.center, d.radius)) {
                ++stats.culled;
                continue;
            }
            (r->material.transparent ? transparent : opaque).push_back(d);
        }

        // Shadow pass.
        const bool shadows = settings.shadows && sun && sun->castShadows && settings.shadowMapSize > 0;
        glm::mat4 lightViewProj(1.0f);
        if (shadows) {
            ensureShadowMap(settings.shadowMapSize);
            lightViewProj =
                sunViewProjection(sunDir, camPos, camForward, settings.shadowDistance, settings.shadowMapSize);
            const Frustum lightFrustum(lightViewProj);
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
            glViewport(0, 0, shadowSize, shadowSize);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glDisable(GL_BLEND);
            glDisable(GL_CULL_FACE);  // thin and open meshes cast too
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 3.0f);
            depth.use();
            for (const Draw& d : casters) {
                if (!lightFrustum.intersectsSphere(d.center, d.radius)) continue;
                const GpuMesh* gpu = meshes.get(d.renderer->mesh);
                if (!gpu) continue;
                depth.set("uModelLightViewProj", lightViewProj * d.model);
                drawMesh(*gpu);
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glFlush();
        }

        const bool post = settings.postFilters &&
                          (cam->blur || cam->depthOfField || (cam->grayscale && cam->grayscaleAmount > 0.0f));
        RenderTarget& target = post ? scene : frame;
        if (post) scene.ensure(size, RenderTarget::Depth::Texture);
        glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
        glViewport(0, 0, size.x, size.y);
        const glm::vec4 clear = cam->clear == CameraClear::Sky ? glm::vec4(env.skyHorizon, 1.0f) : cam->clearColor;
        glClearColor(clear.r, clear.g, clear.b, clear.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        // Meshes.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
        LitPrograms::Entry* currentLit = nullptr;
        // The variant's program, made current, with this frame's camera, sun and fog.
        const auto useLit = [&](const LitVariant& v) -> GlProgram* {
            LitPrograms::Entry* e = lit.get(v, gles);
            if (!e) return nullptr;
            GlProgram& p = e->program;
            if (e != currentLit) {
                p.use();
                currentLit = e;
            }
            if (e->frame != frameIndex) {
                e->frame = frameIndex;
                p.set("uViewProj", viewProj);
                p.set("uLightViewProj", lightViewProj);
                p.set("uCameraPos", camPos);
                p.set("uSunDir", sunDir);
                p.set("uSunColor", sunColor);
                p.set("uAmbientSky", env.ambientSky * env.ambientIntensity);
                p.set("uAmbientGround", env.ambientGround * env.ambientIntensity);
                p.set("uFogColor", env.fogColor);
                p.set("uFogParams", glm::vec3(env.fogStart, env.fogEnd, env.fogDensity));
                p.set("uShadowTexel", 1.0f / static_cast<float>(std::max(shadowSize, 1)));
                p.set("uShadowMap", 1);
            }
            return &p;
        };

        struct LightSet {
            glm::vec4 posRange[shaders::kMaxLightsPerDraw], color[shaders::kMaxLightsPerDraw],
                spot[shaders::kMaxLightsPerDraw];
            int count = 0;
            void add(const FrameLight& l) {
                posRange[count] = toVec4(l.position, l.range);
                color[count] = toVec4(l.color, 0.0f);
                spot[count] = toVec4(l.direction, l.cosHalfAngle);
                ++count;
            }
            void upload(GlProgram& p) const {
                p.set("uLightCount", count);
                p.set("uLightPosRange", posRange, count);
                p.set("uLightColor", color, count);
                p.set("uLightSpot", spot, count);
            }
        };
        const auto drawLit = [&](const Draw& d) {
            const GpuMesh* gpu = meshes.get(d.renderer->mesh);
            if (!gpu) return;
            const Material& m = d.renderer->material;
            // The z mirror makes clockwise fronts; a mirrored node flips them once more.
            const bool mirrored = glm::determinant(glm::mat3(d.model)) < 0.0f;
            glFrontFace(mirrored ? GL_CCW : GL_CW);
            if (m.doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            LightSet lights;
            if (!m.unlit) {
                for (const auto& [score, l] : locals) {
                    if (lights.count == shaders::kMaxLightsPerDraw) break;
                    if (glm::distance(l.position, d.center) <= l.range + d.radius) lights.add(l);
                }
            }
            LitVariant variant;
            variant.pattern = m.pattern;
            variant.unlit = m.unlit;
            variant.shadows = shadows && m.receiveShadows;
            variant.lights = lights.count > 0;
            variant.fog = env.fogMode;
            variant.twoSided = m.doubleSided;
            GlProgram* p = useLit(variant);
            if (!p) return;
            p->set("uModel", d.model);
            p->set("uNormalMatrix", glm::inverseTranspose(glm::mat3(d.model)));
            p->set("uBaseColor", m.baseColor);
            p->set("uPatternColor", m.patternColor);
            p->set("uPatternScale", m.patternScale);
            p->set("uEmissive", m.emissive);
            p->set("uSpecular", m.specular);
            if (lights.count > 0) lights.upload(*p);
            drawMesh(*gpu);
        };
        glDisable(GL_BLEND);
        // Near to far, so the depth test rejects hidden pixels before they are shaded.
        std::sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
        for (std::size_t i = 0; i < opaque.size(); ++i) {
            drawLit(opaque[i]);
            if ((i + 1) % kFlushEveryDraws == 0) glFlush();
        }
        glFlush();
        // The sky after the opaque meshes, at the far plane, so only the pixels they left
        // uncovered pay for it.
        if (cam->clear == CameraClear::Sky) {
            glDisable(GL_CULL_FACE);
            glDepthMask(GL_FALSE);
            sky.use();
            sky.set("uInvViewProj", glm::inverse(viewProj));
            sky.set("uCameraPos", camPos);
            sky.set("uTop", env.skyTop);
            sky.set("uHorizon", env.skyHorizon);
            sky.set("uBottom", env.skyBottom);
            sky.set("uSunDir", sunDir);
            sky.set("uSunColor", sunColor);
            glBindVertexArray(emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            currentLit = nullptr;
        }
        std::sort(transparent.begin(), transparent.end(),
                  [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Draw& d : transparent) drawLit(d);

        // Particles and trails: camera-facing geometry built on the CPU into one stream.
        struct EffectDraw {
            GLint first;
            GLsizei count;
            int shape;
            bool additive;
        };
        std::vector<EffectVertex> fx;
        std::vector<EffectDraw> fxDraws;
        const glm::vec3 camRight = cam->node().right(), camUp = cam->node().up();
        for (const ParticleSystem* ps : world.registered<ParticleSystem>()) {
            if (!ps->enabled() || ps->particleCount() == 0) continue;
            const auto first = static_cast<GLint>(fx.size());
            appendParticleQuads(*ps, camRight, camUp, fx);
            stats.particles += static_cast<int>(ps->particleCount());
            fxDraws.push_back({first, static_cast<GLsizei>(fx.size()) - first, 0, ps->additive});
        }
        for (const TrailRenderer* tr : world.registered<TrailRenderer>()) {
            if (!tr->enabled()) continue;
            const auto first = static_cast<GLint>(fx.size());
            appendTrailStrip(*tr, world.time().time(), camPos, fx);
            if (fx.size() > static_cast<std::size_t>(first))
                fxDraws.push_back({first, static_cast<GLsizei>(fx.size()) - first, 1, tr->additive});
        }
        if (!fx.empty()) {
            glBindVertexArray(effectVao);
            glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fx.size() * sizeof(EffectVertex)), fx.data(),
                         GL_STREAM_DRAW);
            glDisable(GL_CULL_FACE);
            effect.use();
            effect.set("uViewProj", viewProj);
            effect.set("uCameraPos", camPos);
            setFog(effect, env);
            for (const EffectDraw& e : fxDraws) {
                if (e.additive)
                    glBlendFunc(GL_ONE, GL_ONE);
                else
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                effect.set("uShape", e.shape);
                effect.set("uAdditive", e.additive ? 1 : 0);
                glDrawArrays(GL_TRIANGLES, e.first, e.count);
                ++stats.drawCalls;
                stats.triangles += e.count / 3;
            }
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);

        // Post filters: a half-size separable blur when blur or depth of field needs it, then
        // one pass that mixes sharp and blurred by the filter and applies grayscale.
        if (post) {
            glBindVertexArray(emptyVao);
            const bool needBlur = cam->blur || cam->depthOfField;
            if (needBlur) {
                const glm::ivec2 half = glm::max(size / 2, glm::ivec2(1));
                halfA.ensure(half, RenderTarget::Depth::None);
                halfB.ensure(half, RenderTarget::Depth::None);
                const float radius = std::max(cam->blurRadius, 0.0f) * static_cast<float>(size.y) / 720.0f / 2.0f;
                blur.use();
                blur.set("uSource", 0);
                glViewport(0, 0, half.x, half.y);
                const std::pair<RenderTarget*, RenderTarget*> passes[] = {{&scene, &halfA}, {&halfA, &halfB}};
                for (int i = 0; i < 2; ++i) {
                    glBindFramebuffer(GL_FRAMEBUFFER, passes[i].second->fbo);
                    glBindTexture(GL_TEXTURE_2D, passes[i].first->color);
                    const glm::vec2 texel = 1.0f / glm::vec2(i == 0 ? size : half);
                    blur.set("uStep", i == 0 ? glm::vec2(texel.x * radius * 0.5f, 0.0f)
                                             : glm::vec2(0.0f, texel.y * radius * 0.5f));
                    glDrawArrays(GL_TRIANGLES, 0, 3);
                    ++stats.drawCalls;
                }
            }
            glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
            glViewport(0, 0, size.x, size.y);
            composite.use();
            composite.set("uColor", 0);
            composite.set("uBlurred", 1);
            composite.set("uDepth", 2);
            composite.set("uBlur", cam->blur ? 1 : 0);
            composite.set("uDepthOfField", cam->depthOfField ? 1 : 0);
            composite.set("uGray", cam->grayscale ? std::clamp(cam->grayscaleAmount, 0.0f, 1.0f) : 0.0f);
            composite.set("uNearFar", glm::vec2(std::max(cam->nearClip, 1e-4f), cam->farClip));
            composite.set("uFocus", glm::vec2(cam->focusDistance, cam->focusRange));
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, scene.color);
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, needBlur ? halfB.color : scene.color);
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, scene.depth);
            glActiveTexture(GL_TEXTURE0);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
        }
    } else {
        // No camera: a black picture with the UI over it, as a game shows between scenes.
        glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
        glViewport(0, 0, size.x, size.y);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    if (const UiDrawList* list = world.services().get<UiDrawList>()) {
        glBindFramebuffer(GL_FRAMEBUFFER, frame.fbo);
        glViewport(0, 0, size.x, size.y);
        stats.drawCalls += ui.draw(*list, size);
    }
    glDisable(GL_BLEND);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, output.x, output.y, GL_COLOR_BUFFER_BIT,
                      size == output ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
    haveFrame = true;
}

std::unique_ptr<Renderer> Renderer::create(bool gles, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->gles = gles;
    if (!impl->build(error)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

void Renderer::render(World& world, glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return;  // minimised
    const auto start = std::chrono::steady_clock::now();
    impl_->stats = {};
    const float scale = std::isfinite(settings.renderScale) ? std::clamp(settings.renderScale, 0.5f, 1.0f) : 1.0f;
    const glm::ivec2 drawn = glm::max(glm::ivec2(glm::vec2(size) * scale + 0.5f), glm::ivec2(1));
    impl_->renderFrame(*this, world, drawn, size);
    impl_->stats.litPrograms = static_cast<int>(impl_->lit.size());
    impl_->stats.cpuMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Renderer::readFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    if (!impl_->haveFrame) return false;
    width = impl_->frame.size.x;
    height = impl_->frame.size.y;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->frame.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom to top.
    rgba.resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)), row,
                    rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    return true;
}

std::string Renderer::saveScreenshot(const std::string& path) const {
    if (std::string bad = checkScreenshotPath(path); !bad.empty()) return bad;
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readFrame(rgba, w, h)) return "no frame has been drawn yet";
    return writePng(path, w, h, rgba);
}

bool Renderer::gles() const { return impl_->gles; }
const RenderStats& Renderer::stats() const { return impl_->stats; }

}  // namespace engine
