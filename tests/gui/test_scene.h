/*
 * Builds a fixed street in the world it is given, entirely in the constructor, and keeps raw
 * pointers to the parts that tests vary: camera, sun, lamp, environment and dust. A test
 * constructs it before drawing, draws frames, changes something through a pointer and draws again
 * to compare. The struct frees nothing, so the pointers are good only while that world and its
 * nodes live.
 */
#pragma once

#include "engine/node.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/light.h"
#include "engine/render/mesh_factory.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/rotation.h"
#include "engine/world.h"

// A small street: ground, a marked road, boxes, a ramp, a building, a sun with shadows, a
// street lamp, fog and a dust cloud, seen from behind and above like a chase camera.
struct TestScene {
    engine::Camera* camera = nullptr;
    engine::Light* sun = nullptr;
    engine::Light* lamp = nullptr;
    engine::Environment* environment = nullptr;
    engine::ParticleSystem* dust = nullptr;

    // Adds to whatever the world already holds: two scenes in one world would mean two cameras and
    // two suns.
    explicit TestScene(engine::World& world) {
        using namespace engine;
        namespace mf = engine::mesh_factory;
        const auto place = [&](const char* name, Mesh mesh, const Material& mat, glm::vec3 at,
                               glm::vec3 euler = glm::vec3(0.0f)) {
            Node* n = world.createNode(name);
            n->setPosition(at);
            n->setEulerAngles(euler);
            n->addComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), mat);
            return n;
        };
        environment = world.createNode("Environment")->addComponent<Environment>();
        environment->fogStart = 30.0f;
        environment->fogEnd = 160.0f;

        Node* cam = world.createNode("Camera");
        cam->setPosition({0.0f, 3.0f, -9.0f});
        // From height 3 the view drops 2.2 over a distance of 15, about 8 degrees down, which
        // leaves sky in the top rows and ground in the bottom ones.
        cam->lookAt(glm::vec3(0.0f, 0.8f, 6.0f));
        camera = cam->addComponent<Camera>();

        Node* sunNode = world.createNode("Sun");
        sunNode->setEulerAngles({50.0f, 35.0f, 0.0f});
        sun = sunNode->addComponent<Light>(LightType::Directional);
        sun->intensity = 1.0f;
        sun->castShadows = true;

        Material ground;
        ground.baseColor = {0.33f, 0.45f, 0.25f, 1.0f};
        // The ground lies 0.01 below the road, because two surfaces at the same height would
        // flicker through each other.
        place("Ground", mf::plane(300.0f, 300.0f), ground, {0.0f, -0.01f, 0.0f});
        Material road;
        road.baseColor = {0.22f, 0.22f, 0.24f, 1.0f};
        road.pattern = ProceduralTexture::RoadMarkings;
        road.patternScale = {1.0f / 10.0f, 1.0f};
        place("Road", mf::plane(10.0f, 300.0f), road, {0.0f, 0.0f, 0.0f});

        Material red, blue, yellow, concrete;
        red.baseColor = {0.85f, 0.15f, 0.12f, 1.0f};
        red.specular = 0.6f;
        blue.baseColor = {0.15f, 0.3f, 0.85f, 1.0f};
        yellow.baseColor = {0.95f, 0.8f, 0.15f, 1.0f};
        concrete.baseColor = {0.6f, 0.6f, 0.58f, 1.0f};
        // Crate, bin, ball and building are placed by their centres, so y is half the height: 1.5
        // tall gives 0.75. The depth-of-field test repeats this crate's centre as its focus point,
        // so move both together.
        place("Crate", mf::box({1.5f, 1.5f, 1.5f}), red, {-2.5f, 0.75f, 4.0f}, {0.0f, 25.0f, 0.0f});
        place("Bin", mf::cylinder(0.5f, 1.2f, 12), blue, {2.5f, 0.6f, 2.0f});
        place("Ball", mf::sphere(0.7f, 6, 10), yellow, {1.5f, 0.7f, 8.0f});
        place("Ramp", mf::wedge({3.0f, 1.0f, 4.0f}), concrete, {0.0f, 0.0f, 14.0f});

        Material facade;
        facade.baseColor = {0.75f, 0.62f, 0.5f, 1.0f};
        facade.pattern = ProceduralTexture::BuildingWindows;
        facade.patternColor = {1.0f, 0.9f, 0.6f, 1.0f};
        place("Building", mf::box({12.0f, 16.0f, 10.0f}), facade, {-14.0f, 8.0f, 20.0f});

        Node* lampNode = world.createNode("Lamp");
        lampNode->setPosition({2.0f, 2.0f, 4.0f});
        lamp = lampNode->addComponent<Light>(LightType::Point);
        lamp->color = {1.0f, 0.55f, 0.2f};
        lamp->intensity = 3.0f;
        // From a height of 2 a range of 6 reaches the ground up to about 5.7 away, as sqrt(36 - 4)
        // is 5.66.
        lamp->range = 6.0f;

        Node* dustNode = world.createNode("Dust");
        dustNode->setPosition({-1.0f, 0.2f, 2.0f});
        dustNode->setEulerAngles({-90.0f, 0.0f, 0.0f});  // +z up
        dust = dustNode->addComponent<ParticleSystem>();
        // At 80 a second, living 1.5 seconds, the cloud settles at about 120 particles.
        dust->emissionRate = 80.0f;
        dust->startSpeed = 1.5f;
        dust->startSize = 0.5f;
        dust->startLifetime = 1.5f;
        dust->coneAngle = 30.0f;
        dust->startColor = {0.9f, 0.85f, 0.75f, 0.8f};
    }

    // Dusk: the sun almost gone, so the lamp's light stands out.
    void makeNight() {
        // Ambient light has to fall together with the sun, or it would drown the lamp. Nothing
        // here restores daylight.
        sun->intensity = 0.05f;
        environment->ambientIntensity = 0.15f;
    }
};
