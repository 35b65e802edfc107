#pragma once
// Small pieces the physics components carry without pulling Bullet into
// public headers. A copied component (an instance of a template) starts
// unlinked and with a clean refusal log: it registers itself again when it
// is attached to a live object.
#include <cstdint>

namespace pl::physics {

template <typename Proxy>
class ProxyLink {
public:
    ProxyLink() = default;
    ProxyLink(const ProxyLink&) {}
    ProxyLink& operator=(const ProxyLink&) { return *this; }

    Proxy* get() const { return m_proxy; }
    void Set(Proxy* proxy) { m_proxy = proxy; }

private:
    Proxy* m_proxy = nullptr;
};

// Why a value was refused; each cause is logged once per component.
enum class Refusal : uint32_t {
    Position = 1u << 0,
    Rotation = 1u << 1,
    Velocity = 1u << 2,
    AngularVelocity = 1u << 3,
    Force = 1u << 4,
    ForcePosition = 1u << 5,
    Mass = 1u << 6,
    CenterOfMass = 1u << 7,
    Drag = 1u << 8,
    Size = 1u << 9,
    Center = 1u << 10,
    Mesh = 1u << 11,
    Scale = 1u << 12,
    Anchor = 1u << 13,
    Axis = 1u << 14,
    Limit = 1u << 15,
};

class RefusalLog {
public:
    RefusalLog() = default;
    RefusalLog(const RefusalLog&) {}
    RefusalLog& operator=(const RefusalLog&) { return *this; }

    // True the first time `cause` is reported.
    bool First(Refusal cause) {
        const uint32_t bit = static_cast<uint32_t>(cause);
        if (m_logged & bit)
            return false;
        m_logged |= bit;
        return true;
    }

private:
    uint32_t m_logged = 0;
};

}  // namespace pl::physics
