#include "platform/render/RenderScaleController.h"

#include <algorithm>
#include <cmath>

namespace pl::render {

namespace {

// The whole number of steps below the top that `scale` needs, rounding up so
// the level found is never above `scale` (with a little slack for float error).
int StepsBelowTop(float scale, const RenderScaleLimits& l) {
    return std::max(0, static_cast<int>(std::ceil((l.maxScale - scale) / l.step - 1e-3f)));
}

float Level(int steps, const RenderScaleLimits& l) {
    return std::max(l.minScale, l.maxScale - static_cast<float>(steps) * l.step);
}

}  // namespace

float NextRenderScale(float scale, double medianSeconds, const RenderScaleLimits& l) {
    scale = std::clamp(scale, l.minScale, l.maxScale);
    if (!(medianSeconds > 0.0) || !(l.step > 0.0f)) return scale;
    const int steps = StepsBelowTop(scale, l);
    const double budget = l.budgetSeconds;
    if (medianSeconds > budget * l.overBudget && scale > l.minScale) {
        // Pixels cost the square of the scale: the size the budget holds, as a level at or under it.
        const float fits = scale * static_cast<float>(std::sqrt(budget / medianSeconds));
        return Level(std::max(steps + 1, StepsBelowTop(fits, l)), l);
    }
    if (steps > 0) {
        const float up = Level(steps - 1, l);
        const double predicted = medianSeconds * (up / scale) * (up / scale);
        if (predicted < budget * l.roomToRise) return up;
    }
    return scale;
}

float RenderScaleController::Frame(double seconds) {
    if (!(seconds >= 0.0) || seconds > 0.5) return m_scale;
    m_window[m_count++] = seconds;
    if (m_count < kWindowFrames) return m_scale;
    m_count = 0;
    std::nth_element(m_window, m_window + kWindowFrames / 2, m_window + kWindowFrames);
    m_scale = Judge(m_window[kWindowFrames / 2]);
    return m_scale;
}

float RenderScaleController::Judge(double median) {
    const float next = NextRenderScale(m_scale, median, m_limits);
    if (!m_limits.paced) return next;
    if (m_probedFrom > 0.0f) {
        // The window after a try: a fall back means the try failed.
        const bool failed = next < m_scale;
        m_probeWait = failed ? std::min(m_probeWait * 2, 64 * m_limits.probeAfterWindows) : m_limits.probeAfterWindows;
        m_probedFrom = 0.0f;
        m_windowsAtPace = 0;
        return next;
    }
    const bool atPace = median <= m_limits.budgetSeconds * m_limits.overBudget;
    if (next != m_scale || !atPace || m_scale >= m_limits.maxScale) {
        m_windowsAtPace = 0;
        return next;
    }
    if (m_probeWait == 0) m_probeWait = m_limits.probeAfterWindows;
    if (++m_windowsAtPace < m_probeWait) return m_scale;
    m_probedFrom = m_scale;
    m_windowsAtPace = 0;
    return std::min(m_limits.maxScale, m_scale + m_limits.step);
}

void RenderScaleController::Reset(float scale) {
    m_scale = std::clamp(scale, m_limits.minScale, m_limits.maxScale);
    m_count = 0;
    m_windowsAtPace = 0;
    m_probedFrom = 0.0f;
}

}  // namespace pl::render
