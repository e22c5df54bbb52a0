// Frame time of the renderer at 1280 x 720: a street of a few thousand triangles with four
// bike-sized meshes riding along it, dust and trails, with and without the sun's shadow map
// and with a post filter. Needs a display; run it under Xvfb for the software-renderer figure:
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" bench/render_bench [FRAMES [SHOT.png]]
// With SHOT.png it also saves the last frame of the first case.
//
// The level mode measures the game itself: a level of data/levels.json built as the race
// scene builds it, with four computer riders racing (physics, riders, dashboard and all) and
// a camera behind the pack that keeps the four bikes in view:
//   ... bench/render_bench level [LEVEL [FRAMES [SHOT.png]]]
// It prints median and 99th percentile frame times with the shadow map off (what the window
// picks on a software renderer) and on, the same for the start grid (the countdown's last two
// seconds, every brake light on), and the process's peak memory. The street's shadows-off
// case runs first as the host's reference: on a shared machine the ratio of the two moves far
// less than either figure. Each case also prints the processor time all threads spent per frame.
// "overdraw" instead of "level" also counts the opaque fragments that pass the depth test against
// the picture's pixels, and the scissored light blocks drawn a frame (the query makes llvmpipe
// build its shaders again with a counter, so its times and memory are not the level's):
//   ... bench/render_bench overdraw [LEVEL [FRAMES]]
// "presets" instead of "level" races the same level once at each graphics preset (low,
// medium, high), for the frame time a player gets from each:
//   ... bench/render_bench presets [LEVEL [FRAMES [SHOT.png]]]
// "night" races the level at each preset by day and then by night (street lamps, lit windows,
// headlights), so the night's cost is a ratio measured in one run:
//   ... bench/render_bench night [LEVEL [FRAMES]]
// Without a display it says so and exits successfully.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <sys/resource.h>

#include "ai/ai_movement.h"
#include "content/scenes/game_scenes.h"
#include "content/scenes/race_camera.h"
#include "content/scenes/scene_physics.h"
#include "content/track/track_visuals.h"
#include "content/visuals/headlight.h"
#include "engine/animation/animator_system.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/ui_system.h"
#include "race/opponent_race.h"

#include "engine/input/input.h"
#include "engine/input/pointer_input.h"
#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/graphics_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/window/sdl_window_host.h"
#include "engine/world.h"

