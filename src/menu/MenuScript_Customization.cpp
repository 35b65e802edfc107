// Rider and bike customization: the stored choices and colours, the display
// model's items and parts, the rider screen, the bike screen and the colour
// screens that paint the shared materials under the finger.
#include "menu/CustomizationRules.h"
#include "menu/MenuScript.h"
#include "platform/Gui.h"
#include "platform/PrefsStore.h"
#include "platform/World.h"
#include "save/ColorString.h"
#include "save/PrefKeys.h"

namespace {

// The object of that name anywhere below `root` (items sit a level or two down).
pl::Transform* FindBelow(pl::Transform& root, const std::string& name) {
    // Depth first: a child's whole subtree is searched before its next sibling, and the first
    // match wins. The root's own name is not tested.
    for (pl::Transform* child : root.children()) {
        if (child->gameObject().name == name)
            return child;
        if (pl::Transform* t = FindBelow(*child, name))
            return t;
    }
    return nullptr;
}

// Paints a material from a stored colour string. With no store, no material, an empty string or
// one that does not parse, the material keeps the colour it has.
void SetColorFrom(pl::PrefsStore* prefs, const PrefKey& key, const pl::MaterialPtr& mat) {
    if (!prefs || !mat)
        return;
    const std::string s = prefs->GetString(key);
    if (s.empty())
        return;
    if (auto c = StringToColor(s))
        mat->SetColor(*c);
}

// Without a material nothing is written, so the key keeps its earlier value.
void WriteColor(pl::PrefsStore* prefs, const PrefKey& key, const pl::MaterialPtr& mat) {
    if (prefs && mat)
        prefs->SetString(key, ColorToString(mat->color()));
}

template <typename List>
auto At(const List& list, int i) -> typename List::value_type {
    // An index outside the list gives an empty value: an empty string for part names, a null
    // pointer for textures. Callers can thus pass an index into a list that is too short.
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<size_t>(i)] : typename List::value_type{};
}

// Which key a bike colour screen writes on its "Accept".
const PrefKey* BikeColorKey(int screen) {
    // These numbers must agree with the screens the bike icons open and with ColorScreenMaterials.
    // A null result tells ColorScreen that it was opened from the rider screen.
    switch (screen) {
        case 21: return &PrefKeys::MainCol;
        case 22: return &PrefKeys::SteerCol;
        case 23: return &PrefKeys::PegsCol;
        case 24: return &PrefKeys::RimsCol;
        case 25: return &PrefKeys::CrankCol;
        case 26: return &PrefKeys::TireCol;
        case 27: return &PrefKeys::HandleCol;
        case 28: return &PrefKeys::SeatCol;
        default: return nullptr;
    }
}

}  // namespace

// Returns null without a model, for an empty name or when nothing matches; SetPartActive then does
// nothing.
pl::Transform* MenuScript::FindModelPart(const std::string& name) const {
    if (!Model || name.empty())
        return nullptr;
    return FindBelow(Model->transform(), name);
}

void MenuScript::SetPartActive(const std::vector<std::string>& parts, int index, bool on) {
    if (pl::Transform* t = FindModelPart(At(parts, index)))
        t->gameObject().SetActive(on);
}

