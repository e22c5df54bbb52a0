// The passes of one frame, in the order Renderer::Impl::renderFrame runs them.

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/effect_geometry.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer_impl.h"
#include "engine/render/shader_sources.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/world.h"

namespace engine {

using render_detail::Draw;
using render_detail::FrameLight;
using render_detail::FrameView;

namespace {

glm::vec4 toVec4(const glm::vec3& v, float w) { return {v.x, v.y, v.z, w}; }

constexpr float kInvisibleLight = 0.5f / 255.0f;  // colour * intensity

// A software rasterizer starts on the frame's triangles only when they are flushed to it; handing
// them over every few dozen draws lets it shade while the next ones are still being set up.
constexpr int kFlushEveryDraws = 32;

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
    // A light of no colour adds exactly nothing: it fills a slot of a variant with more lights.
    void addDark(const FrameLight& l) {
        add(l);
        color[count - 1] = glm::vec4(0.0f);
    }
    void upload(GlProgram& p) const {
        p.set("uLightPosRange", posRange, count);
        p.set("uLightColor", color, count);
        p.set("uLightSpot", spot, count);
    }
};


// Beyond this margin (metres) a whole mesh is surely past the fog's end.
constexpr float kFogMargin = 0.05f;

using render_detail::LightBlock;
using render_detail::PixelRect;
using render_detail::WorldBox;
using render_detail::sphereScreenRect;

// Whether any of a mesh's bounding sphere lies in the sun's orthographic box (its clip space, with
// a margin), where the shadow lookup can answer something else than lit.
bool insideShadowBox(const Draw& d, const glm::mat4& lightViewProj) {
    const glm::vec4 c = lightViewProj * glm::vec4(d.center, 1.0f);
    const glm::vec3 reach = d.radius * glm::vec3(glm::length(glm::vec3(lightViewProj[0][0], lightViewProj[1][0],
                                                                          lightViewProj[2][0])),
                                                 glm::length(glm::vec3(lightViewProj[0][1], lightViewProj[1][1],
                                                                       lightViewProj[2][1])),
                                                 glm::length(glm::vec3(lightViewProj[0][2], lightViewProj[1][2],
                                                                       lightViewProj[2][2])));
    constexpr float kMargin = 0.01f;
    return std::abs(c.x) < 1.0f + reach.x + kMargin && std::abs(c.y) < 1.0f + reach.y + kMargin &&
           c.z < 1.0f + reach.z + kMargin;
}

// A draw distance short of the scene's own: the fog must be thick before the far plane cuts
// the street off, so linear fog ends a little before it (its start drawn in alike) and a
// scene without linear fog gets one in its horizon colour.
void closeFogBefore(EnvironmentSettings& env, float far) {
    const float end = far * 0.95f;
    if (env.fogMode == FogMode::Linear) {
        if (env.fogEnd <= end) return;
        const float share = env.fogEnd > 0.0f ? std::clamp(env.fogStart / env.fogEnd, 0.0f, 1.0f) : 0.0f;
        env.fogStart = std::min(env.fogStart, end * share);
        env.fogEnd = end;
        return;
    }
    if (env.fogMode == FogMode::None) env.fogColor = env.skyHorizon;
    env.fogMode = FogMode::Linear;
    env.fogStart = far * 0.5f;
    env.fogEnd = end;
}
}  // namespace

FrameView Renderer::Impl::beginView(World& world, const RendererSettings& settings, Camera& cam, glm::ivec2 size,
                                    bool direct) {
    FrameView v;
    v.camera = &cam;
    v.size = size;
    // The first environment of the scene, else the defaults.
    const auto environments = world.registered<Environment>();
    if (!environments.empty()) v.env = *environments.front();
    cam.aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    v.view = cam.viewMatrix();
    v.far = cam.farClip;
    if (std::isfinite(settings.drawDistance) && settings.drawDistance < cam.farClip) {
        v.far = std::max(settings.drawDistance, std::max(cam.nearClip, 1e-4f) * 2.0f);
        closeFogBefore(v.env, v.far);
    }
    v.proj = cam.projectionMatrix(v.far);
    lastFar = v.far;
    v.viewProj = v.proj * v.view;
    v.camPos = cam.node().position();
    v.camForward = cam.node().forward();
    // A hair short of the near plane, so rounding never leaves a drawn pixel out of a rectangle.
    v.nearW = std::max(cam.nearClip, 1e-4f) * 0.99f;
    v.frustum = Frustum(v.viewProj);
    v.post = settings.postFilters && (cam.blur || cam.depthOfField || (cam.grayscale && cam.grayscaleAmount > 0.0f));
    v.direct = direct;
    v.outputFbo = direct ? 0 : frame.fbo;
    if (v.post) scene.ensure(size, RenderTarget::Depth::Texture);
    v.sceneFbo = v.post ? scene.fbo : v.outputFbo;
    currentLit_ = nullptr;
    return v;
}

