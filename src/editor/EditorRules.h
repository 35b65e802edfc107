#pragma once
// The park editor's pure rules: panning by drag, the pan limits, the zoom
// heights, which taps may select, and where the park list puts its slots.
// Pointer positions are pixels from the bottom-left; rectangles pixels from
// the top-left; w and h the screen size.
#include <string_view>

#include "platform/Math.h"

namespace editor {

inline constexpr float kMetresPerPixel = 0.1f;
inline constexpr float kZoomSpeed = 30.0f;  // metres per second along the view
inline constexpr float kZoomMinHeight = 6.0f;
inline constexpr float kZoomMaxHeight = 70.0f;
inline constexpr float kPanZOffset = 40.0f;  // the limits are centred this far ahead of the viewpoint
inline constexpr float kNewRampDistance = 70.0f;
inline constexpr float kNewRampHeight = 0.1f;
inline constexpr float kPickRayLength = 200.0f;

struct DragState {
    bool pointerHeld = false;
    bool pointerReleased = false;
    pl::Vector2 pointer;       // bottom-left pixels
    pl::Vector2 lastMousePos;  // (0, 0): no drag under way
};
struct DragStep {
    float dx = 0.0f, dz = 0.0f;
    pl::Vector2 lastMousePos;
};
// One frame of the drag: the camera move it asks for and the new last position.
// `panelOpen` moves the left bound past the side panel.
DragStep Drag(const DragState& s, float w, float h, bool panelOpen);

// The camera's position after a move of (dx, dz), each axis tested against
// its limit before the step: x within viewpoint.x +- limitX, z within
// viewpoint.z + 40 +- limitZ.
pl::Vector3 ApplyPan(pl::Vector3 camera, float dx, float dz, pl::Vector3 viewpoint, float limitX,
                     float limitZ);

// Zooming in (sign +1) while above 6 m, out (-1) while below 70 m.
bool ZoomAllowed(int sign, float cameraHeight);

// Taps in the middle of the screen may select (x from 0.2w to 0.8w).
bool TapMaySelect(float pointerX, float w);
// The base and the terrain are never picked.
bool IsUnpickableName(std::string_view name);

// The park list's button for slot i (0..9): two columns of five.
pl::Rect SlotButtonRect(int slot, float w, float h);

}  // namespace editor
