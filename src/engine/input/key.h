#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// Keyboard keys the game reads. Backends translate their own key codes into these.
// clang-format off
enum class Key : std::uint8_t {
    Unknown,
    Space, LeftShift, RightShift, LeftControl, RightControl, Return, Escape, Backspace, Tab,
    PageUp, PageDown, Home, End,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// Lower-case names as scripts write them ("space", "left-shift", "page-up", "up", "a", "f10").
std::string_view keyName(Key key);
std::optional<Key> keyFromName(std::string_view name);

}  // namespace engine
