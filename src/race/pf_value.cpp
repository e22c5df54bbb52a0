/*
 * Shows one stored value in the Text on its own node, re-read from the key-value store on each
 * update so that a change appears without any notification. dataType selects which getter and
 * formatting are used.
 */
#include "race/pf_value.h"

#include "engine/log.h"
#include "engine/ui/text.h"
#include "engine/world.h"
#include "platform/key_value_store.h"
#include "race/race_time_text.h"

std::string PF_Value::valueText(const platform::KeyValueStore& store, typesOfData type, const std::string& key) {
    switch (type) {
        case typesOfData::Integer:
            return std::to_string(store.getInt(key));
        case typesOfData::Float:
            return floatText(store.getFloat(key));
        case typesOfData::String:
            return store.getString(key);
    }
    return {};
}

void PF_Value::start() { thisTxt = getComponent<engine::Text>(); }

void PF_Value::update() {
    engine::Text* text = thisTxt.get();
    if (!text) return;
    const auto* store = world().services().get<platform::KeyValueStore>();
    if (!store) {
        // update runs each frame, so the flag keeps a missing store from filling the log.
        if (!missingStoreLogged_)
            engine::log::error("PF_Value on '", node().name(), "': no store to read '", playerPrefName, "' from");
        missingStoreLogged_ = true;
        return;
    }
    text->setText(valueText(*store, dataType, playerPrefName));
}