// The sun is the brightest directional light; local lights are kept by how much they can
// matter near the camera.
void Renderer::Impl::gatherLights(World& world, const RendererSettings& settings, FrameView& v) {
    world.registry<Light>().forEach([&](Component& c) {
        const Light* l = static_cast<const Light*>(&c);
        if (!l->enabled() || l->intensity <= 0.0f) return;
        if (l->type == LightType::Directional) {
            if (!v.sun || l->intensity > v.sun->intensity) v.sun = l;
            return;
        }
        FrameLight f;
        f.position = l->node().position();
        f.range = std::max(l->range, 0.01f);
        f.color = l->color * l->intensity;
        // Its brightest can not move a pixel by half a step of 8 bits: a light fading out
        // (a brake light let go) would otherwise cost every pixel it reaches for nothing.
        if (std::max({f.color.r, f.color.g, f.color.b}) < kInvisibleLight) return;
        f.direction = l->node().forward();
        f.cosHalfAngle = l->type == LightType::Spot
                             ? std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f))
                             : -2.0f;
        f.reachCenter = f.position;
        f.reachRadius = f.range;
        if (l->type == LightType::Spot && f.cosHalfAngle > std::sqrt(0.5f)) {
            // A cone up to 45 degrees and its cap fit in the sphere through its tip and rim.
            f.reachRadius = f.range / (2.0f * f.cosHalfAngle);
            f.reachCenter = f.position + glm::normalize(f.direction) * f.reachRadius;
        }
        if (!v.frustum.intersectsSphere(f.reachCenter, f.reachRadius)) return;
        const float away = std::max(glm::distance(f.position, v.camPos) - f.range, 1.0f);
        v.locals.push_back({l->intensity * f.range / away, f});
    });
    std::sort(v.locals.begin(), v.locals.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (v.locals.size() > static_cast<std::size_t>(std::max(settings.maxLights, 0)))
        v.locals.resize(static_cast<std::size_t>(std::max(settings.maxLights, 0)));
    v.sunDir = v.sun ? glm::normalize(v.sun->node().forward()) : glm::vec3(0, -1, 0);
    v.sunColor = v.sun ? v.sun->color * v.sun->intensity : glm::vec3(0.0f);
}

// Everything drawable, with its world bounding sphere.
void Renderer::Impl::gatherDraws(World& world, FrameView& v) {
    world.registry<MeshRenderer>().forEach([&](Component& c) {
        const MeshRenderer* r = static_cast<const MeshRenderer*>(&c);
        if (!r->enabled() || !r->mesh || r->mesh->vertexCount() == 0) return;
        Draw d;
        d.renderer = r;
        d.model = r->node().localToWorldMatrix();
        const Mesh::Bounds& b = r->mesh->bounds();
        d.center = glm::vec3(d.model * glm::vec4(b.center(), 1.0f));
        d.radius = glm::length(b.extents()) * maxScale(d.model);
        const glm::vec3 half = b.extents();
        d.halfAxes = glm::mat3(glm::vec3(d.model[0]) * half.x, glm::vec3(d.model[1]) * half.y,
                               glm::vec3(d.model[2]) * half.z);
        d.distance = glm::distance(d.center, v.camPos);
        if (r->material.castShadows && !r->material.transparent) v.casters.push_back(d);
        if (!v.frustum.intersectsSphere(d.center, d.radius) || !v.frustum.intersectsBox(d.center, d.halfAxes)) {
            ++stats.culled;
            return;
        }
        (r->material.transparent ? v.transparent : v.opaque).push_back(d);
    });
}

