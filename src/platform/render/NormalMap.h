#pragma once
// Normal maps made from height pictures, for procedural surface detail.
#include "platform/Texture.h"

namespace pl::render {

// Reads heights from the red channel (0 low, 1 high) and returns a
// tangent-space normal map in the renderer's convention: red along +u
// (columns to the right), green along +v (rows downwards), blue out of the
// surface.
// `strength` is how many height units one texel step of full red difference
// means; the picture wraps at its edges when `height.repeat` is set.
Texture NormalMapFromHeight(const Texture& height, float strength = 2.0f);

}  // namespace pl::render
