/*
 * Checks a mesh's bookkeeping (version, bounds, counts, validation) and the geometry that the
 * shape factory and the part builder produce. Most mesh tests start from a factory box and change
 * it through setters or edit accessors, then read back what the mesh reports. The shape tests and
 * the mirrored-part test share one helper, which validates a mesh before walking its triangles and
 * comparing their winding with a point inside the shape and with the stored normals.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "engine/render/mesh.h"
#include "engine/render/mesh_factory.h"

namespace {

using engine::Mesh;
namespace mf = engine::mesh_factory;

TEST(Mesh, EveryChangeBumpsTheVersionAndReadsDoNot) {
    Mesh m = mf::box(glm::vec3(1.0f));
    const auto v0 = m.version();
    (void)m.positions();
    (void)m.bounds();
    EXPECT_EQ(m.version(), v0);
    // The edits run in sequence on one mesh, and each must raise the version above the one before.
    // Clearing comes last because the position edit needs a vertex 0 to write to.
    const std::function<void(Mesh&)> edits[] = {
        [](Mesh& x) {
            x.setColor({1, 0, 0, 1});
        },
        [](Mesh& x) { x.editPositions()[0].x += 1.0f; },
        [](Mesh& x) {
            x.setIndices({0, 1, 2});
        },
        [](Mesh& x) { x.recalculateNormals(); },
        [](Mesh& x) { x.clear(); },
    };
    auto last = v0;
    for (const auto& edit : edits) {
        edit(m);
        EXPECT_GT(m.version(), last);
        last = m.version();
    }
}

TEST(Mesh, BoundsFollowRebuiltPositions) {
    Mesh m;
    m.setPositions({{-1, 0, 0}, {2, 3, -4}});
    EXPECT_EQ(m.bounds().min, glm::vec3(-1, 0, -4));
    EXPECT_EQ(m.bounds().max, glm::vec3(2, 3, 0));
    // The bounds have already been read here, so a box remembered from that read would still say 3
    // instead of 10.
    m.editPositions().push_back({0, 10, 0});
    EXPECT_EQ(m.bounds().max.y, 10.0f);
}

// A mesh that gives up its arrays after the upload keeps what the renderer asks of it later
// (counts, bounds, version, so it is not uploaded again); an edit starts it afresh.
TEST(Mesh, DroppedArraysKeepCountsBoundsAndVersion) {
    Mesh m = mf::box(glm::vec3(2.0f));
    const std::size_t vertices = m.vertexCount(), triangles = m.triangleCount();
    const auto version = m.version();
    m.dropArrays();
    EXPECT_TRUE(m.arraysDropped());
    EXPECT_TRUE(m.positions().empty());
    EXPECT_TRUE(m.indices().empty());
    EXPECT_EQ(m.vertexCount(), vertices);
    EXPECT_EQ(m.triangleCount(), triangles);
    EXPECT_EQ(m.version(), version);
    EXPECT_EQ(m.bounds().max, glm::vec3(1.0f));
    // After the drop the new data must replace the remembered figures, not add to them: 3 vertices
    // instead of 24, and a maximum z of 0 where the old box reached 1.
    m.setPositions({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    m.setIndices({0, 1, 2});
    EXPECT_FALSE(m.arraysDropped());
    EXPECT_EQ(m.vertexCount(), 3u);
    EXPECT_EQ(m.bounds().max, glm::vec3(1, 1, 0));
}

TEST(Mesh, ValidateNamesWhatDoesNotFit) {
    struct Case {
        const char* name;
        std::function<void(Mesh&)> spoil;
        const char* message;  // empty: valid
    };
    // The box has 24 positions and 36 indices, so the valid vertex numbers are 0 to 23. An empty
    // uv array passes, while a colour array that is one short does not.
    const Case cases[] = {
        {"as built", [](Mesh&) {}, ""},
        {"short colours", [](Mesh& m) { m.editColors().pop_back(); }, "23 colours for 24 positions"},
        {"no uvs at all", [](Mesh& m) { m.setUvs({}); }, ""},
        {"extra normal",
         [](Mesh& m) {
             m.editNormals().push_back({0, 1, 0});
         },
         "25 normals for 24 positions"},
        {"partial triangle", [](Mesh& m) { m.editIndices().pop_back(); },
         "35 indices is not a whole number of triangles"},
        {"index past the end", [](Mesh& m) { m.editIndices()[7] = 40; }, "index 7 of 36 points at vertex 40 of 24"},
    };
    for (const Case& c : cases) {
        // A fresh box per case keeps one case's damage out of the next message.
        Mesh m = mf::box(glm::vec3(1.0f));
        c.spoil(m);
        EXPECT_EQ(m.validate(), c.message) << c.name;
    }
}

// Each triangle's clockwise front (b - a) x (c - a) must face away from the shape's inside,
// or the renderer culls the outside of the shape and shows its inside.
void expectOutward(const Mesh& m, const glm::vec3& inside, const std::string& name) {
    // Validation comes first because the loop indexes positions and normals without checks of its
    // own. A failed assertion leaves this helper, but the calling test carries on.
    ASSERT_EQ(m.validate(), "") << name;
    ASSERT_GT(m.triangleCount(), 0u) << name;
    for (std::size_t t = 0; t < m.triangleCount(); ++t) {
        const glm::vec3 a = m.positions()[m.indices()[t * 3]], b = m.positions()[m.indices()[t * 3 + 1]],
                        c = m.positions()[m.indices()[t * 3 + 2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        // The vector from the inside point to the triangle's centroid must agree with the face
        // direction. This needs a point strictly behind every face: one lying in a face's plane
        // gives zero and fails.
        EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f - inside), 0.0f) << name << " triangle " << t;
        EXPECT_GT(glm::dot(face, m.normals()[m.indices()[t * 3]]), 0.0f) << name << " normal of triangle " << t;
    }
}

TEST(MeshFactory, ShapesFaceOutwards) {
    expectOutward(mf::box({1, 2, 3}), glm::vec3(0.0f), "box");
    // The wedge's base lies at y = 0, so the origin would sit in that face. At z = 0.6 the slope
    // is 0.65 high, which puts y = 0.3 inside.
    expectOutward(mf::wedge({2, 1, 4}), glm::vec3(0.0f, 0.3f, 0.6f), "wedge");
    for (mf::Axis axis : {mf::Axis::X, mf::Axis::Y, mf::Axis::Z})
        expectOutward(mf::cylinder(0.5f, 2.0f, 7, axis), glm::vec3(0.0f), "cylinder");
    expectOutward(mf::sphere(1.0f, 5, 8), glm::vec3(0.0f), "sphere");
    // A plane has no inside; a point below it demands that the triangles face up.
    expectOutward(mf::plane(4, 4), glm::vec3(0.0f, -1.0f, 0.0f), "plane");
}

TEST(MeshFactory, WedgeRisesTowardsPlusZ) {
    const Mesh w = mf::wedge({2, 1, 4});
    for (const glm::vec3& p : w.positions()) {
        if (p.y > 0.5f) {
            EXPECT_FLOAT_EQ(p.z, 2.0f);
        }
    }
    EXPECT_EQ(w.bounds().min, glm::vec3(-1, 0, -2));
    EXPECT_EQ(w.bounds().max, glm::vec3(1, 1, 2));
}

TEST(MeshFactory, BuilderMergesPartsWithTheirColoursAndKeepsMirroredPartsOutward) {
    mf::MeshBuilder b;
    const glm::vec4 red(1, 0, 0, 1), black(0, 0, 0, 1);
    const Mesh box = mf::box(glm::vec3(1.0f));
    b.add(box, mf::trs({0, 1, 0}), red);
    // A negative scale on one axis reverses the winding, so the builder has to turn these
    // triangles back for them to face outwards.
    b.add(box, mf::trs({3, 0, 0}, {0, 90, 0}, {-1, 1, 1}), black);  // mirrored in x
    const Mesh m = b.mesh();
    ASSERT_EQ(m.vertexCount(), 2 * box.vertexCount());
    ASSERT_EQ(m.triangleCount(), 2 * box.triangleCount());
    EXPECT_EQ(m.colors().front(), red);
    EXPECT_EQ(m.colors().back(), black);
    // The minimum x comes from the first box, the minimum y from the second, which is not raised.
    EXPECT_EQ(m.bounds().min, glm::vec3(-0.5f, -0.5f, -0.5f));
    EXPECT_NEAR(m.bounds().max.x, 3.5f, 1e-5f);

    Mesh second;
    second.setPositions({m.positions().begin() + static_cast<long>(box.vertexCount()), m.positions().end()});
    second.setNormals({m.normals().begin() + static_cast<long>(box.vertexCount()), m.normals().end()});
    std::vector<std::uint32_t> idx;
    // The second part's indices start at 24 in the merged mesh; subtracting 24 makes them fit the
    // sliced arrays.
    for (std::size_t i = box.indices().size(); i < m.indices().size(); ++i)
        idx.push_back(m.indices()[i] - static_cast<std::uint32_t>(box.vertexCount()));
    second.setIndices(idx);
    expectOutward(second, {3, 0, 0}, "mirrored part");
}

TEST(Mesh, RecalculatedNormalsPointOutOfClockwiseFaces) {
    Mesh m;
    // Seen from -z (in front of it), the corners run clockwise: the face looks towards -z.
    m.setPositions({{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}});
    m.setIndices({0, 1, 2});
    // Here b - a is (1, -1, 0) and c - a is (-1, -1, 0); their cross product (0, 0, -2) has unit
    // length as (0, 0, -1).
    m.recalculateNormals();
    for (const glm::vec3& n : m.normals()) EXPECT_EQ(n, glm::vec3(0, 0, -1));
}

}  // namespace
