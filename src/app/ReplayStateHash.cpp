/*
 * Reduces the state a replay is checked by to one 64-bit number. StateHash finds the rider and the
 * run manager by name, reads speed and points through a field visitor, and feeds the values to a
 * running hash. Changing the order, the width or the choice of values changes the result, so
 * replays recorded before would no longer match.
 */
#include "app/ReplayStateHash.h"

#include <cstring>
#include <optional>

#include "platform/FieldVisitor.h"
#include "platform/Rigidbody.h"

namespace parkline {

namespace {

// FNV-1a over the bytes in the order they are fed.
class Fnv {
public:
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            m_value ^= p[i];
            // The product wraps modulo 2^64, which is well defined for unsigned integers.
            m_value *= 0x100000001b3ull;
        }
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) {
        // Hashing the bits is stricter than comparing values: 0.0 and -0.0 are equal as floats but
        // hash differently.
        uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Double(double v) {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
    void Vec(pl::Vector3 v) {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    uint64_t value() const { return m_value; }

private:
    uint64_t m_value = 0xcbf29ce484222325ull;
};

class NumberReader : public pl::FieldVisitorBase {
public:
    explicit NumberReader(std::string_view name) : m_name(name) {}
    using pl::FieldVisitorBase::Field;
    void Field(const char* name, int& v) override {
        if (m_name == name) m_value = v;
    }
    void Field(const char* name, float& v) override {
        if (m_name == name) m_value = v;
    }
    std::optional<double> value() const { return m_value; }

private:
    std::string_view m_name;
    std::optional<double> m_value;
};

}  // namespace

// Objects about to be destroyed are skipped, so a replacement of the same name is found instead.
pl::GameObject* FindSceneObject(const pl::World& world, std::string_view name) {
    for (pl::GameObject* o : world.SceneObjects())
        if (o->name == name && !o->pendingDestroy()) return o;
    return nullptr;
}

// The first live component of that type decides, even if it lacks the field. `out` is written only
// on success, so a caller's default survives a false.
bool ReadNumberField(pl::GameObject& object, std::string_view typeName, std::string_view field, double& out) {
    for (const auto& c : object.components()) {
        if (c->pendingDestroy() || typeName != c->TypeName()) continue;
        NumberReader reader(field);
        c->Reflect(reader);
        if (!reader.value()) return false;
        out = *reader.value();
        return true;
    }
    return false;
}

uint64_t StateHash(pl::World& world) {
    Fnv h;
    h.Int(world.time().frameCount());
    h.Int(world.activeScene());
    if (pl::GameObject* rider = FindSceneObject(world, kRiderObjectName)) {
        // The 1 or 0 fed before optional parts marks whether they are there.
        h.Int(1);
        const pl::Transform& t = rider->transform();
        h.Vec(t.position());
        const pl::Quaternion q = t.rotation();
        h.Float(q.x);
        h.Float(q.y);
        h.Float(q.z);
        h.Float(q.w);
        h.Vec(t.localScale());
        if (pl::Rigidbody* body = rider->GetComponent<pl::Rigidbody>()) {
            h.Int(1);
            h.Vec(body->velocity());
            h.Vec(body->angularVelocity());
        } else {
            h.Int(0);
        }
        double speed = 0.0;
        // The flag tells a missing speed from a speed of 0, since 0.0 is fed in both cases.
        h.Int(ReadNumberField(*rider, "PlayerScript", "Speed", speed) ? 1 : 0);
        h.Double(speed);
    } else {
        h.Int(0);
    }
    // Stays 0 without a run manager, so a value is fed either way.
    double points = 0.0;
    if (pl::GameObject* run = FindSceneObject(world, kRunManagerObjectName))
        ReadNumberField(*run, "MenuToMap", "PointsEarned", points);
    h.Double(points);
    return h.value();
}

}  // namespace parkline
