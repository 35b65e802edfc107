/*
 * Works out the editor's drag, pan, zoom and selection answers from plain numbers and names,
 * keeping no state between calls. Drag turns pointer movement into a step, and the caller must
 * hand the returned lastMousePos back in the next time. ApplyPan decides axis by axis whether such
 * a step is taken.
 */
#include "editor/EditorRules.h"

namespace editor {

DragStep Drag(const DragState& s, float w, float h, bool panelOpen) {
    DragStep out;
    out.lastMousePos = s.lastMousePos;
    if (s.pointerHeld) {
        const float left = panelOpen ? h * 0.38f : h * 0.15f;
        const float right = w - h * 0.15f;
        const pl::Vector2 p = s.pointer;
        if (p.x > left && p.x < right) {
            // The row of ramp buttons: pressing them must not drag the park.
            if (p.x > 0.3f * w && p.x < 0.7f * w && p.y > 0.1f * h && p.y < 0.2f * h)
                out.lastMousePos = pl::Vector2{};
            // A zero lastMousePos means there is no earlier point, so the first held frame sets it
            // to p and moves nothing. Going from x 100 to 110 then gives dx = -1.
            if (out.lastMousePos.sqrMagnitude() < 1e-10f)
                out.lastMousePos = p;
            const pl::Vector2 delta = p - out.lastMousePos;
            out.lastMousePos = p;
            // The ground follows the finger: the camera goes the other way.
            out.dx = delta.x / -10.0f;
            out.dz = delta.y / -10.0f;
        } else {
            out.lastMousePos = pl::Vector2{};
        }
    }
    if (s.pointerReleased)
        out.lastMousePos = pl::Vector2{};
    return out;
}

pl::Vector3 ApplyPan(pl::Vector3 c, float dx, float dz, pl::Vector3 p, float limitX, float limitZ) {
    // The limit is tested before the step, so a step may end beyond it; the next one outward is
    // then refused.
    if ((dx > 0.0f && c.x < p.x + limitX) || (dx < 0.0f && c.x > p.x - limitX))
        c.x += dx;
    const float mid = p.z + kPanZOffset;
    if ((dz > 0.0f && c.z < mid + limitZ) || (dz < 0.0f && c.z > mid - limitZ))
        c.z += dz;
    return c;
}

bool ZoomAllowed(int sign, float y) {
    return sign > 0 ? y > kZoomMinHeight : y < kZoomMaxHeight;
}

bool TapMaySelect(float x, float w) {
    return !(x < 0.2f * w || x > 0.8f * w);
}

bool IsUnpickableName(std::string_view name) {
    return name.find("Park") != std::string_view::npos || name.find("Terrain") != std::string_view::npos;
}

pl::Rect SlotButtonRect(int slot, float w, float h) {
    // Five slots to a column: slot 7 is column 1, row 2, at 0.7w and 0.5h.
    const int column = slot / 5, row = slot % 5;
    return {w * (0.4f + 0.3f * static_cast<float>(column)), h * (0.2f + 0.15f * static_cast<float>(row)),
            w * 0.2f, h * 0.1f};
}

}  // namespace editor
