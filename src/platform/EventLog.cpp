/*
 * Stamps each added event with the clock last set and flattens one to JSON on request.
 */
#include "platform/EventLog.h"

namespace pl {

void EventLog::Add(std::string type, nlohmann::json data) {
    if (!data.is_object()) data = nlohmann::json{{"value", std::move(data)}};
    m_events.push_back(GameEvent{m_frame, m_time, std::move(type), std::move(data)});
}

// The pointers may dangle after the next Add or Clear.
std::vector<const GameEvent*> EventLog::OfType(std::string_view type) const {
    std::vector<const GameEvent*> out;
    for (const auto& e : m_events)
        if (e.type == type) out.push_back(&e);
    return out;
}

nlohmann::json EventLog::ToJson(const GameEvent& e) {
    nlohmann::json j = {{"frame", e.frame}, {"time", e.time}, {"type", e.type}};
    for (auto it = e.data.begin(); it != e.data.end(); ++it) {
        // The stamp wins: a data field named frame, time or type is dropped.
        if (!j.contains(it.key())) j[it.key()] = it.value();
    }
    return j;
}

}  // namespace pl
