#pragma once
// The automatic render scale: the share of the window's width and height the
// scene is drawn at, chosen so frames hold a budget.
//
// It judges the median frame of a short window of frames, so one slow frame
// (a fall, a first picture) moves nothing. A fill-bound frame costs about
// the square of the scale, so a frame over budget goes straight to the scale
// that model says fits, not one step at a time past several slow sizes; and
// it goes up only where the model says the larger size still fits with room.
// Because the fixed costs of a frame do not shrink with the scale, the model
// overstates what a larger size costs, so a rise is never followed by a fall
// back and the scale settles instead of pumping.
namespace pl::render {

struct RenderScaleLimits {
    float minScale = 0.5f;
    float maxScale = 1.0f;
    float step = 0.1f;            // scales are whole steps down from maxScale
    double budgetSeconds = 1.0 / 60.0;
    double overBudget = 1.2;      // a median frame over budget × this goes down
    double roomToRise = 0.85;     // a rise must be predicted to cost under budget × this
    // Frames paced by the display (vsync) never take less than the budget, so
    // a frame at it may hide room to spare: after this many windows at the
    // display's pace the next size up is tried, and each try that has to come
    // back waits twice as long before the next.
    bool paced = false;
    int probeAfterWindows = 50;
};

// The scale for the next frames after a window of frames at `scale` whose
// median took `medianSeconds`.
// (The paced display's tries are the controller's; this rule alone never tries.)
float NextRenderScale(float scale, double medianSeconds, const RenderScaleLimits& limits);

class RenderScaleController {
public:
    static constexpr int kWindowFrames = 10;

    explicit RenderScaleController(RenderScaleLimits limits = {}) : m_limits(limits) {}

    // One frame's duration, from its start to the next one's; returns the
    // scale to draw at from now on. Gaps over half a second (loading, a
    // dragged window) say nothing about drawing and are left out.
    float Frame(double seconds);
    float scale() const { return m_scale; }
    // Starts over at this scale, with no frames judged yet.
    void Reset(float scale);
    void SetPaced(bool paced) { m_limits.paced = paced; }

private:
    float Judge(double medianSeconds);

    RenderScaleLimits m_limits;
    float m_scale = 1.0f;
    double m_window[kWindowFrames] = {};
    int m_count = 0;
    // The paced display's tries upward.
    int m_windowsAtPace = 0;
    int m_probeWait = 0;       // windows to wait before the next try; 0 until the first
    float m_probedFrom = 0.0f; // the scale the last try left, while it is judged
};

}  // namespace pl::render
