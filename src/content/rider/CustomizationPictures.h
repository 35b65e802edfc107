#pragma once
// The pictures of the rider and bike customization screens, painted once
// per run of the program: the colour wheel (its pixels are the colours the
// player picks: hue around the centre, white in the middle, the pure hue
// half way out and darker shades towards the rim, greys from white at the
// top to black at the bottom in the corners), the marker drawn under the
// finger, the five skin colours and their buttons, the eight bike part
// icons, the shirt designs and the surface detail of every shirt and pants
// item.
#include <array>
#include <vector>

#include "platform/Texture.h"

namespace parkline {

struct CustomizationPictures {
    pl::TexturePtr colorWheel;
    pl::TexturePtr marker;
    std::array<pl::Color, 5> skinColors;
    std::array<pl::TexturePtr, 5> skinButtons;
    // frame, steer, pegs, rims, crank, tire, handle, seat
    std::array<pl::TexturePtr, 8> partIcons;
    std::vector<pl::TexturePtr> designs;
    std::vector<pl::TexturePtr> shirtNormals;  // one per shirt item
    std::vector<pl::TexturePtr> pantsNormals;  // one per pants item
};

const CustomizationPictures& SharedCustomizationPictures();

// The colour wheel's colour at picture coordinates (x, y from the top-left
// corner, in pixels of a `size` square): what the painted picture holds.
pl::Color ColorWheelAt(float x, float y, int size);

}  // namespace parkline