// Brings the stored choices into Selected, CurDesign and the shared materials. It does not show or
// hide model items; EnableDisable does that from Selected and so has to run afterwards.
void MenuScript::LoadCustomization() {
    pl::PrefsStore* prefs = Prefs();
    const auto chosen = rider::ChosenItemsFromSetup(prefs ? prefs->GetString(PrefKeys::CustomSetup) : "");
    for (int i = 0; i < rider::kClothingGroupCount; ++i) {
        const auto& items = Items.groups[static_cast<size_t>(i)].items;
        const int c = chosen[static_cast<size_t>(i)];
        // A stored index the group no longer has falls back to item 0. With 4 items, 3 is kept and
        // 4 becomes 0.
        Selected[static_cast<size_t>(i)] = c >= 0 && c < static_cast<int>(items.size()) ? c : 0;
    }
    // The bump map belongs to the chosen item, not to the colour, so shirt and pants need theirs
    // set again whenever the item changes.
    if (CustomMats[1])
        CustomMats[1]->SetTexture("_BumpMap", At(ShirtsNormal, Selected[1]));
    if (CustomMats[2])
        CustomMats[2]->SetTexture("_BumpMap", At(PantsNormal, Selected[2]));

    // The frame's colour has to be loaded before the steer fallback below, which copies it from
    // MainMat.
    SetColorFrom(prefs, PrefKeys::MainCol, MainMat);
    SetColorFrom(prefs, PrefKeys::PegsCol, PegsMat);
    SetColorFrom(prefs, PrefKeys::RimsCol, RimsMat);
    SetColorFrom(prefs, PrefKeys::CrankCol, CrankMat);
    SetColorFrom(prefs, PrefKeys::TireCol, TireMat);
    SetColorFrom(prefs, PrefKeys::HandleCol, HandleMat);
    SetColorFrom(prefs, PrefKeys::SeatCol, SeatMat);
    // A profile from before the steer had its own colour: it takes the frame's.
    if (prefs && MainMat && prefs->GetString(PrefKeys::SteerCol).empty())
        prefs->SetString(PrefKeys::SteerCol, ColorToString(MainMat->color()));
    // Comes after the fallback, so a key filled just now is read back in the same call.
    SetColorFrom(prefs, PrefKeys::SteerCol, SteerMat);

    // CustomMats goes by slot: 0 hat, 1 shirt, 2 pants, 3 shoes, 4 second shirt colour, 5 second
    // shoe colour. Colour screens 30 to 35 use the same order.
    SetColorFrom(prefs, PrefKeys::HatCol, CustomMats[0]);
    SetColorFrom(prefs, PrefKeys::ShirtCol, CustomMats[1]);
    SetColorFrom(prefs, PrefKeys::ShirtCol2, CustomMats[4]);
    SetColorFrom(prefs, PrefKeys::PantsCol, CustomMats[2]);
    SetColorFrom(prefs, PrefKeys::ShoeCol, CustomMats[3]);
    SetColorFrom(prefs, PrefKeys::ShoeCol2, CustomMats[5]);
    // The skin materials share one stored colour, as do the accessory materials.
    for (const pl::MaterialPtr& m : SkinMats)
        SetColorFrom(prefs, PrefKeys::SkinCol, m);
    for (const pl::MaterialPtr& m : AccMaterial)
        SetColorFrom(prefs, PrefKeys::AccCol, m);

    // Bounds the stored design: with 5 textures a stored 7 becomes 0. An empty list also gives 0,
    // and the size test below then avoids indexing it.
    CurDesign = prefs ? prefs->GetInt(PrefKeys::Design) : 0;
    if (CurDesign < 0 || CurDesign >= static_cast<int>(DesignTextures.size()))
        CurDesign = 0;
    if (DesignMat && !DesignTextures.empty())
        DesignMat->SetMainTexture(DesignTextures[static_cast<size_t>(CurDesign)]);
}

