#include "content/maps/RampMaterials.h"

#include "platform/GameObject.h"
#include "platform/World.h"

namespace parkline {

namespace {

// Painting the textures takes a noticeable moment and their pixels never
// change, so every world of the process shares one set.
const std::vector<RampTexture>& SharedRampTextures() {
    static const std::vector<RampTexture> textures = MakeRampTextures();
    return textures;
}

const RampTexture& SharedGroundTexture() {
    static const RampTexture texture =
        MakeRampTexture(RampTextureStyle::SmoothConcrete, kRampTextureSeed + 31);
    return texture;
}

}  // namespace

RampMaterials::RampMaterials() {
    for (const RampTexture& t : SharedRampTextures()) {
        RampTextures.push_back(t.main);
        RampNormalMaps.push_back(t.normalMap);
    }
    Ramp1Mat = pl::MakeMaterial("Ramp1Mat");
    Ramp1Mat->SetFloat("_Glossiness", 0.12f);
    Ramp2Mat = pl::MakeMaterial("Ramp2Mat");
    Ramp2Mat->SetFloat("_Glossiness", 0.06f);
    ApplyTexturePack(0);

    metal = pl::MakeMaterial("RampMetal");
    metal->SetFloat("_Glossiness", 0.75f);
    vertexColor = pl::MakeMaterial("LooseObjects");
    vertexColor->SetFloat("_Glossiness", 0.25f);
    terrain = pl::MakeMaterial("Terrain");
    terrain->SetFloat("_Glossiness", 0.0f);

    const RampTexture& floor = SharedGroundTexture();
    ground = pl::MakeMaterial("ParkFloor", pl::Color{0.70f, 0.72f, 0.76f, 1.0f}, floor.main);
    // Slabs twice the ramps' texture repeat: a floor of sheet-sized squares
    // looks like tiles, not like a poured park.
    ground->mainTextureScale = {0.5f, 0.5f};
    ground->SetTexture("_BumpMap", floor.normalMap);
    ground->SetFloat("_BumpScale", 0.6f);
    ground->SetFloat("_Glossiness", 0.05f);
}

RampMaterials::~RampMaterials() {
    // The world must not be left pointing at a set that is gone.
    if (m_world && m_world->service<RampMaterials>() == this)
        m_world->SetService<RampMaterials>(nullptr);
}

bool RampMaterials::ApplyTexturePack(int pack) {
    if (pack < 0 || pack >= kTexturePackCount)
        return false;
    const size_t a = static_cast<size_t>(2 * pack), b = a + 1;
    if (b >= RampTextures.size())
        return false;
    Ramp1Mat->SetTexture("_MainTex", RampTextures[a]);
    Ramp2Mat->SetTexture("_MainTex", RampTextures[b]);
    if (b < RampNormalMaps.size()) {
        Ramp1Mat->SetTexture("_BumpMap", RampNormalMaps[a]);
        Ramp2Mat->SetTexture("_BumpMap", RampNormalMaps[b]);
    }
    m_pack = pack;
    return true;
}

RampMaterials& RampMaterials::Of(pl::World& world) {
    if (auto* set = world.service<RampMaterials>())
        return *set;
    // A template lives as long as the world and is never found, drawn or dumped.
    pl::GameObject* holder = world.CreateTemplate("RampMaterials");
    world.DontDestroyOnLoad(holder);
    auto* set = holder->AddComponent<RampMaterials>();
    set->m_world = &world;
    world.SetService<RampMaterials>(set);
    return *set;
}

}  // namespace parkline
