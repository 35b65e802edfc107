#pragma once
// The main menu's pictures, painted once per run of the program and shared
// by every menu scene: the six right-column buttons, the locked and "coming
// soon" covers of the map panel, a painted map for a map whose picture has
// not been rendered yet, the bars (grey also dims the screen under
// overlays), the five stars of the rating prompt, and the menu's skin.
// Painted large enough to stay sharp on a 2560 x 1440 screen.
#include <array>

#include "platform/GuiSkin.h"
#include "platform/Texture.h"

namespace parkline {

struct MenuPictures {
    std::array<pl::TexturePtr, 7> rightMenu;  // 1..6 used: rider, bike, skills, challenges, help, settings
    pl::TexturePtr mapLocked;
    pl::TexturePtr mapComingSoon;
    pl::TexturePtr mapPlaceholder;
    pl::TexturePtr grey, yellow, blue, black;
    pl::TexturePtr fiveStars;
};

const MenuPictures& SharedMenuPictures();

// The map panel draws its picture into a square whose upper two thirds
// show: a 3:2 picture (a rendered map, a cover) placed there, the rest clear.
pl::TexturePtr MapPanelPicture(const pl::Texture& wide);

// A fresh copy of the menu's skin (screens change its font sizes).
pl::GuiSkinPtr MakeMenuSkin();

}  // namespace parkline