// Reads the bike part choices from the store and makes the model match them and Selected. The
// indices are bounded before the model check, so they are usable even without a model.
void MenuScript::EnableDisable() {
    pl::PrefsStore* prefs = Prefs();
    ActivePartsBody = prefs ? prefs->GetInt(PrefKeys::PartsBody) : 0;
    ActivePartsSteer = prefs ? prefs->GetInt(PrefKeys::PartsSteer) : 0;
    if (ActivePartsBody < 0 || ActivePartsBody >= static_cast<int>(Items.bodyParts.size()))
        ActivePartsBody = 0;
    if (ActivePartsSteer < 0 || ActivePartsSteer >= static_cast<int>(Items.steerParts.size()))
        ActivePartsSteer = 0;
    if (!Model)
        return;
    // The whole list is walked, not just the chosen item, so anything left on by a change that was
    // cancelled is switched off.
    for (int i = 0; i < rider::kClothingGroupCount; ++i) {
        const auto& items = Items.groups[static_cast<size_t>(i)].items;
        for (int j = 0; j < static_cast<int>(items.size()); ++j)
            SetPartActive(items, j, j == Selected[static_cast<size_t>(i)]);
    }
    for (int k = 0; k < static_cast<int>(Items.bodyParts.size()); ++k)
        SetPartActive(Items.bodyParts, k, k == ActivePartsBody);
    for (int k = 0; k < static_cast<int>(Items.steerParts.size()); ++k)
        SetPartActive(Items.steerParts, k, k == ActivePartsSteer);
}

// Writes the rider's choices and the material colours as they are now. The bike part indices are
// not among them; the bike screen stores those on its own "Accept".
void MenuScript::SaveCustomization() {
    pl::PrefsStore* prefs = Prefs();
    if (!prefs)
        return;
    // Only the first kClothingGroupCount entries go into the setup string, the same groups
    // LoadCustomization reads back.
    prefs->SetString(PrefKeys::CustomSetup,
                     menu::SetupString(std::vector<int>(Selected.begin(), Selected.begin() + rider::kClothingGroupCount)));
    prefs->SetInt(PrefKeys::Design, CurDesign);
    WriteColor(prefs, PrefKeys::HatCol, CustomMats[0]);
    WriteColor(prefs, PrefKeys::ShirtCol, CustomMats[1]);
    WriteColor(prefs, PrefKeys::PantsCol, CustomMats[2]);
    WriteColor(prefs, PrefKeys::ShoeCol, CustomMats[3]);
    WriteColor(prefs, PrefKeys::ShirtCol2, CustomMats[4]);
    WriteColor(prefs, PrefKeys::ShoeCol2, CustomMats[5]);
    WriteColor(prefs, PrefKeys::MainCol, MainMat);
    WriteColor(prefs, PrefKeys::SteerCol, SteerMat);
    WriteColor(prefs, PrefKeys::RimsCol, RimsMat);
    WriteColor(prefs, PrefKeys::PegsCol, PegsMat);
    WriteColor(prefs, PrefKeys::CrankCol, CrankMat);
    WriteColor(prefs, PrefKeys::TireCol, TireMat);
    WriteColor(prefs, PrefKeys::HandleCol, HandleMat);
    WriteColor(prefs, PrefKeys::SeatCol, SeatMat);
    // The first material speaks for the whole set, which works because the colours are set on all
    // of them together.
    WriteColor(prefs, PrefKeys::SkinCol, SkinMats[0]);
    WriteColor(prefs, PrefKeys::AccCol, AccMaterial[0]);
}

// Changes only what is seen, including the bump map for groups 1 and 2. The caller has to update
// Selected itself.
void MenuScript::ChangeItem(int i, int from, int to) {
    if (i < 0 || i >= rider::kClothingGroupCount)
        return;
    const auto& items = Items.groups[static_cast<size_t>(i)].items;
    SetPartActive(items, from, false);
    SetPartActive(items, to, true);
    if (i == 2 && CustomMats[2])
        CustomMats[2]->SetTexture("_BumpMap", At(PantsNormal, to));
    if (i == 1 && CustomMats[1])
        CustomMats[1]->SetTexture("_BumpMap", At(ShirtsNormal, to));
}

