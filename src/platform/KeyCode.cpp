/*
 * Translates between key codes and the names used in scripts, through one table indexed by the
 * enum value. KeyFromName searches the table and KeyName indexes it, so names must stand in enum
 * order.
 */
#include "platform/KeyCode.h"

#include <array>

namespace pl {
namespace {

// Indexed by the enum value; the static_assert keeps it in step with the enum.
// clang-format off
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4",
    "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "Space", "Escape",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Return", "Backspace", "Tab", "Delete",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// clang-format on
static_assert(kKeyNames.back() == "F12" && kKeyNames.size() == kKeyCount);
// Fails the build when a key is added after F12, a reminder to extend the table too.
static_assert(static_cast<int>(KeyCode::F12) + 1 == kKeyCount);

}  // namespace

std::optional<KeyCode> KeyFromName(std::string_view name) {
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        // Relies on Alpha0 to Alpha9 being consecutive: "7" gives Alpha0 + 7, which is Alpha7.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    }
    // Starts at 1 so that "None" is not found.
    for (int i = 1; i < kKeyCount; ++i) {
        if (kKeyNames[static_cast<size_t>(i)] == name)
            return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

std::string_view KeyName(KeyCode key) {
    int i = static_cast<int>(key);
    if (i < 0 || i >= kKeyCount)
        return kKeyNames[0];
    return kKeyNames[static_cast<size_t>(i)];
}

}  // namespace pl
