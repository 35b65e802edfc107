#pragma once
// The keys the game reads, independent of any window system. The names are
// what input scripts and replays use, so they are part of the script format.
#include <optional>
#include <string_view>

namespace pl {

// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Return, Backspace, Tab, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

inline constexpr int kKeyCount = static_cast<int>(KeyCode::Count);

// True for the real keys, None and Count excluded.
constexpr bool IsValidKey(KeyCode key) {
    int i = static_cast<int>(key);
    return i > static_cast<int>(KeyCode::None) && i < kKeyCount;
}

// Accepts every enum name ("A", "Alpha1", "LeftShift", "F12") and the digits
// "0" to "9" for the number-row keys. Case-sensitive. "None" is not a key.
std::optional<KeyCode> KeyFromName(std::string_view name);

// The enum name ("Alpha1" for the digit 1); KeyFromName reads it back.
// "None" for None and anything out of range.
std::string_view KeyName(KeyCode key);

}  // namespace pl