void MenuScript::ShowCustomRow(pl::Gui& gui, float height, int i) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    const bool was = gui.enabled;
    // A reference, so stepping it changes Selected directly.
    int& sel = Selected[static_cast<size_t>(i)];
    // For an empty group this is -1, and both arrows stay off: 0 > 0 and 0 < -1 are false.
    const int last = static_cast<int>(Items.groups[static_cast<size_t>(i)].items.size()) - 1;
    gui.enabled = was && sel > 0;
    if (gui.Button({0.035f * w, height, 0.1f * h, 0.1f * h}, "<")) {
        Click();
        if (sel > 0) {
            // Needs the old and the new index, so it runs before sel is stepped.
            ChangeItem(i, sel, sel - 1);
            --sel;
        }
    }
    gui.enabled = was && sel < last;
    if (gui.Button({0.34f * w, height, 0.1f * h, 0.1f * h}, ">")) {
        Click();
        if (sel < last) {
            ChangeItem(i, sel, sel + 1);
            ++sel;
        }
    }
    gui.enabled = was;
    if (gui.Button({0.34f * w + 0.11f * h, height, 0.1f * h, 0.1f * h}, colorPicker)) {
        Click();
        Showing = menu::RiderColorScreen(i);
    }
    // Uses sel after the arrows, so the second colour button follows a change made in this same
    // pass.
    if (menu::HasSecondColor(i, sel) && gui.Button({0.34f * w + 0.22f * h, height, 0.1f * h, 0.1f * h}, colorPicker)) {
        Click();
        // Screen 34 paints CustomMats[4], the shirt's second colour; 35 paints CustomMats[5], the
        // shoes'.
        Showing = i == 1 ? 34 : 35;
    }
    gui.Label({0.035f * w + 0.1f * h, height, 0.305f * w - 0.1f * h, 0.1f * h},
              Items.groups[static_cast<size_t>(i)].caption);
}

// Draws the rider screen. Clicks act on the shared materials and the model at once, so the player
// sees them; "Accept" stores that state and "Cancel" reloads the stored one.
void MenuScript::CharacterCustomization(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    const bool was = gui.enabled;
    gui.Box({0.02f * w, 0.16f * h, 0.32f * w + 0.33f * h, 0.79f * h}, "");
    gui.Label({0.02f * w, 0.18f * h, 0.2f * w, 0.1f * h}, "Skin Color");
    for (int k = 0; k < 5; ++k) {
        if (!gui.Button({0.22f * w + static_cast<float>(k) * 0.051f * w, 0.17f * h, 0.05f * w, 0.05f * w},
                        At(SkinTexts, k)))
            continue;
        Click();
        // Textures and colours are separate lists, so a button beyond the end of SkinColors clicks
        // but paints nothing.
        if (k < static_cast<int>(SkinColors.size()))
            for (const pl::MaterialPtr& m : SkinMats)
                if (m)
                    m->SetColor(SkinColors[static_cast<size_t>(k)]);
    }
    float y = 0.28f * h;
    const int lastDesign = static_cast<int>(DesignTextures.size()) - 1;
    for (int j = 0; j < rider::kClothingGroupCount; ++j) {
        ShowCustomRow(gui, y, j);
        y += 0.11f * h;
        // The design row belongs under the shirt, group 1, and pushes later rows down. In parts of
        // the height: hat 0.28, shirt 0.39, design 0.50, pants 0.62.
        if (j != 1)
            continue;
        gui.Label({0.035f * w + 0.1f * h, y, 0.305f * w - 0.1f * h, 0.1f * h}, "Shirt Design");
        gui.enabled = was && CurDesign > 0;
        if (gui.Button({0.035f * w, y, 0.1f * h, 0.1f * h}, "<") && CurDesign > 0) {
            Click();
            --CurDesign;
            if (DesignMat)
                DesignMat->SetMainTexture(At(DesignTextures, CurDesign));
        }
        gui.enabled = was && CurDesign < lastDesign;
        if (gui.Button({0.34f * w, y, 0.1f * h, 0.1f * h}, ">") && CurDesign < lastDesign) {
            Click();
            ++CurDesign;
            if (DesignMat)
                DesignMat->SetMainTexture(At(DesignTextures, CurDesign));
        }
        gui.enabled = was;
        y += 0.12f * h;
    }
    if (gui.Button({0.6f * w, 0.85f * h, 0.15f * w, 0.1f * h}, "Cancel")) {
        Click();
        // The order matters: EnableDisable shows the items named in Selected, which
        // LoadCustomization has to restore first.
        LoadCustomization();
        EnableDisable();
        Showing = kMainScreen;
    }
    if (gui.Button({0.75f * w, 0.85f * h, 0.15f * w, 0.1f * h}, "Accept")) {
        Click();
        SaveCustomization();
        Showing = kMainScreen;
    }
}

