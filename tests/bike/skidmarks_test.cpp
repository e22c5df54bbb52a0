#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "bike/skidmarks.h"
#include "engine/node.h"
#include "engine/render/effects_settings.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/world.h"

// The skid-mark strip: sections in a ring buffer, rebuilt into quads whose vertex alpha is
// how hard the tyre slid.
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

struct MarkWorld {
    engine::World world;
    Skidmarks* marks = nullptr;

    explicit MarkWorld(int maxMarks = 1024) {
        engine::Node* n = world.createNode("Skidmarks");
        n->setActive(false);  // set the size before it allocates
        n->addComponent<engine::MeshRenderer>();
        marks = n->addComponent<Skidmarks>();
        marks->maxMarks = maxMarks;
        n->setActive(true);
    }
    const engine::Mesh& rebuilt() {
        marks->rebuildMesh();
        return *marks->mesh();
    }
};

TEST(Skidmarks, IntensityIsCappedAtOneAndANegativeOneAddsNothing) {
    MarkWorld w;
    EXPECT_EQ(w.marks->AddSkidMark({0, 0, 0}, kUp, 1.7f, -1), 0);
    EXPECT_FLOAT_EQ(w.marks->section(0).intensity, 1.0f);
    EXPECT_EQ(w.marks->AddSkidMark({0, 0, 1}, kUp, -0.1f, 0), -1);
    EXPECT_EQ(w.marks->markCount(), 1);
}

TEST(Skidmarks, AMarkStartsWithAZeroLengthQuadThenGrowsAlongTheGround) {
    MarkWorld w;
    ASSERT_EQ(w.marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -1), 0);
    EXPECT_EQ(w.rebuilt().vertexCount(), 0u);  // one section is no strip yet

    ASSERT_EQ(w.marks->AddSkidMark({0, 0, 1}, kUp, 0.4f, 0), 1);
    const engine::Mesh& one = w.rebuilt();
    ASSERT_EQ(one.vertexCount(), 4u);
    // The start takes both edges from the second section, so the first quad has no length.
    EXPECT_EQ(one.positions()[0], one.positions()[2]);
    EXPECT_EQ(one.positions()[1], one.positions()[3]);
    // Lifted off the ground and half the width to each side of the line.
    EXPECT_NEAR(one.positions()[2].y, 0.02f, 1e-6f);
    EXPECT_NEAR(glm::distance(one.positions()[2], one.positions()[3]), 0.275f, 1e-5f);
    EXPECT_NEAR(one.positions()[2].z, 1.0f, 1e-6f);

    ASSERT_EQ(w.marks->AddSkidMark({0, 0, 2}, kUp, 0.2f, 1), 2);
    const engine::Mesh& two = w.rebuilt();
    ASSERT_EQ(two.vertexCount(), 8u);
    EXPECT_NEAR(glm::distance(two.positions()[4], two.positions()[6]), 1.0f, 1e-5f);  // a visible quad
    const std::vector<std::uint32_t> second{4, 6, 5, 6, 7, 5};
    EXPECT_EQ(std::vector<std::uint32_t>(two.indices().begin() + 6, two.indices().end()), second);
    // Alpha fades from the earlier section's intensity to this one's.
    EXPECT_EQ(two.colors()[4], glm::vec4(0, 0, 0, 0.4f));
    EXPECT_EQ(two.colors()[6], glm::vec4(0, 0, 0, 0.2f));
    EXPECT_EQ(two.uvs()[7], glm::vec2(1, 1));
}

TEST(Skidmarks, SeparateMarksAreNotJoined) {
    MarkWorld w;
    const int a = w.marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, -1);
    w.marks->AddSkidMark({0, 0, 1}, kUp, 0.5f, a);
    const int b = w.marks->AddSkidMark({5, 0, 0}, kUp, 0.5f, -1);
    w.marks->AddSkidMark({5, 0, 1}, kUp, 0.5f, b);
    const engine::Mesh& m = w.rebuilt();
    ASSERT_EQ(m.vertexCount(), 8u);
    for (std::size_t i = 4; i < 8; ++i) EXPECT_NEAR(m.positions()[i].x, 5.0f, 0.2f);
}

