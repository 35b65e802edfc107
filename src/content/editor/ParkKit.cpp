#include "content/editor/ParkKit.h"

#include <cmath>
#include <functional>

#include "content/editor/EditorPictures.h"
#include "content/editor/RampPictures.h"
#include "content/maps/PieceObjects.h"
#include "content/maps/RampMaterials.h"
#include "content/rampkit/RampKit.h"
#include "editor/CreateCostumMapScript.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Rigidbody.h"

namespace parkline {

namespace {

using pl::Vector3;
using namespace rampkit;

// The editor turns every placed root by (270, 0, 0); models carry the inverse.
const Vector3 kLying{270.0f, 0.0f, 0.0f};

// ---------------------------------------------------------------------------
// The ramp kit, in its seven categories
// ---------------------------------------------------------------------------

struct RampEntry {
    const char* name;  // the template's name: never "Park" or "Terrain" in it
    std::function<PieceGeometry()> make;
    float mass = 0.0f;  // loose objects only
};

struct CategoryEntry {
    const char* name;
    std::vector<RampEntry> ramps;
};

std::vector<CategoryEntry> KitTable() {
    return {
        {"Kickers",
         {{"KickerSmall",
           [] {
               return MakeKicker({1.6f, 0.5f, 1.4f, 0.0f, 0});
           }},
          {"Kicker",
           [] {
               return MakeKicker({1.8f, 0.9f, 2.0f, 0.0f, 0});
           }},
          {"KickerTable",
           [] {
               return MakeKicker({2.0f, 0.8f, 1.8f, 1.6f, 0});
           }},
          {"KickerBig",
           [] {
               return MakeKicker({2.6f, 1.5f, 3.2f, 0.8f, 0});
           }}}},
        {"Banks",
         {{"BankLow",
           [] {
               return MakeBank({2.4f, 0.6f, 1.6f, 0.6f});
           }},
          {"BankHigh",
           [] {
               return MakeBank({3.0f, 1.4f, 2.6f, 1.0f});
           }},
          {"Pyramid",
           [] {
               return MakePyramid({1.6f, 1.6f, 0.8f, 2.0f});
           }},
          {"PyramidLong",
           [] {
               return MakePyramid({2.0f, 4.0f, 1.0f, 2.2f});
           }}}},
        {"QuarterPipes",
         {{"QuarterMini",
           [] {
               QuarterPipeParams p;
               p.width = 3.0f, p.height = 1.0f, p.radius = 1.6f, p.deckLength = 1.2f;
               return MakeQuarterPipe(p);
           }},
          {"QuarterPipe",
           [] {
               QuarterPipeParams p;
               p.width = 4.0f, p.height = 1.8f, p.radius = 2.2f, p.deckLength = 1.5f, p.backBankLength = 2.5f;
               return MakeQuarterPipe(p);
           }},
          {"QuarterVert",
           [] {
               QuarterPipeParams p;
               p.width = 5.0f, p.height = 3.2f, p.radius = 2.8f, p.deckLength = 2.0f;
               return MakeQuarterPipe(p);
           }},
          {"QuarterCorner", [] { return MakeCornerQuarterPipe({}); }},
          {"DropInDeck", [] { return MakeDropInDeck({}); }}}},
        {"Spines",
         {{"Spine", [] { return MakeSpine({}); }},
          {"SpineHigh",
           [] {
               SpineParams p;
               p.width = 4.0f, p.height = 2.4f, p.radius = 2.4f, p.topWidth = 0.2f;
               return MakeSpine(p);
           }},
          {"Funbox", [] { return MakeFunbox({}); }},
          {"FunboxRail",
           [] {
               FunboxParams p;
               p.width = 3.0f, p.topLength = 3.0f, p.rail = true;
               return MakeFunbox(p);
           }}}},
        {"Rails",
         {{"RailShort",
           [] {
               return MakeRail({3.0f, 0.4f, 0.0f, RailShape::Round, 0.0f, 0});
           }},
          {"RailLong",
           [] {
               return MakeRail({8.0f, 0.45f, 0.0f, RailShape::Round, 0.0f, 0});
           }},
          {"RailSquare",
           [] {
               return MakeRail({5.0f, 0.5f, 0.0f, RailShape::Square, 0.0f, 0});
           }},
          {"RailDown",
           [] {
               return MakeRail({5.0f, 1.1f, -0.7f, RailShape::Round, 0.0f, 0});
           }}}},
        {"LedgesStairs",
         {{"Ledge", [] { return MakeLedge({}); }},
          {"LedgeLong",
           [] {
               return MakeLedge({6.0f, 0.6f, 0.5f, true});
           }},
          {"Stairs", [] { return MakeStairs({}); }},
          {"StairsWide",
           [] {
               StairsParams p;
               p.width = 4.0f, p.steps = 4, p.handrail = HandrailSide::Both;
               return MakeStairs(p);
           }}}},
        {"WallsProps",
         {{"WallShort",
           [] {
               return MakeWall({4.0f, 2.0f, 0.3f});
           }},
          {"WallLong",
           [] {
               return MakeWall({10.0f, 3.0f, 0.3f});
           }},
          {"Crate", [] { return MakeLooseBox({}); }, 8.0f},
          {"Cone", [] { return MakeCone({}); }, 2.0f}}},
    };
}

// A template root whose model child stands upright once the root is turned
// by (270, 0, 0), centred on the root in plan.
pl::GameObject* LyingRoot(pl::World& world, const std::string& name) {
    pl::GameObject* root = world.CreateTemplate(name);
    world.DontDestroyOnLoad(root);
    root->transform().SetEulerAngles(kLying);
    return root;
}

void StandUp(pl::GameObject& root) {
    root.transform().SetRotation(pl::Quaternion::identity());
}

pl::GameObject* BuildRampTemplate(pl::World& world, const RampEntry& entry, const PieceGeometry& g) {
    pl::GameObject* root = LyingRoot(world, entry.name);
    root->tag = kRampsTag;
    const pl::Bounds b = g.Bounds();
    PieceObjectSetup setup;
    setup.name = "Model";
    setup.position = {-b.center().x, 0.0f, -b.center().z};
    setup.asTemplate = true;
    if (entry.mass > 0.0f) {
        setup.look = PieceLook::VertexColored;
        setup.layer = kLooseObjectLayer;
        BuildLooseObject(world, g, entry.mass, setup, &root->transform());
    } else {
        for (const CopingLine& line : g.copings)
            setup.copings.push_back(DefaultCopingValues(line));
        for (const RailLine& line : g.rails)
            setup.rails.push_back(DefaultRailValues(line));
        setup.copingsOwnSideOnly = std::string(entry.name).rfind("Spine", 0) == 0;
        BuildPieceObject(world, g, setup, &root->transform());
    }
    StandUp(*root);
    return root;
}

// ---------------------------------------------------------------------------
// Park bases
// ---------------------------------------------------------------------------

// The pan limits are centred 40 m ahead of the viewpoint, and the start
// view must lie within them and far enough inside the smallest base that
// the longest piece, dropped there, clears the kerb: that base cannot be
// much less than 90 m long.
constexpr float kBaseSizes[kParkBaseCount] = {90.0f, 110.0f, 130.0f};
constexpr float kFloorRaise = 0.05f;
constexpr float kFloorTop = 0.1f;
// High enough to see a good part of a base, low enough that a small kicker
// is more than a speck.
constexpr float kViewHeight = 18.0f;
constexpr float kViewPitch = 48.0f;

// A hall's floor: the park's concrete, sealed dark slate, so the light
// ramps stand out on it and the court lines read.
pl::MaterialPtr IndoorFloorMaterial(const pl::MaterialPtr& ground) {
    auto mat = std::make_shared<pl::Material>(*ground);
    mat->name = "ParkHallFloor";
    mat->SetColor(pl::Color{0.40f, 0.45f, 0.55f, 1.0f});
    mat->SetFloat("_Glossiness", 0.45f);
    return mat;
}

pl::MaterialPtr HallWallMaterial() {
    static pl::MaterialPtr m = [] {
        auto mat = pl::MakeMaterial("ParkHallWall", pl::Color{0.80f, 0.82f, 0.86f, 1.0f});
        mat->SetFloat("_Glossiness", 0.05f);
        return mat;
    }();
    return m;
}

// Every object of a base carries "Park" in its name: taps on it select nothing.
pl::GameObject* BuildParkBase(pl::World& world, int index, bool indoor) {
    static const char* kNames[kParkBaseCount] = {"Small", "Medium", "Large"};
    const float size = kBaseSizes[index];
    pl::GameObject* root = LyingRoot(world, std::string(indoor ? "ParkHall" : "Park") + kNames[index]);
    pl::GameObject* model = world.CreateTemplate("ParkModel", &root->transform());
    model->transform().SetRotation(pl::Quaternion::identity());

    PieceObjectSetup floor;
    floor.name = "ParkFloor";
    floor.look = PieceLook::Floor;
    floor.asTemplate = true;
    pl::GameObject* f = BuildPieceObject(world, MakeGround({size, size, 0.2f}), floor, &model->transform());
    if (indoor)
        for (pl::MeshRenderer* r : f->GetComponentsInChildren<pl::MeshRenderer>(true))
            r->material = IndoorFloorMaterial(RampMaterials::Of(world).ground);

    // A low kerb round an outdoor base, the walls of a hall round an indoor one.
    const float height = indoor ? 6.0f : 0.25f, thick = indoor ? 0.6f : 0.4f;
    const float half = 0.5f * size + 0.5f * thick;
    const Vector3 sides[4] = {{0, 0, half}, {0, 0, -half}, {half, 0, 0}, {-half, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        PieceObjectSetup wall;
        wall.name = std::string(indoor ? "ParkWall" : "ParkKerb") + std::to_string(i);
        wall.position = sides[i];
        wall.rotation = pl::Quaternion::Euler({0.0f, i < 2 ? 90.0f : 0.0f, 0.0f});
        wall.asTemplate = true;
        pl::GameObject* w = BuildPieceObject(world, MakeWall({size + 2.0f * thick, height, thick}), wall,
                                             &model->transform());
        if (indoor)
            for (pl::MeshRenderer* r : w->GetComponentsInChildren<pl::MeshRenderer>(true))
                r->material = HallWallMaterial();
    }
    // Painted lines: a centre line outdoors, the hall's court lines indoors.
    const pl::Color paint =
        indoor ? pl::Color{0.95f, 0.85f, 0.30f, 1.0f} : pl::Color{0.95f, 0.95f, 0.92f, 1.0f};
    for (int i = 0; i < 2; ++i) {
        PieceObjectSetup line;
        line.name = "ParkLine" + std::to_string(i);
        line.rotation = pl::Quaternion::Euler({0.0f, i == 0 ? 0.0f : 90.0f, 0.0f});
        line.asTemplate = true;
        BuildMarking(world, 0.25f, size * 0.9f, paint, line, &model->transform());
    }
    // The base is placed at 0.05 and ramps at 0.1: a floor 0.05 thick above
    // the base's origin puts its top where the ramps stand, with no step.
    model->transform().SetPosition({0.0f, kFloorRaise, 0.0f});
    StandUp(*root);
    return root;
}

// ---------------------------------------------------------------------------
// Surroundings
// ---------------------------------------------------------------------------

struct SurroundingsEntry {
    const char* name;
    pl::Color skyTop, horizon, skyGround, light, groundTint;
    float hillHeight;
    uint32_t seed;
    bool tint;  // recolour the grass
};

const SurroundingsEntry kSurroundings[] = {
    {"Meadow",
     {0.24f, 0.47f, 0.86f},
     {0.80f, 0.88f, 0.96f},
     {0.62f, 0.63f, 0.58f},
     {1.0f, 0.95f, 0.86f},
     {0.40f, 0.62f, 0.30f},
     18.0f,
     3,
     false},
    {"Desert",
     {0.30f, 0.52f, 0.86f},
     {0.97f, 0.87f, 0.70f},
     {0.80f, 0.68f, 0.50f},
     {1.0f, 0.88f, 0.70f},
     {0.88f, 0.72f, 0.48f},
     26.0f,
     11,
     true},
    {"Snow",
     {0.42f, 0.58f, 0.80f},
     {0.90f, 0.93f, 0.97f},
     {0.85f, 0.88f, 0.92f},
     {0.86f, 0.92f, 1.0f},
     {0.93f, 0.95f, 0.98f},
     34.0f,
     5,
     true},
    {"Dusk",
     {0.16f, 0.14f, 0.38f},
     {0.98f, 0.56f, 0.36f},
     {0.30f, 0.25f, 0.30f},
     {1.0f, 0.64f, 0.46f},
     {0.30f, 0.36f, 0.26f},
     14.0f,
     8,
     true},
};

pl::GameObject* BuildTerrainTemplate(pl::World& world, const SurroundingsEntry& s) {
    TerrainParams p;
    p.size = 700.0f;
    p.cells = 110;
    p.flatHalfWidth = 75.0f;
    p.flatHalfLength = 75.0f;
    p.blend = 60.0f;
    p.hillHeight = s.hillHeight;
    p.featureSize = 80.0f;
    p.seed = s.seed;
    PieceGeometry g = MakeTerrain(p);
    if (s.tint && g.surface) {
        // The same light and dark patches as the grass, in this land's colour.
        auto mesh = std::make_shared<pl::Mesh>(*g.surface);
        for (pl::Color& c : mesh->colors) {
            const float lum = (c.r + c.g + c.b) / 3.0f;
            const float k = pl::Mathf::Clamp(0.55f + lum * 1.2f, 0.7f, 1.2f);
            c = {s.groundTint.r * k, s.groundTint.g * k, s.groundTint.b * k, 1.0f};
        }
        mesh->gpuId = 0;
        g.surface = mesh;
    }
    pl::GameObject* root = LyingRoot(world, std::string("Terrain") + s.name);
    PieceObjectSetup setup;
    setup.name = "TerrainModel";
    setup.look = PieceLook::Terrain;
    setup.asTemplate = true;
    BuildPieceObject(world, g, setup, &root->transform());
    StandUp(*root);
    return root;
}

pl::MaterialPtr SkyMaterial(const SurroundingsEntry& s) {
    auto sky = pl::MakeMaterial(std::string("Sky") + s.name);
    sky->SetColor("_SkyColor", s.skyTop);
    sky->SetColor("_HorizonColor", s.horizon);
    sky->SetColor("_GroundColor", s.skyGround);
    sky->SetFloat("_SunSize", 2.0f);
    return sky;
}

// ---------------------------------------------------------------------------
// The start marker
// ---------------------------------------------------------------------------

// Unlike the ramps it stands upright: its angles are the rider's own start
// rotation, (0, 180, 0) for a new park.
pl::GameObject* BuildStartMarker(pl::World& world) {
    pl::GameObject* root = world.CreateTemplate("StartPosPfb");
    world.DontDestroyOnLoad(root);
    root->tag = "Respawn";
    root->layer = kParkEditorObjectLayer;
    // A bright arrow on a pad, pointing the way the rider will set off, and a
    // flag on a post to find it from afar. The rider starts at 1, 0.9 above
    // the floor's top, so the marker reaches down to it.
    constexpr float kFloor = -0.9f;
    MeshBuilder pad("StartPad", pl::Color{0.10f, 0.12f, 0.16f, 1.0f});
    pad.Box({0.0f, kFloor + 0.04f, 0.0f}, {1.1f, 0.04f, 1.1f});
    MeshBuilder arrow("StartArrow", pl::Color{1.0f, 0.62f, 0.16f, 1.0f});
    const float y = kFloor + 0.09f;
    const std::vector<Vector3> outline = {{-0.3f, y, -0.8f}, {0.3f, y, -0.8f}, {0.3f, y, 0.1f},
                                          {0.7f, y, 0.1f},   {0.0f, y, 0.9f},  {-0.7f, y, 0.1f},
                                          {-0.3f, y, 0.1f}};
    arrow.Polygon(outline, Vector3::up());
    MeshBuilder post("StartPost", pl::Color{1.0f, 1.0f, 1.0f, 1.0f});
    post.Box({0.0f, kFloor + 1.0f, -0.6f}, {0.06f, 0.95f, 0.06f});
    MeshBuilder flag("StartFlag", pl::Color{1.0f, 0.62f, 0.16f, 1.0f});
    flag.Box({0.32f, kFloor + 1.7f, -0.6f}, {0.3f, 0.22f, 0.02f});
    auto glow = pl::MakeMaterial("StartMarker");
    glow->unlit = true;
    auto plain = pl::MakeMaterial("StartPad");
    const std::pair<pl::MeshPtr, pl::MaterialPtr> parts[] = {
        {pad.Finish(), plain}, {arrow.Finish(), glow}, {post.Finish(), plain}, {flag.Finish(), glow}};
    for (const auto& [mesh, mat] : parts) {
        pl::GameObject* part = world.CreateTemplate(mesh->name, &root->transform());
        part->AddComponent<pl::MeshRenderer>(mesh, mat);
    }
    // Ready to be carried like a ramp: a trigger box that reports overlaps, a
    // solid one of the same size for the selection ray, a kinematic body.
    const Vector3 centre{0.0f, kFloor + 0.94f, 0.0f}, size{2.1f, 1.76f, 2.1f};
    auto* trigger = root->AddComponent<pl::BoxCollider>();
    trigger->SetIsTrigger(true);
    trigger->SetCenter(centre);
    trigger->SetSize(size);
    auto* pick = root->AddComponent<pl::BoxCollider>();
    pick->SetCenter(centre);
    pick->SetSize(size);
    root->AddComponent<pl::Rigidbody>()->SetIsKinematic(true);
    return root;
}

// ---------------------------------------------------------------------------
// The kit
// ---------------------------------------------------------------------------

class ParkKitHolder : public pl::Component {
    PL_COMPONENT(ParkKitHolder)
public:
    ParkKit kit;
    pl::World* owner = nullptr;
    ~ParkKitHolder() override {
        if (owner && owner->service<ParkKitHolder>() == this)
            owner->SetService<ParkKitHolder>(nullptr);
    }
};

void BuildKit(pl::World& world, ParkKit& kit) {
    RampMaterials& mats = RampMaterials::Of(world);
    RampPictureColors colors;
    if (!mats.RampTextures.empty() && mats.RampTextures[0])
        colors.surface = MeanColor(*mats.RampTextures[0]);
    if (mats.RampTextures.size() > 1 && mats.RampTextures[1])
        colors.frame = MeanColor(*mats.RampTextures[1]);

    // The viewpoint's view meets the floor 10 m inside the near edge of the
    // smallest base, so 40 m ahead of that (the middle of the pan limits) it
    // meets it 5 m beyond the middle of every base.
    const float viewDepth = (kViewHeight - kFloorTop) / std::tan(kViewPitch * pl::Mathf::Deg2Rad);
    const float startView = 300.0f - 0.5f * kBaseSizes[0] + 10.0f;
    kit.viewpoint = {300.0f, kViewHeight, startView - viewDepth};
    kit.viewpointEuler = {kViewPitch, 0.0f, 0.0f};
    for (int i = 0; i < kParkBaseCount; ++i) {
        kit.parks.push_back(BuildParkBase(world, i, false));
        kit.parksIndoor.push_back(BuildParkBase(world, i, true));
        // The view stays over the base: across with a margin, along it from
        // near its near edge to its far one.
        kit.limitsX.push_back(static_cast<int>(0.5f * kBaseSizes[i]) - 6);
        kit.limitsZ.push_back(static_cast<int>(0.5f * kBaseSizes[i]) - 5);
        kit.parkSizePictures.push_back(PaintParkSizePicture(i, kParkBaseCount));
    }
    for (const SurroundingsEntry& s : kSurroundings)
        kit.surroundings.push_back(
            {s.name, BuildTerrainTemplate(world, s), SkyMaterial(s), s.light,
             PaintSurroundingsPicture(s.name, s.skyTop, s.horizon, s.groundTint, s.light)});

    for (const CategoryEntry& cat : KitTable()) {
        ParkRampCategory category;
        category.name = cat.name;
        for (const RampEntry& entry : cat.ramps) {
            const PieceGeometry g = entry.make();
            pl::GameObject* tpl = BuildRampTemplate(world, entry, g);
            RampPictureColors c = colors;
            if (entry.mass > 0.0f)
                c.surface = c.frame = pl::Color::white();  // loose objects wear their vertex colours
            kit.ramps.push_back(tpl);
            category.ramps.RampsInCat.push_back(tpl);
            category.ramps.PicsInCat.push_back(RampPicture(entry.name, g, c));
        }
        category.picture = category.ramps.PicsInCat.front();
        kit.categories.push_back(std::move(category));
    }
    kit.startMarker = BuildStartMarker(world);
    kit.menuSky = SkyMaterial(kSurroundings[0]);
}

}  // namespace

const ParkKit& ParkKitOf(pl::World& world) {
    if (auto* holder = world.service<ParkKitHolder>())
        return holder->kit;
    pl::GameObject* o = world.CreateTemplate("ParkKit");
    world.DontDestroyOnLoad(o);
    auto* holder = o->AddComponent<ParkKitHolder>();
    holder->owner = &world;
    world.SetService<ParkKitHolder>(holder);
    BuildKit(world, holder->kit);
    return holder->kit;
}

}  // namespace parkline
