#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/geometric.hpp>

#include "content/track/race_content.h"
#include "content/track/road_mesh.h"
#include "content/track/scenery.h"

// Street lights of the shipped tracks stand beside the road, beyond the barrier.
namespace content {
namespace {

class TrackWithLamps : public ::testing::TestWithParam<std::string> {};

TEST_P(TrackWithLamps, LampsStandInARowClearOfTheBarrier) {
    static const auto loaded = loadRaceContent(MOTOSTREET_SOURCE_DATA_DIR, -1);
    ASSERT_TRUE(loaded.isValid()) << loaded.error;
    const TrackLayout* layout = loaded->track(GetParam());
    ASSERT_NE(layout, nullptr);
    const TrackData& t = layout->data();

    float expected = 0.0f;
    for (const PropRule& rule : t.props)
        if (rule.kind == PropKind::Lamp)
            expected += (rule.side == Side::Both ? 2.0f : 1.0f) *
                        ((rule.to < 0.0f ? layout->length() : rule.to) - rule.from) / rule.spacing;
    ASSERT_GT(expected, 10.0f);

    const Scenery scenery = placeScenery(*layout);
    int lamps = 0;
    for (const PropPlacement& p : scenery.props) {
        if (p.kind != PropKind::Lamp) continue;
        ++lamps;
        EXPECT_TRUE(p.lit);
        // The pole's nearest approach to the centre line lies outside the barrier's outer face.
        float nearest = std::numeric_limits<float>::max();
        for (const LineSample& s : layout->samples()) {
            const glm::vec2 d(p.collider.centre.x - s.centre.x, p.collider.centre.z - s.centre.z);
            nearest = std::min(nearest, glm::length(d) - reachAt(t, s.halfWidth));
        }
        EXPECT_GT(nearest - 0.5f * p.collider.size.x, t.barriers.thickness)
            << "lamp at " << p.collider.centre.x << ", " << p.collider.centre.z;
    }
    // Bends and ramps leave some out; most of the row stands.
    EXPECT_GT(static_cast<float>(lamps), 0.6f * expected);
}

INSTANTIATE_TEST_SUITE_P(Shipped, TrackWithLamps, ::testing::Values("downtown", "harbour", "works", "seaside", "oldtown"));

}  // namespace
}  // namespace content
