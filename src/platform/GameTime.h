#pragma once
// The frame's clocks. Game time is scaled by the time scale, so it stands
// still while the game is paused (time scale 0).
namespace pl {

class GameTime {
public:
    static constexpr float kFixedDeltaTime = 0.02f;  // one physics step
    static constexpr float kMaximumDeltaTime = 0.1f;  // longer frames are cut to this

    float deltaTime() const { return m_deltaTime; }                  // scaled frame time
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }  // real frame time, clamped
    float timeScale() const { return m_timeScale; }
    void SetTimeScale(float s) { m_timeScale = s < 0.0f ? 0.0f : s; }
    // Scaled seconds since the active scene started.
    float time() const { return static_cast<float>(m_sceneTime); }
    // Scaled seconds since the game started; never goes back (timed sequences use it).
    double monotonicTime() const { return m_totalTime; }
    double realtimeSinceStartup() const { return m_realTime; }
    int frameCount() const { return m_frameCount; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }

    // Called by the engine at the start of each frame.
    void BeginFrame(float realDt) {
        if (realDt < 0.0f) realDt = 0.0f;
        m_unscaledDeltaTime = realDt > kMaximumDeltaTime ? kMaximumDeltaTime : realDt;
        m_deltaTime = m_unscaledDeltaTime * m_timeScale;
        m_sceneTime += m_deltaTime;
        m_totalTime += m_deltaTime;
        m_realTime += realDt;
    }
    void EndFrame() { ++m_frameCount; }
    void ResetSceneTime() { m_sceneTime = 0.0; }
    // Puts a fresh clock where another world's was, so a run played again in
    // a new world counts frames and game time as the original did.
    void Restore(int frameCount, double totalTime) {
        m_frameCount = frameCount;
        m_totalTime = totalTime;
    }

private:
    float m_deltaTime = 0.0f;
    float m_unscaledDeltaTime = 0.0f;
    float m_timeScale = 1.0f;
    double m_sceneTime = 0.0;
    double m_totalTime = 0.0;
    double m_realTime = 0.0;
    int m_frameCount = 0;
};

}  // namespace pl