// Draws the bike screen or, for 21 to 28 and 30 to 36, a colour screen. The second test is not an
// else, so an icon clicked above brings up its colour screen in the same pass.
void MenuScript::BikeCustomization(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    if (Showing == kBikeScreen) {
        const bool was = gui.enabled;
        gui.Box({0.025f * w, 0.2f * h, 0.8f * h, 0.38f * h}, "");
        // `active` and `parts` are references, so one loop steps ActivePartsBody and
        // ActivePartsSteer themselves.
        struct PartRow {
            float y;
            const char* label;
            int& active;
            const std::vector<std::string>& parts;
        };
        PartRow rows[2] = {{0.3f * h, "Body Part", ActivePartsBody, Items.bodyParts},
                           {0.45f * h, "Steer Part", ActivePartsSteer, Items.steerParts}};
        for (PartRow& r : rows) {
            const int last = static_cast<int>(r.parts.size()) - 1;
            gui.enabled = was && r.active > 0;
            if (gui.Button({0.035f * w, r.y, 0.1f * h, 0.1f * h}, "<") && r.active > 0) {
                Click();
                // The old part goes off before the index moves and the new one on after it, since
                // both calls read r.active. Swapping the order would leave two parts showing.
                SetPartActive(r.parts, r.active, false);
                --r.active;
                SetPartActive(r.parts, r.active, true);
            }
            gui.enabled = was;
            gui.Label({0.025f * w, r.y, 0.8f * h, 0.1f * h}, r.label);
            gui.enabled = was && r.active < last;
            if (gui.Button({0.015f * w + 0.7f * h, r.y, 0.1f * h, 0.1f * h}, ">") && r.active < last) {
                Click();
                SetPartActive(r.parts, r.active, false);
                ++r.active;
                SetPartActive(r.parts, r.active, true);
            }
            gui.enabled = was;
        }
        if (gui.Button({0.55f * w, 0.85f * h, 0.3f * w, 0.1f * h}, "Accept")) {
            Click();
            // Arrow clicks change only the model and the indices; the store gets the parts here.
            if (pl::PrefsStore* prefs = Prefs()) {
                prefs->SetInt(PrefKeys::PartsSteer, ActivePartsSteer);
                prefs->SetInt(PrefKeys::PartsBody, ActivePartsBody);
            }
            Showing = kMainScreen;
            return;
        }
        struct IconButton {
            int icon;
            float x, y;
            int opens;
        };
        // The screen opened is 21 plus the icon's number, so icon 3 opens 24. The list order is
        // only the layout: columns 0.2 of the height apart, two icons in each.
        const IconButton icons[8] = {{0, 0.0f, 0.6f, 21}, {1, 0.0f, 0.733f, 22}, {3, 0.2f, 0.6f, 24},
                                     {4, 0.2f, 0.733f, 25}, {6, 0.4f, 0.6f, 27}, {7, 0.4f, 0.733f, 28},
                                     {2, 0.6f, 0.6f, 23}, {5, 0.6f, 0.733f, 26}};
        for (const IconButton& b : icons)
            if (gui.Button({0.025f * w + b.x * h, b.y * h, 0.2f * h, 0.133f * h}, At(BikePartIcons, b.icon))) {
                Click();
                Showing = b.opens;
            }
    }
    if ((Showing >= 21 && Showing <= 28) || (Showing >= 30 && Showing <= 36))
        ColorScreen(gui);
}

