#pragma once
// The sun of a scene: a directional light shining along its object's forward
// axis. The renderer uses the first active, enabled light it finds.
#include "platform/Component.h"
#include "platform/Math.h"

namespace pl {

enum class LightShadows { None, Hard, Soft };

class Light : public Component {
    PL_COMPONENT(Light)
public:
    bool enabled = true;
    Color color = Color::white();
    float intensity = 1.0f;
    LightShadows shadows = LightShadows::Soft;
    // How dark a full shadow is: 0 none, 1 only the ambient light is left.
    float shadowStrength = 0.85f;

    // Unit vector the light travels along (world space).
    Vector3 direction() const;

    void OnAttached() override;
    void OnDetaching() override;
};

}  // namespace pl
