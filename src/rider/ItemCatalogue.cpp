/*
 * Turns stored item choices into object names and switches those objects on. The digits of the
 * setup string become indices, the indices become a fixed list of names, and each name activates
 * the model's child. Bad input falls back to item 0 or is skipped.
 */
#include "rider/ItemCatalogue.h"

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace rider {

namespace {

// An empty list gives an empty name, which DressModel skips.
std::string Pick(const std::vector<std::string>& list, int index) {
    if (list.empty())
        return {};
    return list[index >= 0 && static_cast<size_t>(index) < list.size() ? static_cast<size_t>(index) : 0];
}

}  // namespace

std::vector<std::string> ItemCatalogue::ItemNamesFor(const std::array<int, kClothingGroupCount>& chosen,
                                                     int body, int steer) const {
    std::vector<std::string> names(kItemNameEntries);
    for (int i = 0; i < kClothingGroupCount; ++i)
        names[static_cast<size_t>(i)] =
            Pick(groups[static_cast<size_t>(i)].items, chosen[static_cast<size_t>(i)]);
    // Entry 5 stays empty, so body and steer land at 6 and 7.
    names[kClothingGroupCount + 1] = Pick(bodyParts, body);
    names[kClothingGroupCount + 2] = Pick(steerParts, steer);
    return names;
}

std::array<int, kClothingGroupCount> ChosenItemsFromSetup(const std::string& setup) {
    std::array<int, kClothingGroupCount> chosen{};
    // "30" gives 3, 0, 0, 0, 0; one digit reaches only items 0 to 9.
    for (size_t i = 0; i < chosen.size() && i < setup.size(); ++i)
        chosen[i] = (setup[i] >= '0' && setup[i] <= '9') ? setup[i] - '0' : 0;
    return chosen;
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

}  // namespace rider
