#pragma once
// The materials map pieces are drawn with. Every ramp's riding faces use
// Ramp1Mat and its sides and frames Ramp2Mat; both are shared by all pieces
// of a world, so giving them another texture pack re-dresses every ramp at
// once (the run manager does it per map, the park editor per park).
//
// One set per world, kept on a template object named "RampMaterials" that
// survives scene loads, and reached with RampMaterials::Of(world) (so every
// scene of a run shares the same two materials); the run manager's and the park
// editor's designer fields (Ramp1Mat, Ramp2Mat, RampTextures) point at these.
#include <vector>

#include "content/RampTextures.h"
#include "platform/Component.h"
#include "platform/Material.h"

namespace pl {
class World;
}

namespace parkline {

inline constexpr int kTexturePackCount = 3;

class RampMaterials : public pl::Component {
    PL_COMPONENT(RampMaterials)
public:
    RampMaterials();
    ~RampMaterials() override;

    pl::MaterialPtr Ramp1Mat;  // riding faces: "_MainTex" from RampTextures[2p]
    pl::MaterialPtr Ramp2Mat;  // sides and frames: "_MainTex" from RampTextures[2p + 1]
    // Three packs of two: pack p is entries 2p and 2p + 1.
    std::vector<pl::TexturePtr> RampTextures;
    // The normal map painted with each of RampTextures, same order.
    std::vector<pl::TexturePtr> RampNormalMaps;

    pl::MaterialPtr metal;        // copings, rails, posts, edge irons
    pl::MaterialPtr vertexColor;  // loose objects, whose look is in their vertex colours
    pl::MaterialPtr terrain;      // the hills round a park (vertex-coloured grass)
    pl::MaterialPtr ground;       // the park floor; keeps its concrete whatever the pack

    // Packs 0, 1 and 2 set "_MainTex" of both ramp materials (and their
    // "_BumpMap", so the relief matches the picture); any other value changes
    // nothing and returns false.
    bool ApplyTexturePack(int pack);
    // The pack last applied (0 at first).
    int texturePack() const { return m_pack; }

    // The world's set, made on first use.
    static RampMaterials& Of(pl::World& world);

private:
    int m_pack = 0;
    pl::World* m_world = nullptr;  // the world whose set this is, once registered
};

}  // namespace parkline