namespace {

using namespace engine;
namespace mf = engine::mesh_factory;

// Merges wheels, bodywork and rider into one mesh with the colours given part by part, so a whole
// bike is a single renderer with a single material. The wheel centres sit at y 0.32, the same as
// their radius, which puts the tyres on y = 0 and lets callers place a bike at road height.
MeshPtr bikeMesh(const glm::vec4& paint) {
    const glm::vec4 black(0.08f, 0.08f, 0.09f, 1.0f), chrome(0.7f, 0.7f, 0.72f, 1.0f), skin(0.85f, 0.65f, 0.5f, 1.0f),
        suit(0.15f, 0.15f, 0.2f, 1.0f);
    mf::MeshBuilder b;
    for (float z : {-0.7f, 0.7f}) {
        b.add(mf::cylinder(0.32f, 0.14f, 20, mf::Axis::X), mf::trs({0, 0.32f, z}), black);
        // The hub is 0.16 wide against the tyre's 0.14, so it stands out 0.01 on either side
        // instead of being buried in the tyre.
        b.add(mf::cylinder(0.2f, 0.16f, 12, mf::Axis::X), mf::trs({0, 0.32f, z}), chrome);
    }
    b.add(mf::box({0.28f, 0.3f, 1.1f}), mf::trs({0, 0.62f, 0}), paint);                  // body
    b.add(mf::box({0.34f, 0.22f, 0.5f}), mf::trs({0, 0.85f, 0.2f}, {-8, 0, 0}), paint);  // tank
    b.add(mf::box({0.26f, 0.1f, 0.5f}), mf::trs({0, 0.82f, -0.35f}), black);             // seat
    b.add(mf::wedge({0.36f, 0.3f, 0.35f}), mf::trs({0, 0.8f, 0.6f}, {0, 0, 0}), paint);  // fairing
    b.add(mf::cylinder(0.03f, 0.8f, 8), mf::trs({0.09f, 0.62f, 0.6f}, {-25, 0, 0}), chrome);
    b.add(mf::cylinder(0.03f, 0.8f, 8), mf::trs({-0.09f, 0.62f, 0.6f}, {-25, 0, 0}), chrome);
    b.add(mf::cylinder(0.05f, 0.6f, 10, mf::Axis::Z), mf::trs({0.16f, 0.4f, -0.5f}), chrome);  // exhaust
    // Rider.
    b.add(mf::box({0.36f, 0.5f, 0.22f}), mf::trs({0, 1.15f, -0.1f}, {35, 0, 0}), suit);
    b.add(mf::sphere(0.15f, 8, 12), mf::trs({0, 1.5f, 0.12f}), paint);
    for (float x : {-0.2f, 0.2f}) {
        b.add(mf::box({0.1f, 0.1f, 0.45f}), mf::trs({x, 1.2f, 0.2f}, {20, 0, 0}), suit);
        b.add(mf::box({0.12f, 0.12f, 0.45f}), mf::trs({x, 0.85f, -0.2f}, {60, 0, 0}), suit);
        b.add(mf::sphere(0.05f, 4, 6), mf::trs({x, 1.1f, 0.42f}), skin);
    }
    return b.build();
}

// Plain pointers to nodes and components of the world given to buildStreet. They own nothing and
// must not be used once that world is gone.
struct Street {
    std::vector<Node*> bikes;
    Camera* camera = nullptr;
    Light* sun = nullptr;
};

// Uses fixed numbers throughout, nothing random, so each case gets the same geometry. The bikes
// and the camera are left where they are created; measure() moves them every frame.
Street buildStreet(World& world) {
    Street s;
    world.createNode("Environment")->addComponent<Environment>();
    Node* sunNode = world.createNode("Sun");
    sunNode->setEulerAngles({45, 30, 0});
    s.sun = sunNode->addComponent<Light>(LightType::Directional);
    s.sun->castShadows = true;

    // Takes the mesh by shared pointer: passing the same one again, as for the lamp posts, shares
    // it between nodes, while a fresh make_shared gives a node its own.
    const auto place = [&](MeshPtr mesh, const Material& m, glm::vec3 at) {
        Node* n = world.createNode("Part");
        n->setPosition(at);
        n->addComponent<MeshRenderer>(std::move(mesh), m);
    };
    Material grass, road, kerb, facade, pole;
    grass.baseColor = {0.3f, 0.45f, 0.25f, 1};
    grass.castShadows = false;  // flat ground shades nothing; keeping it out saves shadow-map fill
    road.baseColor = {0.22f, 0.22f, 0.24f, 1};
    road.pattern = ProceduralTexture::RoadMarkings;
    road.patternScale = {1.0f / 12.0f, 1.0f};
    road.castShadows = false;
    kerb.baseColor = {0.8f, 0.1f, 0.1f, 1};
    kerb.pattern = ProceduralTexture::KerbStripes;
    facade.baseColor = {0.7f, 0.6f, 0.5f, 1};
    facade.pattern = ProceduralTexture::BuildingWindows;
    facade.patternColor = {1.0f, 0.9f, 0.6f, 1};
    pole.baseColor = {0.4f, 0.4f, 0.42f, 1};
    // The grass lies 0.02 below the road, because two planes at the same height would fight for
    // the same depth and flicker. Both are 600 long and centred on z 200, so they run from -100 to
    // 500.
    place(std::make_shared<Mesh>(mf::plane(400, 600)), grass, {0, -0.02f, 200});
    place(std::make_shared<Mesh>(mf::plane(12, 600)), road, {0, 0, 200});
    // A kerb 0.6 wide centred on 6.3 covers 6.0 to 6.6, so it starts just where the 12 wide road
    // ends. Changing the road's width means moving these too.
    for (float side : {-6.3f, 6.3f})
        place(std::make_shared<Mesh>(mf::box({0.6f, 0.15f, 600})), kerb, {side, 0.07f, 200});
    auto lampPost = std::make_shared<Mesh>(mf::cylinder(0.08f, 6.0f, 10));
    auto lampHead = std::make_shared<Mesh>(mf::sphere(0.25f, 6, 10));
    for (int i = 0; i < 24; ++i) {
        const float z = static_cast<float>(i) * 25.0f;
        for (float side : {-1.0f, 1.0f}) {
            // Varies the heights from 10 to 26 in steps of 4 without random numbers, so triangles
            // and covered pixels repeat from run to run. For i = 3 the left side gives 21 % 5 = 1
            // and height 14, the right side 23 % 5 = 3 and height 22. Half the height as y stands
            // the box on the ground.
            const float height = 10.0f + static_cast<float>((i * 7 + static_cast<int>(side + 1)) % 5) * 4.0f;
            place(std::make_shared<Mesh>(mf::box({12, height, 18})), facade, {side * 16.0f, height * 0.5f, z});
            place(lampPost, pole, {side * 7.0f, 3.0f, z + 12.0f});
            place(lampHead, pole, {side * 7.0f, 6.1f, z + 12.0f});
        }
    }
    const glm::vec4 paints[] = {
        {0.9f, 0.1f, 0.1f, 1}, {0.1f, 0.3f, 0.9f, 1}, {0.95f, 0.75f, 0.1f, 1}, {0.1f, 0.7f, 0.3f, 1}};
    for (int i = 0; i < 4; ++i) {
        Node* bike = world.createNode("Bike");
        Material paint;
        paint.specular = 0.6f;
        bike->addComponent<MeshRenderer>(bikeMesh(paints[i]), paint);
        // Exhaust and tail light are children of the bike, so moving the bike alone carries the
        // smoke, the trail and the brake light along. The half turn points the exhaust node
        // backwards, since the bikes ride toward +z.
        Node* exhaust = world.createNode("Exhaust", bike);
        exhaust->setLocalPosition({0.16f, 0.4f, -0.8f});
        exhaust->setLocalEulerAngles({0, 180, 0});
        auto* smoke = exhaust->addComponent<ParticleSystem>();
        smoke->emissionRate = 30;
        smoke->startColor = {0.6f, 0.6f, 0.6f, 0.5f};
        smoke->gravity = -0.05f;
        Node* tail = world.createNode("TailLight", bike);
        tail->setLocalPosition({0, 0.8f, -0.7f});
        auto* trail = tail->addComponent<TrailRenderer>();
        trail->startColor = {1, 0.1f, 0.1f, 0.8f};
        auto* brake = tail->addComponent<Light>(LightType::Point);
        brake->color = {1, 0.1f, 0.1f};
        brake->range = 4;
        s.bikes.push_back(bike);
    }
    Node* cam = world.createNode("Camera");
    s.camera = cam->addComponent<Camera>();
    return s;
}

// Times are in milliseconds; triangles and drawCalls are those of the last frame drawn, not
// averages. cpuPerFrame can exceed the median, because threads working side by side add up.
struct Result {
    double median, p99;
    long triangles;
    int drawCalls;
    double cpuPerFrame = 0.0;  // ms of processor time, all threads (the rasterizer's too)
};

// Processor time of the whole process so far, ms.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds are stored apart: 2 s and 500000 us become 2500 ms. User and system
    // time are then added, so time spent in the kernel counts too.
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

Result measure(World& world, SdlWindowHost& host, Street& s, int frames) {
    std::vector<double> ms;
    long triangles = 0;
    int calls = 0;
    double cpuStart = 0.0;
    for (int f = -30; f < frames; ++f) {  // 30 frames to warm up (uploads, shader variants)
        if (f == 0) cpuStart = processCpuMs();
        const auto start = std::chrono::steady_clock::now();
        float dt = 0;
        host.beginFrame(dt);
        world.tick(1.0f / 60.0f);
        const float t = static_cast<float>(world.time().time());
        for (std::size_t i = 0; i < s.bikes.size(); ++i) {
            const float lane = -3.0f + 2.0f * static_cast<float>(i);
            s.bikes[i]->setPosition({lane + std::sin(t + static_cast<float>(i)) * 0.8f, 0,
                                     20.0f + t * 25.0f + static_cast<float>(i) * 4.0f});
            s.bikes[i]->setEulerAngles(
                {0, std::cos(t + static_cast<float>(i)) * 8.0f, std::sin(t + static_cast<float>(i)) * 20.0f});
        }
        const glm::vec3 lead = s.bikes[1]->position();
        s.camera->node().setPosition(lead + glm::vec3(0, 2.2f, -6.0f));
        s.camera->node().lookAt(lead + glm::vec3(0, 1.0f, 4.0f));
        if (f == frames - 1) host.renderer().keepNextFrame();  // for a screenshot of the case
        host.endFrame(world);
        glFinish();  // the software renderer may still be drawing; count all of it
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (f >= 0) ms.push_back(took);
        triangles = host.renderer().stats().triangles;
        calls = host.renderer().stats().drawCalls;
    }
    const double cpu = (processCpuMs() - cpuStart) / frames;
    std::sort(ms.begin(), ms.end());
    const auto pick = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    return {pick(0.5), pick(0.99), triangles, calls, cpu};
}

// Takes the times by value, so sorting leaves the caller's list in frame order. The list must not
// be empty. Processor time stays 0 here; benchLevel works it out itself.
Result percentiles(std::vector<double> ms, long triangles, int calls) {
    std::sort(ms.begin(), ms.end());
    const auto pick = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))];
    };
    return {pick(0.5), pick(0.99), triangles, calls, 0.0};
}

