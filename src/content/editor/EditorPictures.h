#pragma once
// The park editor's painted pictures: the six tool icons, the view and
// carried-ramp buttons, the red ring of a blocked place, and the tiles of
// the surroundings and park base panels.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace parkline {

enum class EditorIcon {
    Ramps,
    Select,
    IndoorOutdoor,
    Surroundings,
    ParkBase,
    RampTextures,  // the tool column, in order
    ZoomIn,
    ZoomOut,
    Save,
    Exit,
    Back,
    Accept,
    Rotate,
    Delete,
    RedRing,
};

pl::TexturePtr PaintEditorIcon(EditorIcon icon);

// A landscape tile: sky from `skyTop` to `horizon`, hills in `ground`, a sun in `light`.
pl::TexturePtr PaintSurroundingsPicture(const std::string& name, pl::Color skyTop, pl::Color horizon,
                                        pl::Color ground, pl::Color light);
// A park base tile: a floor square whose side grows with `size` (0..2 of 3).
pl::TexturePtr PaintParkSizePicture(int size, int of);

}  // namespace parkline
