#pragma once
// A ramp's picture for the editor's tiles, drawn from the very meshes the
// piece is built from (so a picture never disagrees with its piece): seen
// from the front, a little from the left and above, flat shaded with a sun
// from behind the viewer, on a clear background. Made once per piece name
// and kept for the process.
#include <string>
#include <vector>

#include "content/rampkit/PieceGeometry.h"
#include "platform/Texture.h"

namespace parkline {

inline constexpr int kRampPictureSize = 128;

// The colour each of the piece's meshes is painted with (times its vertex colours).
struct RampPictureColors {
    pl::Color surface{0.80f, 0.66f, 0.46f, 1.0f};
    pl::Color frame{0.36f, 0.50f, 0.72f, 1.0f};
    pl::Color metal{0.80f, 0.83f, 0.87f, 1.0f};
};

// Renders without the cache.
pl::TexturePtr RenderRampPicture(const rampkit::PieceGeometry& piece, const RampPictureColors& colors,
                                 int size = kRampPictureSize);
// The cached picture of `key` (the piece's name), rendered on first use.
pl::TexturePtr RampPicture(const std::string& key, const rampkit::PieceGeometry& piece,
                           const RampPictureColors& colors);

// The mean colour of a picture (to paint a piece in its texture's colour).
pl::Color MeanColor(const pl::Texture& texture);

}  // namespace parkline