// The plain street with the shadow map off: the host's reference speed.
Result streetReference(SdlWindowHost& host, int frames) {
    World world;
    Street s = buildStreet(world);
    // The setting belongs to the host's renderer and outlives this world, so whoever measures next
    // has to set it again.
    host.renderer().settings.shadows = false;
    return measure(world, host, s, frames);
}

// Behind the pack, high enough to see over the rear bikes, looking at their middle.
void framePack(Camera& cam, const std::vector<Node*>& bikes) {
    // Needs at least one bike, as the centre is divided by their number.
    glm::vec3 centre(0.0f), ahead(0.0f);
    for (const Node* b : bikes) {
        centre += b->position();
        ahead += b->forward();
    }
    centre /= static_cast<float>(bikes.size());
    ahead.y = 0.0f;
    // Headings that cancel out leave a sum near zero, and normalizing that would give NaN, so +z
    // stands in.
    ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : glm::vec3(0, 0, 1);
    float rear = 0.0f, spread = 0.0f;
    for (const Node* b : bikes) {
        const float along = glm::dot(b->position() - centre, ahead);
        rear = std::min(rear, along);
        spread = std::max(spread, glm::length(b->position() - centre));
    }
    // `rear` is zero or negative, the hindmost bike's distance behind the centre. With rear -6 and
    // spread 6 the camera goes 6 + 7 + 4.8 = 17.8 behind the centre and 4.8 above it, so a
    // scattered pack pushes it back and up.
    const glm::vec3 at = centre + ahead * (rear - 7.0f - 0.8f * spread) + glm::vec3(0.0f, 3.0f + 0.3f * spread, 0.0f);
    cam.node().setPosition(at);
    cam.node().lookAt(centre + glm::vec3(0.0f, 0.8f, 0.0f));
}

