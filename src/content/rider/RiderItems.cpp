/*
 * Keeps the rider's and the bike's item names in one constant table, built on first use, from
 * which the other lists are drawn. The accessors for groups, body parts and steer parts return
 * references into that table, while the functions that return names by value build a new vector on
 * each call. The hoodless shirts have a table of their own, because they are not a choice in any
 * group.
 */
#include "content/rider/RiderItems.h"

namespace parkline {

const rider::ItemCatalogue& RiderItemCatalogue() {
    // A name's position is its index: {1, 4, 0, 0, 0} picks "Hat-Cap" and "Chest-Jersey". Moving
    // shirts or shoes also moves the point at which the second colour starts.
    static const rider::ItemCatalogue catalogue = {
        {{
            {"Hat", {"Hat-Helmet", "Hat-Cap", "Hat-Beanie", "Hat-FullFace", "Hat-None"}},
            {"Shirt",
             {"Chest-Tee", "Chest-Hood", "Chest-NewHoodie", "Chest-LongSleeve", "Chest-Jersey",
              "Chest-Raglan"}},
            {"Pants", {"Legs-Jeans", "Legs-Shorts", "Legs-Track", "Legs-Cargo"}},
            {"Shoes", {"Feet-Skate", "Feet-HighTop", "Feet-Runner", "Feet-Checker"}},
            {"Accessory", {"Acc-None", "Acc-Backpack", "Acc-Headphones", "Acc-Gloves"}},
        }},
        {"Frame-Street", "Frame-Race", "Frame-Retro"},
        {"Bars-Street", "Bars-Race", "Bars-Retro"},
    };
    return catalogue;
}

const std::array<ClothingGroup, kClothingGroupCount>& RiderClothingGroups() {
    return RiderItemCatalogue().groups;
}

const std::vector<std::string>& BikeBodyParts() {
    return RiderItemCatalogue().bodyParts;
}

const std::vector<std::string>& BikeSteerParts() {
    return RiderItemCatalogue().steerParts;
}

const std::array<std::string, 2>& UnHoodedShirtNames() {
    static const std::array<std::string, 2> names = {"Chest-Hood-NoHood", "Chest-NewHoodie-NoHood"};
    return names;
}

std::vector<std::string> AllRiderItemNames() {
    // With the present table this gives 23 clothing names, 3 body parts, 3 steer parts and 2
    // hoodless shirts, 31 in all.
    std::vector<std::string> out;
    for (const ClothingGroup& g : RiderClothingGroups())
        out.insert(out.end(), g.items.begin(), g.items.end());
    out.insert(out.end(), BikeBodyParts().begin(), BikeBodyParts().end());
    out.insert(out.end(), BikeSteerParts().begin(), BikeSteerParts().end());
    out.insert(out.end(), UnHoodedShirtNames().begin(), UnHoodedShirtNames().end());
    return out;
}

std::vector<std::string> ItemNamesFor(const std::array<int, kClothingGroupCount>& chosen, int body,
                                      int steer) {
    return RiderItemCatalogue().ItemNamesFor(chosen, body, steer);
}

std::vector<std::string> DefaultItemNamesEnabled() {
    return ItemNamesFor({0, 0, 0, 0, 0}, 0, 0);
}

}  // namespace parkline
