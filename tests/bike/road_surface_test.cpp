#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "bike_fixture.h"
#include "engine/node.h"

// The old town's cobbles are a ground of their own: the bikes' surface table gives them less
// grip than tarmac and a rumble, so a bike pulls away more slowly there and its rider feels
// the stones (the chase view's shake: bike_camera_test.cpp).
namespace {

constexpr float kUnit = 2.7f;
const glm::vec3 kRunway = content::testGroundLayout().runStart;

// Every street part of the test ground retagged as `tag`.
void paveWith(BikeWorld& w, const std::string& tag) {
    engine::Node* ground = w.world.find("TestGround");
    ASSERT_NE(ground, nullptr);
    for (std::size_t i = 0; i < ground->childCount(); ++i)
        if (ground->child(i)->compareTag("street")) ground->child(i)->setTag(tag);
}

struct Pull {
    double toHundred = 0.0;  // seconds from rest to speed 100
    float rumble = 0.0f;     // the bike's groundRumble on the way
};

Pull pullAway(const BikeEntry& bike, const std::string& surface) {
    BikeWorld w;
    paveWith(w, surface);
    BikeControl& b = w.addRider(bike, kRunway);
    w.input.setKey(engine::Key::W, true);
    Pull p;
    EXPECT_TRUE(w.until([&] { return b.speed >= 100.0f; }, 30.0f));
    p.toHundred = w.now();
    p.rumble = b.groundRumble;
    return p;
}

TEST(RoadSurface, CobblesGripLessThanTarmacAndRumble) {
    const BikeCatalogResult catalog = loadBikeCatalog(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/bikes.json");
    ASSERT_TRUE(catalog.isValid()) << catalog.error;
    for (const BikeEntry& e : catalog.catalog->bikes) {
        SCOPED_TRACE(e.name);
        const Pull street = pullAway(e, "street");
        const Pull cobbles = pullAway(e, "cobbles");
        std::printf("[surface] %s 0 to 100: %.2f s on tarmac, %.2f s on cobbles\n", e.name.c_str(), street.toHundred,
                    cobbles.toHundred);
        // The drive pulls with the tyre's grip: nine tenths of it on the setts.
        EXPECT_GT(cobbles.toHundred, street.toHundred * 1.04);
        EXPECT_LT(cobbles.toHundred, street.toHundred * 1.2);
        EXPECT_FLOAT_EQ(street.rumble, 0.0f);
        EXPECT_FLOAT_EQ(cobbles.rumble, 0.6f);
    }
}

}  // namespace
