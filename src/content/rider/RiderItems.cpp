#include "content/rider/RiderItems.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace parkline {

const std::array<ClothingGroup, kClothingGroupCount>& RiderClothingGroups() {
    static const std::array<ClothingGroup, kClothingGroupCount> groups = {{
        {"Hat", {"Hat-Helmet", "Hat-Cap", "Hat-Beanie", "Hat-FullFace", "Hat-None"}},
        {"Shirt",
         {"Chest-Tee", "Chest-Hood", "Chest-NewHoodie", "Chest-LongSleeve", "Chest-Jersey", "Chest-Raglan"}},
        {"Pants", {"Legs-Jeans", "Legs-Shorts", "Legs-Track", "Legs-Cargo"}},
        {"Shoes", {"Feet-Skate", "Feet-HighTop", "Feet-Runner", "Feet-Checker"}},
        {"Accessory", {"Acc-None", "Acc-Backpack", "Acc-Headphones", "Acc-Gloves"}},
    }};
    return groups;
}

const std::vector<std::string>& BikeBodyParts() {
    static const std::vector<std::string> parts = {"Frame-Street", "Frame-Race", "Frame-Retro"};
    return parts;
}

const std::vector<std::string>& BikeSteerParts() {
    static const std::vector<std::string> parts = {"Bars-Street", "Bars-Race", "Bars-Retro"};
    return parts;
}

const std::array<std::string, 2>& UnHoodedShirtNames() {
    static const std::array<std::string, 2> names = {"Chest-Hood-NoHood", "Chest-NewHoodie-NoHood"};
    return names;
}

std::vector<std::string> AllRiderItemNames() {
    std::vector<std::string> out;
    for (const ClothingGroup& g : RiderClothingGroups())
        out.insert(out.end(), g.items.begin(), g.items.end());
    out.insert(out.end(), BikeBodyParts().begin(), BikeBodyParts().end());
    out.insert(out.end(), BikeSteerParts().begin(), BikeSteerParts().end());
    out.insert(out.end(), UnHoodedShirtNames().begin(), UnHoodedShirtNames().end());
    return out;
}

namespace {

const std::string& Pick(const std::vector<std::string>& list, int index) {
    return list[index >= 0 && static_cast<size_t>(index) < list.size() ? static_cast<size_t>(index) : 0];
}

}  // namespace

std::vector<std::string> ItemNamesFor(const std::array<int, kClothingGroupCount>& chosen, int body,
                                      int steer) {
    std::vector<std::string> names(10);
    for (int i = 0; i < kClothingGroupCount; ++i)
        names[static_cast<size_t>(i)] =
            Pick(RiderClothingGroups()[static_cast<size_t>(i)].items, chosen[static_cast<size_t>(i)]);
    names[kClothingGroupCount + 1] = Pick(BikeBodyParts(), body);
    names[kClothingGroupCount + 2] = Pick(BikeSteerParts(), steer);
    return names;
}

std::vector<std::string> DefaultItemNamesEnabled() {
    return ItemNamesFor({0, 0, 0, 0, 0}, 0, 0);
}

int DressModel(pl::Transform& model, const std::vector<std::string>& itemNames) {
    int found = 0;
    for (const std::string& name : itemNames) {
        if (name.empty())
            continue;
        if (pl::Transform* child = model.Find(name)) {
            child->gameObject().SetActive(true);
            ++found;
        }
    }
    return found;
}

}  // namespace parkline
