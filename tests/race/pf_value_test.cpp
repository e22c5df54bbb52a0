/*
 * Checks that PF_Value writes the stored value for its key into the Text on the same node,
 * formatted by the chosen type. Each case gets its own node, and one tick refreshes them all
 * before their texts are compared. A later write to the store has to show after one more tick.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/memory_store.h"
#include "race/pf_value.h"

namespace {

TEST(PF_Value, ShowsTheStoredValueByTypeAndFollowsChanges) {
    engine::World world;
    platform::MemoryStore store;
    world.services().set<platform::KeyValueStore>(&store);
    store.setInt("PL_Money", 1250);
    store.setFloat("PL_AirTime", 2.5f);
    store.setString("Name", "小明");

    struct Case {
        PF_Value::typesOfData type;
        const char* key;
        const char* text;
    };
    // A key missing from the store shows 0, or nothing for a string. The type cast from 3 must
    // blank the text, not leave "scene text".
    const Case cases[] = {
        {PF_Value::typesOfData::Integer, "PL_Money", "1250"},
        {PF_Value::typesOfData::Float, "PL_AirTime", "2.5"},
        {PF_Value::typesOfData::String, "Name", "小明"},
        {PF_Value::typesOfData::Integer, "Never", "0"},
        {PF_Value::typesOfData::Float, "Never", "0"},
        {PF_Value::typesOfData::String, "Never", ""},
        {static_cast<PF_Value::typesOfData>(3), "PL_Money", ""},
    };
    // Holds pointers into cases, which stays in place for the whole test.
    std::vector<std::pair<engine::Text*, const Case*>> shown;
    for (const Case& c : cases) {
        engine::Node* n = world.createNode(c.key);
        auto* text = n->addComponent<engine::Text>();
        text->setText("scene text");
        auto* value = n->addComponent<PF_Value>();
        value->dataType = c.type;
        value->playerPrefName = c.key;
        shown.emplace_back(text, &c);
    }
    world.tick(1.0f / 60.0f);
    for (const auto& [text, c] : shown) EXPECT_EQ(text->text(), c->text) << c->key;

    store.setInt("PL_Money", 50);
    world.tick(1.0f / 60.0f);
    EXPECT_EQ(shown[0].first->text(), "50");
}

}  // namespace
