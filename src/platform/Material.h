#pragma once
// How a surface looks: colours, textures and numbers under shader property
// names. Materials are shared through MaterialPtr, so changing one shows on
// every renderer that uses it; that is how a ramp texture pack or a shirt
// colour is switched for all pieces at once.
//
// Properties the renderer reads:
//   "_Color"    main colour (multiplied with vertex colours and "_MainTex")
//   "_MainTex"  main texture; its tiling is mainTextureScale / mainTextureOffset
//   "_BumpMap"  tangent-space normal map: red along +u, green along +v (down
//               the picture), blue out of the surface; -1..1 as 0..255
// Texture coordinates start at the top-left of a picture, u to the right and
// v down it, the order in which Texture stores its rows.
//   "_BumpScale", "_Glossiness" floats (normal strength, highlight 0..1)
//   "_EmissionColor" light the surface gives off regardless of the sun
// Sky materials (RenderSettings::skybox) read "_SkyColor", "_HorizonColor",
// "_GroundColor" and the float "_SunSize".
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/Texture.h"

namespace pl {

class Material {
public:
    enum class RenderMode { Opaque, Transparent };

    Material() = default;
    explicit Material(std::string materialName) : name(std::move(materialName)) {}

    std::string name;
    RenderMode renderMode = RenderMode::Opaque;
    // Draw both sides (thin leaves, flags); the back side is lit as the front.
    bool doubleSided = false;
    // No sun or ambient: the colour is shown as it is (markers, sky props).
    bool unlit = false;
    Vector2 mainTextureScale{1.0f, 1.0f};
    Vector2 mainTextureOffset{0.0f, 0.0f};

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }

    // A colour never set reads white for "_Color" and black for anything else
    // (so a missing emission adds nothing).
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    bool HasColor(std::string_view property) const;
    // Null clears the slot.
    void SetTexture(std::string_view property, TexturePtr texture);
    TexturePtr GetTexture(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    // `fallback` when never set.
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const;

private:
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, TexturePtr, std::less<>> m_textures;
    std::map<std::string, float, std::less<>> m_floats;
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(std::string name, Color color = Color::white(), TexturePtr mainTexture = nullptr) {
    auto m = std::make_shared<Material>(std::move(name));
    m->SetColor(color);
    if (mainTexture) m->SetMainTexture(std::move(mainTexture));
    return m;
}

}  // namespace pl
