#pragma once
// The game's state as JSON, for tests, replays and bug reports.
//
//   { "frame": 10, "time": 0.1667, "scene": 0,
//     "objects": { "<object name>": { "position": [x, y, z], "eulerAngles": [x, y, z],
//                                     "<BehaviourType>": { "<Field>": value, ... } } },
//     "input": { "keys": [...held], "Horizontal": h, "Vertical": v, "touches": [...],
//                "pointer": { "down": b, "position": [x, y] }, "tilt": [x, y, z] },
//     "events": [ { "frame": 3, "time": 0.05, "type": "sceneLoaded", "scene": 0 }, ... ] }
//
// Only behaviours that register for dumping appear, with the fields they list
// in Reflect(): vectors as arrays, object references as the object's name or
// null. Two objects of the same name are told apart as "Name", "Name#2", ...
#include <nlohmann/json.hpp>

#include "platform/FieldVisitor.h"
#include "platform/World.h"

namespace pl {

// Writes a behaviour's fields into a JSON object.
class JsonFieldWriter : public FieldVisitor {
public:
    explicit JsonFieldWriter(nlohmann::json& out) : m_out(out) {}
    using FieldVisitor::Field;
    void Field(const char* name, bool& v) override { m_out[name] = v; }
    void Field(const char* name, int& v) override { m_out[name] = v; }
    void Field(const char* name, float& v) override;
    void Field(const char* name, std::string& v) override { m_out[name] = v; }
    void Field(const char* name, Vector2& v) override;
    void Field(const char* name, Vector3& v) override;
    void Field(const char* name, Quaternion& v) override;
    void Field(const char* name, Color& v) override;
    void Field(const char* name, RefBase& v) override;
    void Field(const char* name, std::vector<bool>& v) override;
    void Field(const char* name, std::vector<int>& v) override { m_out[name] = v; }
    void Field(const char* name, std::vector<float>& v) override;
    void Field(const char* name, std::vector<std::string>& v) override { m_out[name] = v; }
    void Field(const char* name, std::vector<Vector2>& v) override;
    void Field(const char* name, std::vector<Vector3>& v) override;
    void Field(const char* name, std::vector<RefBase*>& v) override;

    static nlohmann::json ToJson(Vector3 v);
    static nlohmann::json RefName(const RefBase& r);

private:
    nlohmann::json& m_out;
};

struct DumpOptions {
    // Events from this index of the event log on (0: all of them).
    size_t firstEvent = 0;
};

nlohmann::json DumpWorld(World& world, const DumpOptions& options = {});

}  // namespace pl
