// Filling the park editor's designer-set fields from the kit.
#include <cmath>

#include "content/editor/EditorPictures.h"
#include "content/editor/ParkKit.h"
#include "content/maps/RampMaterials.h"
#include "editor/CreateCostumMapScript.h"

namespace parkline {

namespace {

// Paints the icons on the first call and keeps them for the life of the program. The position in
// the list is the enum value, so RedRing must stay the last enumerator: one added after it would
// not be painted, and Icon would read past the end.
const std::vector<pl::TexturePtr>& Icons() {
    static const std::vector<pl::TexturePtr> icons = [] {
        std::vector<pl::TexturePtr> v;
        for (int i = 0; i <= static_cast<int>(EditorIcon::RedRing); ++i)
            v.push_back(PaintEditorIcon(static_cast<EditorIcon>(i)));
        return v;
    }();
    return icons;
}

pl::TexturePtr Icon(EditorIcon icon) {
    return Icons()[static_cast<size_t>(icon)];
}

pl::GuiSkinPtr EditorSkin() {
    auto skin = std::make_shared<pl::GuiSkin>();
    skin->name = "ParkEditor";
    skin->defaultFontSize = 22;
    // The questions and "Select Ramp" stand in the middle of their places.
    skin->label.alignment = pl::TextAnchor::UpperCenter;
    return skin;
}

}  // namespace

// Copies the kit and the ramp materials into the editor script. Lists built by push_back are
// cleared first, so what they held before does not stay in front of the new entries.
void FillParkEditor(pl::World& world, CreateCostumMapScript& e) {
    const ParkKit& kit = ParkKitOf(world);
    RampMaterials& mats = RampMaterials::Of(world);

    e.Parks = kit.parks;
    e.ParksIndoor = kit.parksIndoor;
    e.Terrains.clear();
    e.SkyboxMaterials.clear();
    e.LightColors.clear();
    e.SurroundingsPics.clear();
    // The four lists grow together, so one index finds the terrain, sky, light and picture of the
    // same surroundings.
    for (const ParkSurroundings& s : kit.surroundings) {
        e.Terrains.push_back(s.terrain);
        e.SkyboxMaterials.push_back(s.sky);
        e.LightColors.push_back(s.light);
        e.SurroundingsPics.push_back(s.picture);
    }
    e.Ramps = kit.ramps;
    e.Ramp1Mat = mats.Ramp1Mat;
    e.Ramp2Mat = mats.Ramp2Mat;
    e.RampTextures = mats.RampTextures;
    e.RampNormalMaps = mats.RampNormalMaps;
    e.StartPosObj = kit.startMarker;
    e.MenuSkybox = kit.menuSky;

    pl::GameObject* view = world.CreateGameObject("ParkViewpoint");
    view->transform().SetPosition(kit.viewpoint);
    view->transform().SetEulerAngles(kit.viewpointEuler);
    e.ShowParkTrans = view;
    e.ParkLimitsX = kit.limitsX;
    e.ParkLimitsZ = kit.limitsZ;
    // A ray cast mask has one bit per layer, so the layer number is shifted into place: layer 8
    // would give 256, not 8.
    e.Raycastmask = 1 << kParkEditorObjectLayer;

    e.CustomSkin = EditorSkin();
    e.RampCategories.clear();
    e.RampCatPics.clear();
    // Ramps and picture of a category share an index in the two lists.
    for (const ParkRampCategory& c : kit.categories) {
        e.RampCategories.push_back(c.ramps);
        e.RampCatPics.push_back(c.picture);
    }
    // The order here is that of the enum's tool column.
    e.Menu1Icons = {Icon(EditorIcon::Ramps),         Icon(EditorIcon::Select),
                    Icon(EditorIcon::IndoorOutdoor), Icon(EditorIcon::Surroundings),
                    Icon(EditorIcon::ParkBase),      Icon(EditorIcon::RampTextures)};
    e.ParkSizePics = kit.parkSizePictures;
    e.RampMaterialPics.clear();
    // Each pack shows the texture at twice its number: pack 0 uses entry 0, pack 1 entry 2, pack 2
    // entry 4. RampTextures must reach at least to the last of these.
    for (int p = 0; p < kTexturePackCount; ++p)
        e.RampMaterialPics.push_back(mats.RampTextures[static_cast<size_t>(2 * p)]);
    e.ZoomInTexture = Icon(EditorIcon::ZoomIn);
    e.ZoomOutTexture = Icon(EditorIcon::ZoomOut);
    e.RedRingTexture = Icon(EditorIcon::RedRing);
    e.SaveIcon = Icon(EditorIcon::Save);
    e.ExitIcon = Icon(EditorIcon::Exit);
    e.BackIcon = Icon(EditorIcon::Back);
    e.AcceptIcon = Icon(EditorIcon::Accept);
    e.RotateIcon = Icon(EditorIcon::Rotate);
    e.DeleteIcon = Icon(EditorIcon::Delete);
}

}  // namespace parkline