// Gives the materials a colour screen paints, or an empty list when they are not set. The pointers
// are plain ones and the members keep ownership, so use them at once and do not store them.
std::vector<pl::Material*> MenuScript::ColorScreenMaterials(int screen) const {
    const pl::MaterialPtr* one = nullptr;
    switch (screen) {
        case 21: one = &MainMat; break;
        case 22: one = &SteerMat; break;
        case 23: one = &PegsMat; break;
        case 24: one = &RimsMat; break;
        case 25: one = &CrankMat; break;
        case 26: one = &TireMat; break;
        case 27: one = &HandleMat; break;
        case 28: one = &SeatMat; break;
        case 30: case 31: case 32: case 33: case 34: case 35:
            // Screen 30 gives slot 0 and screen 35 slot 5.
            one = &CustomMats[static_cast<size_t>(screen - 30)];
            break;
        // The accessories are painted together, so this screen alone can return several materials;
        // unset ones are left out.
        case 36: {
            std::vector<pl::Material*> out;
            for (const pl::MaterialPtr& m : AccMaterial)
                if (m)
                    out.push_back(m.get());
            return out;
        }
        default: break;
    }
    if (one && *one)
        return {one->get()};
    return {};
}

// Paints the materials of the screen in Showing while the colour panel is held, and goes back to
// the screen it came from on "Accept".
void MenuScript::ColorScreen(pl::Gui& gui) {
    const float w = gui.screenWidth(), h = gui.screenHeight();
    gui.Box({0.04f * w, 0.19f * h, 0.69f * h, 0.76f * h}, "");
    gui.Label({0.05f * w, 0.19f * h, 0.67f * h, 0.1f * h}, "Pick A Color");
    bool read = false;
    pl::Vector2 p;
    // A repeat button stays true while it is held, so the colour follows a finger dragged across
    // the panel.
    if (gui.RepeatButton(ColorPanelRect, "", pl::GuiStyle::none())) {
        const pl::Vector2 at = world().input().mousePosition();
        // Turns input y, counted from the bottom, into Gui y, counted from the top. On a screen
        // 1000 high, 300 becomes 700.
        p = {at.x, h - at.y};
        if (colorPicker) {
            const menu::Texel t = menu::ColorWheelTexel(ColorPanelRect, p, colorPicker->width(), colorPicker->height());
            // Rows of a picture are kept top first; v counts from the bottom.
            const pl::Color c = colorPicker->GetPixel(t.u, colorPicker->height() - 1 - t.v);
            for (pl::Material* m : ColorScreenMaterials(Showing))
                m->SetColor(c);
        }
        read = true;
    }
    // The panel picture goes over the button, which has no style of its own, and the marker is
    // drawn last so the picture does not cover it.
    gui.DrawTexture(ColorPanelRect, colorPicker);
    if (read)
        gui.DrawTexture({p.x - 0.02f * w, p.y - 0.02f * w, 0.04f * w, 0.04f * w}, colorSelecter);
    if (gui.Button({0.7f * w, 0.85f * h, 0.2f * w, 0.1f * h}, "Accept")) {
        Click();
        // A bike colour is stored right here. A rider colour has no key in BikeColorKey and stays
        // in the material until the rider screen's "Accept" saves it or "Cancel" reloads the
        // stored colours.
        if (const PrefKey* key = BikeColorKey(Showing)) {
            const auto mats = ColorScreenMaterials(Showing);
            if (pl::PrefsStore* prefs = Prefs(); prefs && !mats.empty())
                prefs->SetString(*key, ColorToString(mats.front()->color()));
            Showing = kBikeScreen;
        } else {
            Showing = kRiderScreen;
        }
    }
}
