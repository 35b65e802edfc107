#pragma once
// The rider's and the bike's materials: one shared material per colourable
// part. The customization screens recolour these very objects and the rider
// in every map is built from them, so a colour chosen in the menu shows on
// the rider without being copied anywhere. The set lives as long as the
// process (SharedRiderMaterials); templates and copies only hold pointers.
//
// Which material dresses what:
//   clothing[0] hat            clothing[3] shoes
//   clothing[1] shirt          clothing[4] shirt second colour (shirt items 4 and up)
//   clothing[2] pants          clothing[5] shoes second colour (shoe items 2 and up)
//   skin[0] head and face      skin[1] neck, arms, hands, legs
//   accessory[0..2]            the three accessories, one each
//   design                     the print on the shirts' chests
//   bike: frame ("MainCol"), steer (bars, stem and fork: "SteerCol"), pegs,
//   rims, crank (cranks, sprocket, pedals), tire, handle (grips), seat.
// The rest (hair, eyes, chrome, rubber soles, lenses) is not customized.
#include <array>

#include "platform/Material.h"

namespace parkline {

struct RiderMaterials {
    std::array<pl::MaterialPtr, 6> clothing;
    std::array<pl::MaterialPtr, 2> skin;
    std::array<pl::MaterialPtr, 3> accessory;
    pl::MaterialPtr design;

    pl::MaterialPtr frame, steer, pegs, rims, crank, tire, handle, seat;

    pl::MaterialPtr hair, eyeWhite, eyeDark, chrome, darkRubber, sole, lens, strap;

    // The colours a new profile starts with.
    static RiderMaterials MakeDefault();
};

// The process-wide set (made on first use).
const RiderMaterials& SharedRiderMaterials();

}  // namespace parkline
