#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/render/graphics_settings.h"
#include "test_scene.h"
#include "window_fixture.h"

// The renderer's short cuts must not show: a frame drawn straight into the window looks like
// one drawn in its own target, a small light cut out of a large mesh lights only its part, and
// the draw distance cuts the view off behind fog.
namespace {

using namespace engine;
namespace mf = engine::mesh_factory;

using RenderPaths = WindowTest;

// Pixels whose colour differs by more than `tolerance` in a channel.
int differing(const Picture& a, const Picture& b, int tolerance = 0) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const glm::ivec4 d = glm::abs(a.at(x, y) - b.at(x, y));
            if (std::max({d.r, d.g, d.b}) > tolerance) ++n;
        }
    return n;
}

TEST_F(RenderPaths, AFrameDrawnInTheWindowLooksLikeOneDrawnInATarget) {
    TestScene scene(world);
    scene.dust->setEnabled(false);  // a still picture, frame after frame
    const Picture direct = frames(3);
    EXPECT_TRUE(host->renderer().stats().direct);
    host->renderer().settings.drawInWindow = false;
    const Picture target = frames(1);
    EXPECT_FALSE(host->renderer().stats().direct);
    ASSERT_EQ(direct.width, target.width);
    // Window and target buffers may round a rare pixel differently; nothing more.
    EXPECT_LE(differing(direct, target, 2), direct.width * direct.height / 1000);

    // Not kept, a frame in the window is gone after the swap; asked for, it is read back.
    host->renderer().settings.drawInWindow = true;
    host->renderer().keepFrames(false);
    engine::runMainLoop(world, *host, 1);
    Picture p;
    EXPECT_FALSE(host->renderer().readFrame(p.rgba, p.width, p.height));
    EXPECT_NE(host->saveScreenshot("unkept.png").find("not kept"), std::string::npos);
    host->renderer().keepNextFrame();
    engine::runMainLoop(world, *host, 1);
    EXPECT_TRUE(host->renderer().readFrame(p.rgba, p.width, p.height));
    EXPECT_EQ(differing(p, direct), 0);
}

TEST_F(RenderPaths, ASmallLightOnALargeMeshChangesOnlyThePixelsItReaches) {
    Node* cam = world.createNode("Camera");
    cam->setPosition({0.0f, 30.0f, -20.0f});
    cam->lookAt(glm::vec3(0.0f, 0.0f, 10.0f));
    Camera* camera = cam->addComponent<Camera>();
    Material ground;
    ground.baseColor = {0.4f, 0.4f, 0.42f, 1.0f};
    ground.pattern = ProceduralTexture::Asphalt;
    world.createNode("Ground")->addComponent<MeshRenderer>(std::make_shared<Mesh>(mf::plane(200.0f, 200.0f)), ground);
    Node* sun = world.createNode("Sun");
    sun->setEulerAngles({60.0f, 20.0f, 0.0f});
    sun->addComponent<Light>(LightType::Directional)->intensity = 0.6f;
    Node* lampNode = world.createNode("Lamp");
    const glm::vec3 at{4.0f, 0.5f, 12.0f};
    lampNode->setPosition(at);
    Light* lamp = lampNode->addComponent<Light>(LightType::Point);
    lamp->color = {1.0f, 0.2f, 0.1f};
    lamp->intensity = 3.0f;
    lamp->range = 3.0f;

    lamp->setEnabled(false);
    const Picture dark = frames(2);
    lamp->setEnabled(true);
    const Picture lit = frames(1);
    EXPECT_GT(host->renderer().stats().splitDraws, 1);

    // Every changed pixel lies where the light's sphere shows; the pixel under it is redder.
    const glm::vec3 c = camera->worldToViewportPoint(at);
    const glm::vec2 centre(c.x * static_cast<float>(lit.width), (1.0f - c.y) * static_cast<float>(lit.height));
    const float reachPx = 3.0f * static_cast<float>(lit.height) /
                          (2.0f * c.z * std::tan(glm::radians(camera->fieldOfView * 0.5f)));
    int changed = 0, stray = 0;
    for (int y = 0; y < lit.height; ++y)
        for (int x = 0; x < lit.width; ++x) {
            if (lit.at(x, y) == dark.at(x, y)) continue;
            ++changed;
            if (glm::distance(glm::vec2(x, y), centre) > reachPx * 1.5f + 2.0f) ++stray;
        }
    EXPECT_GT(changed, 50);
    EXPECT_EQ(stray, 0);
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    EXPECT_GT(lit.at(cx, cy).r, dark.at(cx, cy).r + 20);
}

TEST_F(RenderPaths, TheDrawDistanceCutsTheViewOffBehindFog) {
    Node* cam = world.createNode("Camera");
    cam->setPosition({0.0f, 2.0f, 0.0f});
    cam->lookAt(glm::vec3(0.0f, 2.0f, 10.0f));
    Camera* camera = cam->addComponent<Camera>();
    camera->farClip = 1000.0f;
    Environment* env = world.createNode("Environment")->addComponent<Environment>();
    env->fogStart = 300.0f;
    env->fogEnd = 900.0f;
    env->skyHorizon = env->fogColor = {0.7f, 0.75f, 0.8f};
    Material red;
    red.baseColor = {0.9f, 0.1f, 0.1f, 1.0f};
    red.unlit = true;
    Node* tower = world.createNode("Tower");
    tower->setPosition({0.0f, 2.0f, 250.0f});
    tower->addComponent<MeshRenderer>(std::make_shared<Mesh>(mf::box({60.0f, 60.0f, 5.0f})), red);

    const int cx = kWidth / 2, cy = kHeight / 2;
    host->applyGraphics(GraphicsSettings::of(GraphicsPreset::High));
    const Picture far = frames(2);
    EXPECT_EQ(host->renderer().stats().culled, 0);
    EXPECT_FLOAT_EQ(host->renderer().stats().far, 1000.0f);
    EXPECT_GT(far.at(cx, cy).r, far.at(cx, cy).g + 60);  // the red tower, hardly fogged

    host->applyGraphics(GraphicsSettings::of(GraphicsPreset::Medium));  // 320 m: fog ends before it
    const Picture fogged = frames(1);
    EXPECT_FLOAT_EQ(host->renderer().stats().far, 320.0f);
    EXPECT_LT(fogged.at(cx, cy).r, far.at(cx, cy).r);
    EXPECT_GT(fogged.at(cx, cy).b, far.at(cx, cy).b);

    host->applyGraphics(GraphicsSettings::of(GraphicsPreset::Low));  // 220 m: gone
    const Picture cut = frames(1);
    EXPECT_EQ(host->renderer().stats().culled, 1);
    EXPECT_LE(std::abs(cut.at(cx, cy).r - cut.at(cx, cy).b), 30);  // sky, no red
}

}  // namespace
