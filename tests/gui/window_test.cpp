#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/bitmap.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui_draw_list.h"
#include "test_scene.h"
#include "window_fixture.h"

namespace {

using namespace engine;

// A camera at the origin looking along +z that clears to black, so any lit pixel is the scene's.
Camera* blackCamera(World& world) {
    Camera* cam = world.createNode("Camera")->addComponent<Camera>();
    cam->clear = CameraClear::SolidColor;
    cam->clearColor = {0, 0, 0, 1};
    return cam;
}

TEST_F(WindowTest, DrawsASceneThatIsNotBlank) {
    TestScene scene(world);
    const Picture p = frames(30);
    keep("street");
    ASSERT_EQ(p.width, kWidth);
    ASSERT_EQ(p.height, kHeight);
    EXPECT_GT(p.lumaSpread(), 15.0);
    EXPECT_GT(p.distinctColours(), 500u);
    EXPECT_GT(scene.dust->particleCount(), 0u);
    // Sky at the top, ground at the bottom: different colours.
    EXPECT_GT(glm::length(glm::vec4(p.at(kWidth / 2, 2) - p.at(kWidth / 2, kHeight - 3))), 60.0f);
}

// The same world drawn twice is the same picture; moving the camera or switching the lamp
// changes it, the lamp only around itself.
TEST_F(WindowTest, PictureFollowsCameraAndLights) {
    TestScene scene(world);
    scene.dust->emitting = false;
    scene.makeNight();
    const Picture lit = frames(2);
    EXPECT_EQ(frames(1).difference(lit), 0.0);

    scene.lamp->setEnabled(false);
    const Picture dark = frames(1);
    keep("lamp_off");
    scene.lamp->setEnabled(true);
    frames(1);
    keep("lamp_on");
    const glm::vec3 vp = scene.camera->worldToViewportPoint({2.0f, 0.0f, 4.0f});  // under the lamp
    const int cx = static_cast<int>(vp.x * kWidth), cy = static_cast<int>((1.0f - vp.y) * kHeight);
    EXPECT_GT(lit.difference(dark, cx - 20, cy - 10, cx + 20, cy + 10), 10.0);
    EXPECT_LT(lit.difference(dark, 0, 0, kWidth, 20), 0.5);  // the sky does not care

    scene.lamp->intensity = 1.0f;  // dimmed: between off and full
    const double dimmed = frames(1).difference(dark, cx - 20, cy - 10, cx + 20, cy + 10);
    EXPECT_GT(dimmed, 1.0);
    EXPECT_LT(dimmed, lit.difference(dark, cx - 20, cy - 10, cx + 20, cy + 10));

    scene.lamp->intensity = 3.0f;
    scene.camera->node().translate({3.0f, 0.0f, 0.0f}, true);
    EXPECT_GT(frames(1).difference(lit), 5.0);
}

// End to end through the shaders: a box to the right of and above the line of sight shows
// on the right of and above the picture's centre, at the pixel the camera maths predicts.
TEST_F(WindowTest, ObjectsAppearWhereTheCameraProjectsThem) {
    Camera* cam = blackCamera(world);
    cam->node().setEulerAngles({0.0f, 30.0f, 0.0f});  // looking between +z and +x
    Material red;
    red.unlit = true;
    red.baseColor = {1, 0, 0, 1};
    Environment* env = world.createNode("Env")->addComponent<Environment>();
    env->fogMode = FogMode::None;
    const glm::vec3 at = cam->node().transformPoint({1.5f, 0.8f, 6.0f});
    Node* box = world.createNode("Box");
    box->setPosition(at);
    box->addComponent<MeshRenderer>(std::make_shared<Mesh>(mesh_factory::box(glm::vec3(0.4f))), red);
    const Picture p = frames(1);
    const glm::vec3 vp = cam->worldToViewportPoint(at);
    ASSERT_GT(vp.x, 0.5f);
    ASSERT_GT(vp.y, 0.5f);
    const glm::ivec4 c = p.at(static_cast<int>(vp.x * kWidth), static_cast<int>((1.0f - vp.y) * kHeight));
    EXPECT_GT(c.r, 200);
    EXPECT_LT(c.g, 30);
    // Back faces are culled: from inside the box nothing is drawn.
    cam->node().setPosition(at);
    EXPECT_LT(frames(1).lumaSpread(), 1.0);
}

TEST_F(WindowTest, RebuiltMeshesAreDrawnAnew) {
    blackCamera(world);
    Material unlit;
    unlit.unlit = true;
    auto mesh = std::make_shared<Mesh>(mesh_factory::box(glm::vec3(1.0f), {0, 1, 0, 1}));
    Node* n = world.createNode("Box");
    n->setPosition({0, 0, 3});
    n->addComponent<MeshRenderer>(mesh, unlit);
    EXPECT_GT(frames(1).at(kWidth / 2, kHeight / 2).g, 200);
    mesh->setColor({0, 0, 1, 1});
    const glm::ivec4 c = frames(1).at(kWidth / 2, kHeight / 2);
    EXPECT_GT(c.b, 200);
    EXPECT_LT(c.g, 30);
    // A mesh whose arrays do not fit is skipped, not drawn from stale or stray memory.
    mesh->editIndices().push_back(999);
    EXPECT_LT(frames(1).at(kWidth / 2, kHeight / 2).b, 120);
}

// Meshes of up to 65 536 vertices go up with 16-bit indices, larger ones with 32-bit: both
// draw every triangle, the last vertices' too.
TEST_F(WindowTest, SmallAndLargeMeshesDrawTheirLastTriangles) {
    blackCamera(world);
    Material unlit;
    unlit.unlit = true;
    for (const std::size_t vertices : {std::size_t{65536}, std::size_t{70000}}) {
        // Unused vertices first, so the drawn quad uses the highest indices.
        std::vector<glm::vec3> p(vertices, glm::vec3(0.0f));
        std::vector<glm::vec4> c(vertices, glm::vec4(0, 1, 0, 1));
        const std::uint32_t a = static_cast<std::uint32_t>(vertices) - 4;
        p[a] = {-1, -1, 0};
        p[a + 1] = {-1, 1, 0};
        p[a + 2] = {1, 1, 0};
        p[a + 3] = {1, -1, 0};
        auto mesh = std::make_shared<Mesh>();
        mesh->setPositions(p);
        mesh->setColors(c);
        mesh->setIndices({a, a + 1, a + 2, a, a + 2, a + 3});
        Node* n = world.createNode("Quad");
        n->setPosition({0, 0, 3});
        auto* r = n->addComponent<MeshRenderer>(mesh, unlit);
        r->material.doubleSided = true;
        EXPECT_GT(frames(1).at(kWidth / 2, kHeight / 2).g, 200) << vertices << " vertices";
        world.destroy(n);
        frames(1);
    }
}

// Scenery that frees its arrays once uploaded is drawn from the GPU copy alone, frame after
// frame, and drawn afresh when rebuilt.
TEST_F(WindowTest, AMeshThatDropsItsArraysIsDrawnFromItsUpload) {
    blackCamera(world);
    Material unlit;
    unlit.unlit = true;
    auto mesh = std::make_shared<Mesh>(mesh_factory::box(glm::vec3(1.0f), {0, 1, 0, 1}));
    mesh->dropArraysOnceUploaded();
    Node* n = world.createNode("Box");
    n->setPosition({0, 0, 3});
    n->addComponent<MeshRenderer>(mesh, unlit);
    EXPECT_GT(frames(1).at(kWidth / 2, kHeight / 2).g, 200);
    EXPECT_TRUE(mesh->arraysDropped());
    EXPECT_GT(frames(2).at(kWidth / 2, kHeight / 2).g, 200);
    const Mesh blue = mesh_factory::box(glm::vec3(1.0f), {0, 0, 1, 1});
    mesh->setPositions(blue.positions());
    mesh->setNormals(blue.normals());
    mesh->setColors(blue.colors());
    mesh->setIndices(blue.indices());
    EXPECT_GT(frames(1).at(kWidth / 2, kHeight / 2).b, 200);
}

TEST_F(WindowTest, PostFiltersChangeThePicture) {
    TestScene scene(world);
    scene.dust->emitting = false;
    const Picture sharp = frames(2);

    scene.camera->grayscale = true;
    const Picture gray = frames(1);
    keep("grayscale");
    for (int x = 0; x < kWidth; x += 37) {
        const glm::ivec4 c = gray.at(x, kHeight / 2);
        EXPECT_LE(std::abs(c.r - c.g) + std::abs(c.g - c.b), 3) << "x " << x;
    }
    scene.camera->grayscale = false;

    scene.camera->blur = true;
    const Picture blurred = frames(1);
    keep("blur");
    EXPECT_LT(blurred.edgeEnergy(), sharp.edgeEnergy() * 0.7);
    scene.camera->blur = false;

    // Depth of field focused on the crate keeps it sharp and softens the far building.
    scene.camera->depthOfField = true;
    scene.camera->focusDistance = glm::distance(scene.camera->node().position(), glm::vec3(-2.5f, 0.75f, 4.0f));
    scene.camera->focusRange = 2.0f;
    const Picture dof = frames(1);
    keep("depth_of_field");
    const glm::vec3 near = scene.camera->worldToViewportPoint({-2.5f, 0.75f, 4.0f});
    const int nx = static_cast<int>(near.x * kWidth), ny = static_cast<int>((1.0f - near.y) * kHeight);
    EXPECT_LT(dof.difference(sharp, nx - 8, ny - 8, nx + 8, ny + 8), 2.0);
    EXPECT_GT(dof.difference(sharp), 0.5);

    scene.camera->depthOfField = false;
    EXPECT_EQ(frames(1).difference(sharp), 0.0);
}

TEST_F(WindowTest, ParticlesAndTrailsShow) {
    TestScene scene(world);
    scene.dust->emitting = false;
    Node* rider = world.createNode("Rider");
    rider->setPosition({-3.0f, 1.0f, 3.0f});
    TrailRenderer* trail = rider->addComponent<TrailRenderer>();
    trail->time = 2.0f;
    trail->startWidth = trail->endWidth = 0.4f;
    trail->startColor = trail->endColor = {1.0f, 0.1f, 0.1f, 1.0f};
    const Picture before = frames(1);
    scene.dust->emitting = true;
    for (int i = 0; i < 30; ++i) {
        rider->translate({0.2f, 0.0f, 0.0f}, true);
        frames(1);
    }
    const Picture after = frames(1);
    keep("effects");
    ASSERT_GT(trail->points().size(), 10u);
    const glm::vec3 mid = scene.camera->worldToViewportPoint({0.0f, 1.0f, 3.0f});  // along the trail
    const glm::ivec4 c = after.at(static_cast<int>(mid.x * kWidth), static_cast<int>((1.0f - mid.y) * kHeight));
    EXPECT_GT(c.r, 180);
    EXPECT_LT(c.g, 90);
    EXPECT_GT(after.difference(before), 0.5);
}

TEST_F(WindowTest, UiIsDrawnOverTheSceneInWindowPixels) {
    world.createNode("Camera")->addComponent<Camera>();
    UiDrawList ui;
    ui.setScreenSize({kWidth, kHeight});
    Bitmap picture(2, 2, glm::u8vec4(0, 0, 255, 255));
    picture.setPixel(0, 0, {255, 255, 0, 255});                  // top-left texel yellow
    ui.addRect({10, 10}, {50, 30}, {1, 0, 0, 1});                // plain red, near the top left
    ui.addRect({100, 100}, {140, 140}, {1, 1, 1, 1}, &picture);  // textured
    const int clip = ui.addClip({{200, 200}, {210, 210}});
    ui.addRect({180, 180}, {260, 260}, {0, 1, 0, 1}, nullptr, clip);  // clipped to 10 x 10
    world.services().set<UiDrawList>(&ui);
    const Picture p = frames(1);
    keep("ui");
    EXPECT_EQ(p.at(30, 20), glm::ivec4(255, 0, 0, 255));
    EXPECT_EQ(p.at(105, 105).b, 0);    // yellow quarter
    EXPECT_EQ(p.at(135, 135).b, 255);  // blue quarter
    EXPECT_EQ(p.at(205, 205), glm::ivec4(0, 255, 0, 255));
    EXPECT_NE(p.at(195, 205).g, 255);  // outside the clip
    // A changed picture is uploaded again.
    picture.fill({255, 0, 255, 255});
    EXPECT_EQ(frames(1).at(135, 135), glm::ivec4(255, 0, 255, 255));
}

TEST_F(WindowTest, ScreenshotsAreCheckedAndWritten) {
    world.createNode("Camera")->addComponent<Camera>();
    EXPECT_EQ(host->saveScreenshot("shot.png"), "no frame has been drawn yet");
    frames(1);
    EXPECT_NE(host->saveScreenshot("/no/such/folder/shot.png").find("does not exist"), std::string::npos);
    std::filesystem::remove("shot.png");
    EXPECT_EQ(host->saveScreenshot("shot.png"), "");
    EXPECT_GT(std::filesystem::file_size("shot.png"), 100u);
    std::filesystem::remove("shot.png");
}

// The phone's API: the same shaders under GLES 3.0, where the driver offers it.
TEST_F(WindowTest, GlesContextDrawsTheScene) {
    open(true);
    if (!host->gles()) GTEST_SKIP() << "no GLES 3.0 context here";
    TestScene scene(world);
    scene.camera->depthOfField = true;
    const Picture p = frames(10);
    keep("street_gles");
    EXPECT_GT(p.lumaSpread(), 15.0);
}

TEST_F(WindowTest, PointerAndKeyEventsReachTheServices) {
    world.createNode("Camera")->addComponent<Camera>();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 40;
    e.button.y = 30;
    SDL_PushEvent(&e);
    frames(1);
    EXPECT_TRUE(input.getKeyDown(Key::W));
    EXPECT_EQ(input.getAxis("Vertical"), 1.0f);
    // The X server's own pointer may add moves after the press.
    ASSERT_GE(pointers.events().size(), 1u);
    EXPECT_EQ(pointers.events()[0].phase, PointerPhase::Down);
    EXPECT_EQ(pointers.events()[0].position, glm::vec2(40, 30));
    EXPECT_EQ(pointers.screenSize(), glm::ivec2(kWidth, kHeight));
    frames(1);
    EXPECT_FALSE(input.getKeyDown(Key::W));
    EXPECT_TRUE(input.getKey(Key::W));
    EXPECT_TRUE(pointers.touching());
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    float dt = 0;
    EXPECT_FALSE(host->beginFrame(dt));
}

}  // namespace
