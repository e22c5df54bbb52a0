#pragma once

#include <optional>
#include <string>
#include <utility>

namespace content {

// What a loader hands back: the value, or one line that names the file, the record and the
// field that was wrong. Loaders never throw; callers test isValid() and show error().
template <class T>
struct LoadResult {
    std::optional<T> value;
    std::string error;

    bool isValid() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    T& operator*() { return *value; }
    const T* operator->() const { return &*value; }
    T* operator->() { return &*value; }

    static LoadResult ok(T v) { return LoadResult{std::move(v), {}}; }
    static LoadResult fail(std::string message) { return LoadResult{std::nullopt, std::move(message)}; }
};

}  // namespace content