void Renderer::Impl::shadowPass(const RendererSettings& settings, FrameView& v) {
    v.shadows = settings.shadows && v.sun && v.sun->castShadows && settings.shadowMapSize > 0;
    if (!v.shadows) return;
    ensureShadowMap(settings.shadowMapSize);
    v.lightViewProj = sunViewProjection(v.sunDir, v.camPos, v.camForward, settings.shadowDistance,
                                        settings.shadowMapSize);
    const Frustum lightFrustum(v.lightViewProj);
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
    for (const Draw& d : v.casters) {
        if (!lightFrustum.intersectsSphere(d.center, d.radius)) continue;
        const GpuMesh* gpu = meshes.get(d.renderer->mesh);
        if (!gpu) continue;
        depth.set("uModelLightViewProj", v.lightViewProj * d.model);
        drawMesh(*gpu);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFlush();
}

// The scene's target (its own one under a post filter), cleared, with the mesh passes' state.
void Renderer::Impl::clearScene(const FrameView& v) {
    const Camera& cam = *v.camera;
    glBindFramebuffer(GL_FRAMEBUFFER, v.sceneFbo);
    glViewport(0, 0, v.size.x, v.size.y);
    const glm::vec4 clear = cam.clear == CameraClear::Sky ? glm::vec4(v.env.skyHorizon, 1.0f) : cam.clearColor;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glActiveTexture(GL_TEXTURE0);
}

GlProgram* Renderer::Impl::useLit(const LitVariant& variant, const FrameView& v) {
    LitPrograms::Entry* e = lit.get(variant, gles);
    if (!e) return nullptr;
    GlProgram& p = e->program;
    if (e != currentLit_) {
        p.use();
        currentLit_ = e;
    }
    if (e->frame != frameIndex) {
        e->frame = frameIndex;
        p.set("uViewProj", v.viewProj);
        p.set("uLightViewProj", v.lightViewProj);
        p.set("uCameraPos", v.camPos);
        p.set("uSunDir", v.sunDir);
        p.set("uSunColor", v.sunColor);
        p.set("uAmbientSky", v.env.ambientSky * v.env.ambientIntensity);
        p.set("uAmbientGround", v.env.ambientGround * v.env.ambientIntensity);
        p.set("uFogColor", v.env.fogColor);
        p.set("uFogParams", glm::vec3(v.env.fogStart, v.env.fogEnd, v.env.fogDensity));
        p.set("uShadowTexel", 1.0f / static_cast<float>(std::max(shadowSize, 1)));
        p.set("uShadowMap", 1);
    }
    return &p;
}

void Renderer::Impl::drawLitOnce(const GpuMesh& gpu, const Draw& d, const FrameView& v, LitVariant variant,
                                 const std::vector<const FrameLight*>& lights) {
    const Material& m = d.renderer->material;
    LightSet set;
    for (const FrameLight* l : lights)
        if (set.count < shaders::kMaxLightsPerDraw) set.add(*l);
    // Three lights take the four-light program with a dark fourth: each program holds some
    // 1.5 MB under llvmpipe, and a program for three saved 2 % of the start grid's frame for 3 MB.
    if (set.count == 3) set.addDark(*lights.front());
    variant.lights = set.count;
    GlProgram* p = useLit(variant, v);
    if (!p) return;
    p->set("uModel", d.model);
    p->set("uNormalMatrix", glm::inverseTranspose(glm::mat3(d.model)));
    p->set("uBaseColor", m.baseColor);
    p->set("uPatternColor", m.patternColor);
    p->set("uPatternScale", m.patternScale);
    p->set("uChecker", m.pattern == ProceduralTexture::Checker ? 1.0f : 0.0f);
    p->set("uEmissive", m.emissive);
    p->set("uSpecular", m.specular);
    if (set.count > 0) set.upload(*p);
    drawMesh(gpu);
}

void Renderer::Impl::drawLit(const Draw& d, const FrameView& v) {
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
    LitVariant variant;
    variant.pattern = m.pattern;
    variant.unlit = m.unlit;
    // Outside the sun's shadow box the shadow lookup answers 1 (lit), exactly what the variant
    // without it uses: far meshes skip the lookup.
    variant.shadows = v.shadows && m.receiveShadows && insideShadowBox(d, v.lightViewProj);
    variant.fog = v.env.fogMode;
    variant.twoSided = m.doubleSided;
    // Linear fog is a plain colour past its end: an opaque mesh wholly beyond it needs nothing
    // but that colour. (Leaving the fog sum out of meshes wholly before its start changes no
    // pixel either, but doubles the variants and their memory for little.)
    if (v.env.fogMode == FogMode::Linear && !m.transparent && d.distance - d.radius > v.env.fogEnd + kFogMargin)
        variant.fogOnly = true;
    const WorldBox box{d.center, d.halfAxes};
    const PixelRect meshRect = screenRect(box, v.viewProj, v.size, v.nearW);
    if (meshRect.empty()) return;  // wholly off the picture

    // The local lights whose reach touches the mesh's box, strongest first, each with the
    // pixels where its reach and the box overlap; a light reaching none of the mesh's pixels
    // costs it nothing.
    std::vector<const FrameLight*> reaching;
    std::vector<PixelRect> reach;
    if (!m.unlit && !variant.fogOnly) {
        for (const auto& [score, l] : v.locals) {
            if (glm::distance(l.reachCenter, d.center) > l.reachRadius + d.radius) continue;
            if (!sphereTouchesBox(l.reachCenter, l.reachRadius, box)) continue;
            const PixelRect r = intersect(
                intersect(screenRect(reachWithin(l.reachCenter, l.reachRadius, box), v.viewProj, v.size, v.nearW),
                          sphereScreenRect(l.reachCenter, l.reachRadius, v.view, v.proj, v.size, v.nearW)),
                meshRect);
            if (r.empty()) continue;
            reaching.push_back(&l);
            reach.push_back(r);
        }
    }
    // A light loop on every pixel of a long road part for a 2.5 m brake light is most of a
    // frame's cost on a software rasterizer: cut such a mesh into scissored blocks, each drawn
    // with only the lights that reach it. Each pixel is still drawn once, and where a light
    // is left out its term would have been exactly zero.
    std::vector<LightBlock> blocks;
    if (!reaching.empty()) blocks = lightBlocks(meshRect, reach, shaders::kMaxLightsPerDraw);
    if (blocks.empty()) {
        drawLitOnce(*gpu, d, v, variant, reaching);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    std::vector<const FrameLight*> some;
    for (const LightBlock& b : blocks) {
        some.clear();
        for (std::size_t i = 0; i < reaching.size(); ++i)
            if (b.lights & (1u << i)) some.push_back(reaching[i]);
        glScissor(b.rect.x0, b.rect.y0, b.rect.x1 - b.rect.x0, b.rect.y1 - b.rect.y0);
        drawLitOnce(*gpu, d, v, variant, some);
        ++stats.splitDraws;
    }
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::Impl::opaquePass(const FrameView& v) {
    glDisable(GL_BLEND);
    // GLES 3.0 has no sample-counting query (only "any samples passed").
    const bool counting = countFragments && !gles && !fragmentQueryPending;
    if (counting) {
        if (!fragmentQuery) glGenQueries(1, &fragmentQuery);
        glBeginQuery(GL_SAMPLES_PASSED, fragmentQuery);
    }
    // Near to far, so the depth test rejects hidden pixels before they are shaded.
    std::vector<const Draw*> order;
    order.reserve(v.opaque.size());
    for (const Draw& d : v.opaque) order.push_back(&d);
    std::sort(order.begin(), order.end(), [](const Draw* a, const Draw* b) { return a->distance < b->distance; });
    for (std::size_t i = 0; i < order.size(); ++i) {
        drawLit(*order[i], v);
        if ((i + 1) % kFlushEveryDraws == 0) glFlush();
    }
    if (counting) {
        glEndQuery(GL_SAMPLES_PASSED);
        fragmentQueryPending = true;
    }
    glFlush();
}

// The sky after the opaque meshes, at the far plane, so only the pixels they left uncovered
// pay for it.
void Renderer::Impl::skyPass(const FrameView& v) {
    if (v.camera->clear != CameraClear::Sky) return;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    sky.use();
    sky.set("uInvViewProj", glm::inverse(v.viewProj));
    sky.set("uCameraPos", v.camPos);
    sky.set("uTop", v.env.skyTop);
    sky.set("uHorizon", v.env.skyHorizon);
    sky.set("uBottom", v.env.skyBottom);
    sky.set("uSunDir", v.sunDir);
    sky.set("uSunColor", v.sunColor);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    currentLit_ = nullptr;
}

// Far to near, blended, without writing depth.
void Renderer::Impl::transparentPass(const FrameView& v) {
    std::vector<const Draw*> order;
    order.reserve(v.transparent.size());
    for (const Draw& d : v.transparent) order.push_back(&d);
    std::sort(order.begin(), order.end(), [](const Draw* a, const Draw* b) { return a->distance > b->distance; });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Draw* d : order) drawLit(*d, v);
}

// Particles and trails: camera-facing geometry built on the CPU into one stream.
void Renderer::Impl::effectsPass(World& world, const FrameView& v) {
    struct EffectDraw {
        GLint first;
        GLsizei count;
        int shape;
        bool additive;
    };
    std::vector<EffectVertex> fx;
    std::vector<EffectDraw> fxDraws;
    const Node& camNode = v.camera->node();
    const glm::vec3 camRight = camNode.right(), camUp = camNode.up();
    world.registry<ParticleSystem>().forEach([&](Component& c) {
        const ParticleSystem* ps = static_cast<const ParticleSystem*>(&c);
        if (!ps->enabled() || ps->particleCount() == 0) return;
        const auto first = static_cast<GLint>(fx.size());
        appendParticleQuads(*ps, camRight, camUp, fx);
        stats.particles += static_cast<int>(ps->particleCount());
        fxDraws.push_back({first, static_cast<GLsizei>(fx.size()) - first, 0, ps->additive});
    });
    world.registry<TrailRenderer>().forEach([&](Component& c) {
        const TrailRenderer* tr = static_cast<const TrailRenderer*>(&c);
        if (!tr->enabled()) return;
        const auto first = static_cast<GLint>(fx.size());
        appendTrailStrip(*tr, world.time().time(), v.camPos, fx);
        if (fx.size() > static_cast<std::size_t>(first))
            fxDraws.push_back({first, static_cast<GLsizei>(fx.size()) - first, 1, tr->additive});
    });
    if (!fx.empty()) {
        glBindVertexArray(effectVao);
        glBindBuffer(GL_ARRAY_BUFFER, effectVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(fx.size() * sizeof(EffectVertex)), fx.data(),
                     GL_STREAM_DRAW);
        glDisable(GL_CULL_FACE);
        effect.use();
        effect.set("uViewProj", v.viewProj);
        effect.set("uCameraPos", v.camPos);
        setFog(effect, v.env);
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
}

// Post filters: a half-size separable blur when blur or depth of field needs it, then one
// pass that mixes sharp and blurred by the filter and applies grayscale.
void Renderer::Impl::postPass(const FrameView& v) {
    if (!v.post) return;
    const Camera& cam = *v.camera;
    const glm::ivec2 size = v.size;
    glBindVertexArray(emptyVao);
    const bool needBlur = cam.blur || cam.depthOfField;
    if (needBlur) {
        const glm::ivec2 half = glm::max(size / 2, glm::ivec2(1));
        halfA.ensure(half, RenderTarget::Depth::None);
        halfB.ensure(half, RenderTarget::Depth::None);
        const float radius = std::max(cam.blurRadius, 0.0f) * static_cast<float>(size.y) / 720.0f / 2.0f;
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
    glBindFramebuffer(GL_FRAMEBUFFER, v.outputFbo);
    glViewport(0, 0, size.x, size.y);
    composite.use();
    composite.set("uColor", 0);
    composite.set("uBlurred", 1);
    composite.set("uDepth", 2);
    composite.set("uBlur", cam.blur ? 1 : 0);
    composite.set("uDepthOfField", cam.depthOfField ? 1 : 0);
    composite.set("uGray", cam.grayscale ? std::clamp(cam.grayscaleAmount, 0.0f, 1.0f) : 0.0f);
    composite.set("uNearFar", glm::vec2(std::max(cam.nearClip, 1e-4f), v.far));
    composite.set("uFocus", glm::vec2(cam.focusDistance, cam.focusRange));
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

// No camera: a black picture with the UI over it, as a game shows between scenes.
void Renderer::Impl::clearToBlack(GLuint output, glm::ivec2 size) {
    glBindFramebuffer(GL_FRAMEBUFFER, output);
    glViewport(0, 0, size.x, size.y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The UiDrawList in the world's services, when there is one, over the picture.
void Renderer::Impl::uiPass(World& world, GLuint output, glm::ivec2 size) {
    if (const UiDrawList* list = world.services().get<UiDrawList>()) {
        glBindFramebuffer(GL_FRAMEBUFFER, output);
        glViewport(0, 0, size.x, size.y);
        stats.drawCalls += ui.draw(*list, size);
    }
    glDisable(GL_BLEND);
}

// The finished picture to the window, stretched to its size, when it was drawn in the frame
// target (where it stays for screenshots); one drawn in the window is read back when asked.
void Renderer::Impl::present(bool direct, glm::ivec2 size, glm::ivec2 output) {
    keptValid = false;
    if (!direct) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, size.x, size.y, 0, 0, output.x, output.y, GL_COLOR_BUFFER_BIT,
                          size == output ? GL_NEAREST : GL_LINEAR);
    } else if (keepFrames || keepNext) {
        kept.resize(static_cast<std::size_t>(output.x) * static_cast<std::size_t>(output.y) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, output.x, output.y, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());
        keptSize = output;
        keptValid = true;
    }
    keepNext = false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
}

}  // namespace engine
