#pragma once

#include <charconv>
#include <string>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/key_value_store.h"

// Inline so that the store subcommand's source compiles on its own against the platform layer
// (its tests build it that way).
namespace app {

// The shortest text that reads back as the same float ("0.1", not "0.100000001").
inline std::string shortestFloatText(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// The double that JSON writes as that shortest text: 0.1 rather than the double nearest to
// the float, 0.10000000149011612; both read back as the same float.
inline double floatForJson(float value) {
    const std::string text = shortestFloatText(value);
    double result = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

// The whole store as one JSON object, key -> value, in byte order of the keys. Ints and
// strings as they are, floats through floatForJson. Used by `store list` and `--dump-store`.
inline nlohmann::ordered_json storeJson(const platform::KeyValueStore& store) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const platform::StoreEntry& entry : store.entries()) {
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, float>) {
                    object[entry.key] = floatForJson(value);
                } else {
                    object[entry.key] = value;
                }
            },
            entry.value);
    }
    return object;
}

// As text: indented by `indent` spaces (-1: all on one line), invalid UTF-8 replaced rather
// than thrown on.
inline std::string storeJsonText(const platform::KeyValueStore& store, int indent = 2) {
    return storeJson(store).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace app
