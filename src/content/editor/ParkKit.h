#pragma once
// The park editor's content, made once per world and kept across scene
// loads (the copy of the editor carried into the custom park scene points
// at the same templates): three outdoor and three indoor park bases, the
// surroundings (terrain template, sky, light colour), every ramp template of
// the kit in seven categories with a picture each, the start marker
// "StartPosPfb" and the editor's icons and skin.
//
// Every template lies as the editor expects its objects to lie: the root is
// turned by (270, 0, 0) when placed, so its model child carries the inverse
// turn and stands upright on the ground; a ramp's root sits at the middle of
// its footprint, so a 45 degree turn spins it in place.
#include <string>
#include <vector>

#include "editor/RampCats.h"
#include "platform/GameObject.h"
#include "platform/GuiSkin.h"
#include "platform/Material.h"
#include "platform/Texture.h"
#include "platform/World.h"

class CreateCostumMapScript;

namespace parkline {

inline constexpr int kParkBaseCount = 3;

struct ParkSurroundings {
    std::string name;
    pl::Ref<pl::GameObject> terrain;
    pl::MaterialPtr sky;
    pl::Color light;
    pl::TexturePtr picture;
};

struct ParkRampCategory {
    std::string name;
    RampCats ramps;
    pl::TexturePtr picture;
};

struct ParkKit {
    std::vector<pl::Ref<pl::GameObject>> parks;        // outdoor, small to large
    std::vector<pl::Ref<pl::GameObject>> parksIndoor;  // the same sizes under a hall
    std::vector<int> limitsX, limitsZ;                 // pan limits per base index
    // The editing viewpoint: above the near edge of the bases, looking down
    // the park. The pan limits are centred 40 m ahead of it in z.
    pl::Vector3 viewpoint, viewpointEuler;
    std::vector<pl::TexturePtr> parkSizePictures;
    std::vector<ParkSurroundings> surroundings;
    std::vector<pl::Ref<pl::GameObject>> ramps;  // kind = index
    std::vector<ParkRampCategory> categories;
    pl::Ref<pl::GameObject> startMarker;  // "StartPosPfb"
    pl::MaterialPtr menuSky;
};

// The world's kit, built on first use.
const ParkKit& ParkKitOf(pl::World& world);

// Fills every designer-set field of an editor on a camera in the active
// scene: the kit, the pictures, the skin, and a viewpoint object
// "ParkViewpoint" made in this scene.
void FillParkEditor(pl::World& world, CreateCostumMapScript& editor);

}  // namespace parkline
