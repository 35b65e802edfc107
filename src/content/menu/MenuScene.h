#pragma once
// Scene 0, the main menu: the stage (data/menu/stage.json, a lit corner of
// a park), its camera "Main Camera" tagged "MainCamera" with the menu's
// controller MenuScript, a disabled chase camera (SmoothFollow, for the
// camera options preview) and the click sound, and the display model of
// the rider on his bike ("MenuRider", built from the same rider model and
// materials as the run's rider). MenuScript's designer fields are filled
// here: pictures, texts, tips, the item catalogue, the run manager
// template, the links. The park editor's controller takes the
// CustomMapController slot on the same object once it exists.
//
// Map pictures: data/menu/maps/map<N>.png for map scene N, rendered from
// the map itself (MapPictures.h); a map without one shows a painted park.
#include <filesystem>

#include "platform/Math.h"
#include "platform/World.h"

namespace parkline {

inline constexpr const char* kMenuCameraName = "Main Camera";
inline constexpr const char* kMenuModelName = "MenuRider";
// The display model stands right of the screen's middle, side-on to the
// camera, where dragging turns it.
inline constexpr pl::Vector3 kMenuModelPosition{1.75f, 0.0f, 0.2f};
inline constexpr float kMenuModelYaw = 240.0f;

void BuildMenuScene(pl::World& world);

std::filesystem::path MapPictureFile(int scene);

}  // namespace parkline
