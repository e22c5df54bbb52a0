#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace engine {
class Text;
}
namespace platform {
class KeyValueStore;
}

// A text that shows one stored value (the coin balance and the like), rewritten every frame
// so it follows changes made elsewhere at once.
class PF_Value : public engine::Component {
public:
    enum class typesOfData : int32_t { Integer = 0, Float = 1, String = 2 };

    typesOfData dataType = typesOfData::Integer;
    std::string playerPrefName;          // the key shown
    engine::Weak<engine::Text> thisTxt;  // the text on this node; found before the first frame

    // The text for a key read as this type; "" for a type outside the three.
    static std::string valueText(const platform::KeyValueStore& store, typesOfData type, const std::string& key);

    void start() override;
    void update() override;

private:
    bool missingStoreLogged_ = false;
};