TEST(Skidmarks, TheRingBufferForgetsTheOldestSectionsAndTheQuadsReachingBackToThem) {
    MarkWorld w;  // the default 1024 sections
    int last = -1;
    for (int i = 0; i < 1024; ++i) last = w.marks->AddSkidMark({0, 0, 0.1f * i}, kUp, 0.5f, last);
    // Every section but the start and the oldest quad, which the full ring already counts as leaving.
    EXPECT_EQ(w.rebuilt().vertexCount(), 4u * 1022u);

    last = w.marks->AddSkidMark({0, 0, 102.4f}, kUp, 0.5f, last);
    EXPECT_EQ(last, 1024);
    EXPECT_EQ(w.marks->section(0).lastIndex, 1023);  // section 1024 took section 0's place
    // Section 1 reached back to section 0, which is gone; section 1024 joins 1023.
    EXPECT_EQ(w.rebuilt().vertexCount(), 4u * 1022u);
    const engine::Mesh& m = *w.marks->mesh();
    EXPECT_NEAR(m.positions()[2].z, 102.4f, 1e-3f);  // slot 0 is drawn first: the newest quad
    float oldest = 1e9f;
    for (const glm::vec3& p : m.positions()) oldest = std::min(oldest, p.z);
    EXPECT_GT(oldest, 0.15f);  // nothing reaches back to where section 0 lay, nor section 1
}

TEST(Skidmarks, TheGraphicsSettingsBudgetSizesTheRingAndAChangeStartsAFreshOne) {
    engine::World world;
    engine::EffectsSettings effects;
    effects.markSections = 256;
    world.services().set<engine::EffectsSettings>(&effects);
    auto* marks = world.createNode("Skidmarks")->addComponent<Skidmarks>();
    EXPECT_EQ(marks->maxMarks, 256);
    int last = -1;
    for (int i = 0; i < 300; ++i) last = marks->AddSkidMark({0, 0, 0.1f * i}, kUp, 0.5f, last);
    world.tick(0.02f);
    EXPECT_EQ(marks->mesh()->vertexCount(), 4u * 254u);  // the ring holds 256 sections, no more

    effects.markSections = 128;  // the player picks a shorter length mid-race
    world.tick(0.02f);
    EXPECT_EQ(marks->maxMarks, 128);
    EXPECT_EQ(marks->mesh()->vertexCount(), 0u);
    last = marks->AddSkidMark({0, 0, 40.0f}, kUp, 0.5f, marks->AddSkidMark({0, 0, 39.9f}, kUp, 0.5f, -1));
    world.tick(0.02f);
    EXPECT_EQ(marks->mesh()->vertexCount(), 4u);
}

TEST(Skidmarks, ItDrawsInWorldCoordinatesAndRebuildsOnlyAfterAChange) {
    engine::World world;
    engine::Node* n = world.createNode("Skidmarks");
    n->setPosition({3, 1, 2});
    auto* marks = n->addComponent<Skidmarks>();  // brings its own renderer and mesh
    ASSERT_NE(marks->mesh(), nullptr);
    world.tick(0.02f);
    EXPECT_EQ(n->position(), glm::vec3(0.0f));

    marks->AddSkidMark({0, 0, 0}, kUp, 0.5f, marks->AddSkidMark({0, 0, 1}, kUp, 0.5f, -1));
    world.tick(0.02f);
    const auto version = marks->mesh()->version();
    EXPECT_EQ(marks->mesh()->vertexCount(), 4u);
    world.tick(0.02f);
    EXPECT_EQ(marks->mesh()->version(), version);
}

}  // namespace
