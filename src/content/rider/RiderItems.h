#pragma once
// The customization items the rider model carries, by object name: five
// clothing groups (0 hat, 1 shirt, 2 pants, 3 shoes, 4 accessory), the bike's
// body and steer parts, and the two hoodless shirts of the first-person
// view. The menu lists them in this order (item j of group i is
// RiderClothingGroups()[i].items[j]) and hands the chosen names to the run
// manager, which switches those children of the model on by name.
//
// Conventions the other code relies on:
//   - every item is a direct child of the model, inactive until chosen;
//   - shirt items 4 and up use the shirt's second colour, shoe items 2 and
//     up the shoes' second colour (the menu shows a second colour button);
//   - hat items carry the tag "HatTag" (hidden in first person);
//   - "Chest-Hood" and "Chest-NewHoodie" have hoods; in first person they are
//     swapped for UnHoodedShirtNames()[0] and [1];
//   - "Head", "Body" and "BikeParts" are always worn and are not items.
#include <array>
#include <string>
#include <vector>

#include "rider/ItemCatalogue.h"

namespace pl {
class Transform;
}

namespace parkline {

inline constexpr const char* kHatTag = "HatTag";
inline constexpr const char* kHeadPartName = "Head";
inline constexpr const char* kBodyPartName = "Body";
inline constexpr const char* kBikeCommonPartName = "BikeParts";

using rider::ClothingGroup;
using rider::DressModel;
using rider::kClothingGroupCount;

// The rider model's items as the menu and the run take them.
const rider::ItemCatalogue& RiderItemCatalogue();

const std::array<ClothingGroup, kClothingGroupCount>& RiderClothingGroups();
const std::vector<std::string>& BikeBodyParts();
const std::vector<std::string>& BikeSteerParts();
const std::array<std::string, 2>& UnHoodedShirtNames();

// Every item name above, groups first, then body parts, steer parts and the
// hoodless shirts: each is one child of the model.
std::vector<std::string> AllRiderItemNames();

// The ten-entry list the run manager dresses the rider from: entries 0..4
// the chosen item of each clothing group, 5 empty, 6 the body part, 7 the
// steer part, 8 and 9 empty. `chosen` holds the item index per group (an
// index out of range picks item 0), `body` and `steer` the part indices.
std::vector<std::string> ItemNamesFor(const std::array<int, kClothingGroupCount>& chosen, int body,
                                      int steer);
// What a new profile wears: item 0 everywhere.
std::vector<std::string> DefaultItemNamesEnabled();

}  // namespace parkline
