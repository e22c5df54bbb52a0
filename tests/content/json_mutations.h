#pragma once

#include <functional>
#include <string>
#include <vector>

#include "datafile/json_fields.h"

// Every copy of `doc` in which one value (a leaf, or a whole object or list) is replaced by a
// value of another kind. Loaders must answer each with a value or a message, never a throw.
inline void forEachMutation(const datafile::Json& doc,
                            const std::function<void(const datafile::Json&, const std::string&)>& each) {
    using datafile::Json;
    const std::vector<Json> replacements = {nullptr, "x", Json::array(), Json::object(), -1, 1e12, true};
    std::vector<Json::json_pointer> pointers;
    std::function<void(const Json&, const Json::json_pointer&)> walk = [&](const Json& j,
                                                                           const Json::json_pointer& at) {
        if (!at.empty()) pointers.push_back(at);
        if (j.is_object())
            for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), at / it.key());
        if (j.is_array())
            for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], at / i);
    };
    walk(doc, Json::json_pointer());
    for (const auto& p : pointers) {
        for (const Json& r : replacements) {
            Json copy = doc;
            copy[p] = r;
            each(copy, p.to_string() + " = " + r.dump());
        }
    }
}
