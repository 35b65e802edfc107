#pragma once
// The customization items a rider can wear, by object name: five clothing
// groups (0 hat, 1 shirt, 2 pants, 3 shoes, 4 accessory) and the bike's body
// and steer parts. What the items are is designer data that the rider model
// is built with; the menu lists them and the run dresses the rider from the
// names it is handed, both through this one description.
#include <array>
#include <string>
#include <vector>

namespace pl {
class Transform;
}

namespace rider {

inline constexpr int kClothingGroupCount = 5;
// The run's ItemNamesEnabled: entries 0..4 the chosen item of each clothing
// group, 5 empty, 6 the body part, 7 the steer part, 8 and 9 empty.
inline constexpr int kItemNameEntries = 10;

struct ClothingGroup {
    std::string caption;             // shown on the rider screen
    std::vector<std::string> items;  // object names, in menu order
};

struct ItemCatalogue {
    std::array<ClothingGroup, kClothingGroupCount> groups;
    std::vector<std::string> bodyParts;
    std::vector<std::string> steerParts;

    // The ten-entry list the run dresses the rider from. `chosen` holds the
    // item index per group, `body` and `steer` the part indices; an index
    // out of range picks item 0.
    std::vector<std::string> ItemNamesFor(const std::array<int, kClothingGroupCount>& chosen, int body,
                                          int steer) const;
};

// The item index per clothing group from the stored "CustomSetup" string:
// one digit per group; a missing or non-digit character picks item 0.
std::array<int, kClothingGroupCount> ChosenItemsFromSetup(const std::string& setup);

// Switches on the model's child at each non-empty entry (as the run does);
// a name that is not a child is skipped. Returns how many were found.
int DressModel(pl::Transform& model, const std::vector<std::string>& itemNames);

}  // namespace rider
