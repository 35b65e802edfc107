#pragma once
// One ramp category of the park editor, a plain record: the ramp templates
// it offers (each also an entry of the editor's Ramps) and one picture per
// ramp, in the same order.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Texture.h"

struct RampCats {
    std::vector<pl::Ref<pl::GameObject>> RampsInCat;
    std::vector<pl::TexturePtr> PicsInCat;
};
