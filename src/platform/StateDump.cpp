/*
 * Turns the running world into one JSON value: frame, time, scene, objects, input and events. For
 * each scene object the dump hands a JsonFieldWriter to its behaviours' Reflect, and the Field
 * overloads store what they are given under the field's name. Floats in fields, transforms and
 * input go through Number, which keeps non-finite values out of the file. References are written
 * as names, so the dump doesn't follow them into other objects.
 */
#include "platform/StateDump.h"

#include <cmath>
#include <map>

namespace pl {

namespace {
// JSON has no NaN or infinity; a broken value shows as null rather than breaking the file.
nlohmann::json Number(float v) {
    if (!std::isfinite(v)) return nullptr;
    return v;
}
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Canceled: return "canceled";
    }
    // Reached only by a value outside the cases above.
    return "";
}

// What the game saw of the input this frame, so a script's effect can be checked.
nlohmann::json DumpInput(const Input& input) {
    nlohmann::json keys = nlohmann::json::array();
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        auto code = static_cast<KeyCode>(k);
        if (input.GetKey(code)) keys.push_back(std::string(KeyName(code)));
    }
    nlohmann::json touches = nlohmann::json::array();
    for (const Touch& t : input.touches())
        touches.push_back({{"id", t.fingerId},
                           {"phase", PhaseName(t.phase)},
                           {"position", {Number(t.position.x), Number(t.position.y)}}});
    Vector2 p = input.mousePosition();
    Vector3 a = input.acceleration();
    // In the JSON library a braced list whose items are all pairs led by a string becomes an
    // object, and other lists become arrays. So pointer is an object, while tilt is a plain [x, y,
    // z].
    return {{"keys", keys},
            {"Horizontal", Number(input.GetAxis("Horizontal"))},
            {"Vertical", Number(input.GetAxis("Vertical"))},
            {"touches", touches},
            {"pointer", {{"down", input.GetMouseButton(0)}, {"position", {Number(p.x), Number(p.y)}}}},
            {"tilt", {Number(a.x), Number(a.y), Number(a.z)}}};
}

}  // namespace

// The overloads only read through v, so writing a field leaves it unchanged.
void JsonFieldWriter::Field(const char* name, float& v) { m_out[name] = Number(v); }
void JsonFieldWriter::Field(const char* name, Vector2& v) { m_out[name] = {Number(v.x), Number(v.y)}; }
void JsonFieldWriter::Field(const char* name, Vector3& v) { m_out[name] = ToJson(v); }
void JsonFieldWriter::Field(const char* name, Quaternion& v) {
    m_out[name] = {Number(v.x), Number(v.y), Number(v.z), Number(v.w)};
}
void JsonFieldWriter::Field(const char* name, Color& v) {
    m_out[name] = {Number(v.r), Number(v.g), Number(v.b), Number(v.a)};
}
void JsonFieldWriter::Field(const char* name, RefBase& v) { m_out[name] = RefName(v); }
void JsonFieldWriter::Field(const char* name, std::vector<bool>& v) {
    // Starting from an explicit array makes an empty list come out as [], where a default json
    // value would be null.
    auto arr = nlohmann::json::array();
    for (bool b : v) arr.push_back(b);
    m_out[name] = arr;
}
void JsonFieldWriter::Field(const char* name, std::vector<float>& v) {
    auto arr = nlohmann::json::array();
    for (float f : v) arr.push_back(Number(f));
    m_out[name] = arr;
}
void JsonFieldWriter::Field(const char* name, std::vector<Vector2>& v) {
    auto arr = nlohmann::json::array();
    for (Vector2 e : v) arr.push_back({Number(e.x), Number(e.y)});
    m_out[name] = arr;
}
void JsonFieldWriter::Field(const char* name, std::vector<Vector3>& v) {
    auto arr = nlohmann::json::array();
    for (Vector3 e : v) arr.push_back(ToJson(e));
    m_out[name] = arr;
}
void JsonFieldWriter::Field(const char* name, std::vector<RefBase*>& v) {
    auto arr = nlohmann::json::array();
    // A null pointer still takes a place, so positions in the output match those in the vector.
    for (RefBase* r : v) arr.push_back(r ? RefName(*r) : nlohmann::json(nullptr));
    m_out[name] = arr;
}

nlohmann::json JsonFieldWriter::ToJson(Vector3 v) { return {Number(v.x), Number(v.y), Number(v.z)}; }

// A component is written as the name of its game object, so a reference to either looks the same
// in the dump. An empty reference, or one to another kind of object, gives null.
nlohmann::json JsonFieldWriter::RefName(const RefBase& r) {
    Object* o = r.object();
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g->name;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().name;
    return nullptr;
}

nlohmann::json DumpWorld(World& world, const DumpOptions& options) {
    nlohmann::json dump;
    dump["frame"] = world.time().frameCount();
    dump["time"] = world.time().time();
    dump["scene"] = world.activeScene();

    nlohmann::json objects = nlohmann::json::object();
    std::map<std::string, int> seen;
    for (GameObject* o : world.SceneObjects()) {
        nlohmann::json entry;
        for (const auto& c : o->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            // Components that aren't behaviours, those about to be destroyed and those that opt
            // out of the dump add nothing.
            if (!b || b->pendingDestroy() || !b->RegistersForDump()) continue;
            nlohmann::json fields = nlohmann::json::object();
            JsonFieldWriter writer(fields);
            b->Reflect(writer);
            entry[b->TypeName()] = std::move(fields);
        }
        // The entry stays null until a behaviour is stored in it. This test must come before the
        // position is added, and an object skipped here uses up no number in seen.
        if (entry.is_null()) continue;
        entry["position"] = JsonFieldWriter::ToJson(o->transform().position());
        entry["eulerAngles"] = JsonFieldWriter::ToJson(o->transform().eulerAngles());
        entry["active"] = o->activeInHierarchy();
        // Repeated names get a suffix so that they don't overwrite each other: three objects named
        // Coin become Coin, Coin#2 and Coin#3, in the order SceneObjects gives them.
        int n = ++seen[o->name];
        objects[n == 1 ? o->name : o->name + "#" + std::to_string(n)] = std::move(entry);
    }
    dump["objects"] = std::move(objects);
    dump["input"] = DumpInput(world.input());

    nlohmann::json events = nlohmann::json::array();
    const auto& all = world.events().all();
    // Starts at an index into the whole log: with 5 events and firstEvent 3, events 3 and 4 are
    // written. A start at or past the end leaves an empty array.
    for (size_t i = options.firstEvent; i < all.size(); ++i) events.push_back(EventLog::ToJson(all[i]));
    dump["events"] = std::move(events);
    return dump;
}

}  // namespace pl
