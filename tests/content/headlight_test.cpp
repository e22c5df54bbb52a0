#include <gtest/gtest.h>

#include <string>

#include <glm/geometric.hpp>

#include "bike/bike_catalog.h"
#include "content/visuals/bike_builder.h"
#include "content/visuals/headlight.h"
#include "engine/node.h"
#include "engine/render/light.h"
#include "engine/world.h"

// After sunset every bike of the catalogue gets one beam at its lamp glass, ahead and a little
// down, so it lights the road in front of the bike rather than the sky or the tarmac under it.
namespace content {
namespace {

TEST(Headlight, EveryShippedBikeLightsTheRoadAhead) {
    auto bikes = loadBikeCatalog(std::string(MOTOSTREET_SOURCE_DATA_DIR) + "/bikes.json");
    ASSERT_TRUE(bikes.isValid()) << bikes.error;
    for (const BikeEntry& entry : bikes.catalog->bikes) {
        SCOPED_TRACE(entry.name);
        engine::World world;
        BikeBuild bike = buildBike(world, entry, {0.0f, 0.0f, 0.0f}, 0.0f);
        ASSERT_EQ(switchOnHeadlight(world, *bike.root), 1);
        engine::Node* beam = bike.root->findDeep("Beam");
        ASSERT_NE(beam, nullptr);
        const auto* light = beam->getComponent<engine::Light>();
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->type, engine::LightType::Spot);
        // At the front of the bike, at lamp height (not at the body's origin on the ground).
        EXPECT_GT(beam->position().y, 0.6f);
        EXPECT_GT(beam->position().z, 0.3f);
        const glm::vec3 ahead = beam->forward();
        EXPECT_GT(ahead.z, 0.95f);
        EXPECT_LT(ahead.y, -0.05f);  // dipped: it meets the road some metres ahead
    }
}

}  // namespace
}  // namespace content
