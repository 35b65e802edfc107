#pragma once
// The run's own look: the GUI skin of every run screen and the pictures the
// run manager draws (the pause button, the XP bar, the level-up badge, the
// results screen's exit button). Painted once per program and shared.
#include "platform/GuiSkin.h"
#include "platform/Texture.h"

namespace parkline {

struct RunPictures {
    pl::TexturePtr pauseButton;  // PauseText
    pl::TexturePtr xpBarBack;    // greytext
    pl::TexturePtr xpBarFill;    // yeltext
    pl::TexturePtr xpBarFrame;   // blacktext
    pl::TexturePtr levelUp;      // LevelUpIcon
    pl::TexturePtr exitButton;   // ExitIcon
};

RunPictures PaintRunPictures();
const RunPictures& SharedRunPictures();

// A fresh skin for one run manager: the house look with centred labels, so
// every screen's titles and messages sit in the middle of their places.
pl::GuiSkinPtr MakeRunSkin();

}  // namespace parkline
