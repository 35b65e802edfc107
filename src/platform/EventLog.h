#pragma once
// What happened in the game and when: trick lines handed over, falls,
// challenges, labels shown, sounds played, scene loads. Tests, replays and
// bug reports read it from the state dump.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pl {

struct GameEvent {
    int frame = 0;
    float time = 0.0f;  // game time of the scene
    std::string type;
    nlohmann::json data;  // an object with the event's own fields
};

class EventLog {
public:
    void Add(std::string type, nlohmann::json data = nlohmann::json::object());
    const std::vector<GameEvent>& all() const { return m_events; }
    size_t size() const { return m_events.size(); }
    std::vector<const GameEvent*> OfType(std::string_view type) const;
    void Clear() { m_events.clear(); }

    // The world stamps events with the current frame and time.
    void SetClock(int frame, float time) {
        m_frame = frame;
        m_time = time;
    }
    static nlohmann::json ToJson(const GameEvent& e);

private:
    std::vector<GameEvent> m_events;
    int m_frame = 0;
    float m_time = 0.0f;
};

}  // namespace pl