// Tests each bike's node position only: one hidden behind another still counts, and one partly in
// the picture doesn't if its origin is outside. z > 0 rules out points behind the camera.
int inView(const Camera& cam, const std::vector<Node*>& bikes) {
    int n = 0;
    for (const Node* b : bikes) {
        const glm::vec3 v = cam.worldToViewportPoint(b->position());
        if (v.z > 0.0f && v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f) ++n;
    }
    return n;
}

// The race scene of `level` with four riders, raced for 3 s of countdown and then `frames`
// measured frames.
int benchLevel(SdlWindowHost& host, Input& input, PointerInput& pointers, int level, int frames,
               const std::string& shot, bool presets, bool night, bool overdraw) {
    auto loaded = content::loadGameData(MOTOSTREET_SOURCE_DATA_DIR);
    if (!loaded.isValid()) {
        std::printf("render_bench: %s\n", loaded.error.c_str());
        return 1;
    }
    content::GameData& data = *loaded;
    if (level < 0 || static_cast<std::size_t>(level) >= data.race.levels.levels.size()) {
        std::printf("render_bench: no level %d\n", level);
        return 1;
    }
    const Result street = streetReference(host, 300);
    std::printf("  street reference, shadows off  median %6.2f ms   p99 %6.2f ms   cpu %6.1f ms a frame\n",
                street.median, street.p99, street.cpuPerFrame);
    // Shadows off and on; or, for "presets", the graphics presets low, medium and high.
    struct LevelCase {
        std::string name;
        GraphicsSettings graphics;
        std::optional<content::TimeOfDay> time;  // the level's own unless set
    };
    std::vector<LevelCase> cases;
    if (night) {
        for (const GraphicsPreset p : {GraphicsPreset::Low, GraphicsPreset::Medium, GraphicsPreset::High})
            for (const content::TimeOfDay t : {content::TimeOfDay::Day, content::TimeOfDay::Night})
                cases.push_back({"preset " + std::string(presetName(p)) + " " + content::timeOfDayName(t),
                                 GraphicsSettings::of(p), t});
    } else if (presets) {
        for (const GraphicsPreset p : {GraphicsPreset::Low, GraphicsPreset::Medium, GraphicsPreset::High})
            cases.push_back({"preset " + std::string(presetName(p)), GraphicsSettings::of(p), std::nullopt});
    } else {
        for (const bool on : {false, true}) {
            GraphicsSettings g;
            g.shadows = on;
            g.shadowMapSize = host.renderer().settings.shadowMapSize;
            g.shadowDistance = host.renderer().settings.shadowDistance;
            cases.push_back({on ? "shadows on " : "shadows off", g, std::nullopt});
        }
    }
    const content::TimeOfDay own = data.race.levels.levels[static_cast<std::size_t>(level)].timeOfDay;
    double dayMedian = 0.0;
    for (const LevelCase& c : cases) {
        const bool shadows = c.graphics.shadows;
        const content::TimeOfDay time = c.time.value_or(own);
        data.race.levels.levels[static_cast<std::size_t>(level)].timeOfDay = time;
        World world;
        world.services().set<Input>(&input);
        world.services().set<PointerInput>(&pointers);
        world.services().set<content::GameData>(&data);
        world.services().set<engine::TextCatalog>(&data.texts);
        AudioSystem audio(world, silentAudioSystemDef());
        UiSystem ui(world);
        AnimatorSystem animators(world);
        ui.fonts().ensureLoaded();
        world.createNode("Physics")->addComponent<content::ScenePhysics>(world);
        OpponentRace* race = content::buildRace(world, data, level, 4);
        if (!race) return 1;
        Node* camNode = world.createNode("Main Camera");
        const auto& look = data.race.trackOfLevel(level)->data().look;
        content::setUpRaceCamera(world, camNode, race, content::visibleDistance(look), data.layouts.race);
        Camera& cam = *camNode->getComponent<Camera>();
        std::vector<Node*> bikes;
        for (auto& ai : race->opponents) bikes.push_back(&ai->node());
        if (time != content::TimeOfDay::Day)
            for (Node* bike : bikes) content::switchOnHeadlight(world, *bike);
        c.graphics.applyTo(host.renderer().settings);

        std::vector<double> ms, tickMs;
        std::vector<long> fragments;
        long splits = 0;
        host.renderer().countFragments(overdraw);
        std::vector<int> seen;
        long triangles = 0;
        int calls = 0;
        double cpuStart = 0.0, gridCpuStart = 0.0, gridCpu = 0.0;
        std::vector<double> gridMs;
        // The countdown warms up uploads and shaders; its last two seconds are measured on their
        // own: four bikes standing on the grid with their brake lights on, a race's dearest frames.
        constexpr int kGridFrames = 120;
        for (int f = -180; f < frames; ++f) {
            if (f == -kGridFrames) gridCpuStart = processCpuMs();
            if (f == 0) {
                cpuStart = processCpuMs();
                gridCpu = (cpuStart - gridCpuStart) / kGridFrames;
            }
            const auto start = std::chrono::steady_clock::now();
            float dt = 0;
            host.beginFrame(dt);
            world.tick(1.0f / 60.0f);
            framePack(cam, bikes);
            if (f == frames - 1 && !shot.empty()) host.renderer().keepNextFrame();
            const auto ticked = std::chrono::steady_clock::now();
            host.endFrame(world);
            glFinish();
            const auto end = std::chrono::steady_clock::now();
            if (f < 0 && f >= -kGridFrames) gridMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            if (f >= 0) {
                ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                tickMs.push_back(std::chrono::duration<double, std::milli>(ticked - start).count());
                seen.push_back(inView(cam, bikes));
            }
            triangles = host.renderer().stats().triangles;
            calls = host.renderer().stats().drawCalls;
            if (f >= 0 && host.renderer().stats().opaqueFragments >= 0)
                fragments.push_back(host.renderer().stats().opaqueFragments);
            splits += f >= 0 ? host.renderer().stats().splitDraws : 0;
        }
        const double cpu = (processCpuMs() - cpuStart) / frames;
        std::sort(seen.begin(), seen.end());
        const Result r = percentiles(ms, triangles, calls);
        const Result t = percentiles(tickMs, 0, 0);
        std::printf(
            "  level %d, %s  median %6.2f ms   p99 %6.2f ms   (game tick: median %5.2f ms, p99 %5.2f ms)"
            "   cpu %6.1f ms a frame   %ld triangles, %d draw calls, %d shader variants, bikes in view: %d at "
            "least, %d median\n",
            level, c.name.c_str(), r.median, r.p99, t.median, t.p99, cpu, r.triangles, r.drawCalls,
            host.renderer().stats().litPrograms, seen.front(), seen[seen.size() / 2]);
        std::printf("    ratio to the street reference: median %.2f, cpu %.2f\n", r.median / street.median,
                    cpu / street.cpuPerFrame);
        const Result grid = percentiles(gridMs, 0, 0);
        std::printf("    the start grid (the countdown's last 2 s, brake lights on): median %6.2f ms   p99 %6.2f ms   "
                    "cpu %6.1f ms a frame\n",
                    grid.median, grid.p99, gridCpu);
        if (!fragments.empty()) {
            std::sort(fragments.begin(), fragments.end());
            const glm::ivec2 px = host.drawableSize();
            std::printf("    opaque fragments a frame: median %.2f M for %.2f M pixels; %.1f lit parts a frame\n",
                        static_cast<double>(fragments[fragments.size() / 2]) / 1e6,
                        static_cast<double>(px.x) * px.y / 1e6, static_cast<double>(splits) / frames);
        }
        if (night && time == content::TimeOfDay::Day) dayMedian = r.median;
        if (night && time != content::TimeOfDay::Day)
            std::printf("    night / day at this preset: median %.2f\n", r.median / dayMedian);
        if (!shot.empty() && !shadows) {
            const std::string failed = host.saveScreenshot(shot);
            if (!failed.empty()) std::printf("render_bench: %s\n", failed.c_str());
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  peak memory %.1f MB (ru_maxrss)\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool presetMode = argc > 1 && std::strcmp(argv[1], "presets") == 0;
    const bool nightMode = argc > 1 && std::strcmp(argv[1], "night") == 0;
    const bool overdrawMode = argc > 1 && std::strcmp(argv[1], "overdraw") == 0;
    const bool levelMode = presetMode || nightMode || overdrawMode || (argc > 1 && std::strcmp(argv[1], "level") == 0);
    const int level = levelMode && argc > 2 ? std::atoi(argv[2]) : 0;
    const int frameArg = levelMode ? 3 : 1;
    const int frames = argc > frameArg ? std::max(10, std::atoi(argv[frameArg])) : (levelMode ? 600 : 300);
    const std::string shot = argc > frameArg + 1 ? argv[frameArg + 1] : "";
    std::string why;
    if (!SdlWindowHost::displayAvailable(&why)) {
        std::printf("render_bench: skipped (%s)\n", why.c_str());
        return 0;
    }
    Input input;
    PointerInput pointers;
    WindowDef def;
    def.vsync = false;
    def.resizable = false;
    def.shadows = WindowDef::Shadows::On;  // each case sets its own
    std::string error;
    auto host = SdlWindowHost::create(def, input, pointers, error);
    if (!host) {
        std::printf("render_bench: skipped (%s)\n", error.c_str());
        return 0;
    }
    std::printf("render_bench: %s, %d x %d, %d frames per case\n",
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)), host->drawableSize().x, host->drawableSize().y,
                frames);
    if (levelMode)
        return benchLevel(*host, input, pointers, level, frames, shot, presetMode, nightMode, overdrawMode);
    struct Case {
        const char* name;
        bool shadows;
        bool blur;
    };
    for (const Case& c :
         {Case{"shadows on", true, false}, Case{"shadows off", false, false}, Case{"shadows on + blur", true, true}}) {
        World world;
        Street s = buildStreet(world);
        host->renderer().settings.shadows = c.shadows;
        s.camera->blur = c.blur;
        const Result r = measure(world, *host, s, frames);
        std::printf("  %-20s median %6.2f ms   p99 %6.2f ms   cpu %6.1f ms a frame   %ld triangles, %d draw calls\n",
                    c.name, r.median, r.p99, r.cpuPerFrame, r.triangles, r.drawCalls);
        if (!shot.empty() && c.shadows && !c.blur) {
            const std::string failed = host->saveScreenshot(shot);
            if (!failed.empty()) std::printf("render_bench: %s\n", failed.c_str());
        }
    }
    return 0;
}
