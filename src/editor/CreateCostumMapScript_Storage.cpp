// CreateCostumMapScript: park records in the preference store, the two ways
// of loading a park, and the small scene-building steps they share with the
// editing screen.
#include <algorithm>

#include "editor/CreateCostumMapScript.h"
#include "editor/ParkRecord.h"
#include "platform/Collider.h"
#include "platform/Format.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/PrefsStore.h"
#include "platform/RenderSettings.h"
#include "platform/Rigidbody.h"
#include "platform/World.h"

namespace {

constexpr const char* kSpawnName = "SpawnPos";
constexpr const char* kLightName = "Directional light";
// Base and terrain stand on the same x and z, with the base 0.06 higher so that the two do not lie
// in one plane.
const pl::Vector3 kBaseAt{300.0f, 0.05f, 300.0f};
const pl::Vector3 kTerrainAt{300.0f, -0.01f, 300.0f};
const pl::Vector3 kLyingEuler{270.0f, 0.0f, 0.0f};
// The trigger box is kept this far inside the ramp's own shape on every side,
// so a ramp standing on the floor or flush against a neighbour is not taken
// for one that overlaps it.
constexpr float kBoxInset = 0.06f;

template <typename T>
bool InRange(const std::vector<T>& v, int i) {
    // Some indexes come from stored records, where taking 1 off a stored 0 gives -1, so negatives
    // must be refused as well as indexes past the end.
    return i >= 0 && i < static_cast<int>(v.size());
}

// The box round every mesh drawn below `root`, in root's own axes.
pl::Bounds LocalBounds(pl::GameObject& root) {
    bool any = false;
    pl::Bounds b;
    for (pl::MeshRenderer* r : root.GetComponentsInChildren<pl::MeshRenderer>(true)) {
        if (!r->mesh || r->mesh->vertices.empty())
            continue;
        const pl::Bounds m = r->mesh->bounds();
        // Each bit of c picks min or max on one axis: c = 5 is max x, min y, max z. All eight
        // corners are needed because a turned child can put any of them outermost in root's axes.
        for (int c = 0; c < 8; ++c) {
            const pl::Vector3 corner{(c & 1) ? m.max.x : m.min.x, (c & 2) ? m.max.y : m.min.y,
                                     (c & 4) ? m.max.z : m.min.z};
            // Child to world, then world to root: the result does not depend on where the ramp
            // stands or how it is turned.
            const pl::Vector3 p =
                root.transform().InverseTransformPoint(r->transform().TransformPoint(corner));
            if (!any) {
                b.min = b.max = p;
                any = true;
            } else {
                b.min = pl::Vector3::Min(b.min, p);
                b.max = pl::Vector3::Max(b.max, p);
            }
        }
    }
    // With nothing to measure, the box is a unit cube round the root's origin, so MakeEditable
    // still has a size to work with.
    if (!any)
        b.min = pl::Vector3{-0.5f, -0.5f, -0.5f}, b.max = pl::Vector3{0.5f, 0.5f, 0.5f};
    return b;
}

}  // namespace

// Can be null; the callers here then count zero parks, skip the write or load a default
// ParkRecord.
pl::PrefsStore* CreateCostumMapScript::Prefs() const {
    return world().prefs();
}

// ---------------------------------------------------------------------------
// Counting and kinds
// ---------------------------------------------------------------------------

int CreateCostumMapScript::MapCount() {
    const pl::PrefsStore* prefs = Prefs();
    return prefs ? CountParks(*prefs) : 0;
}

// A placed ramp is known by its template's name plus "(Clone)", so renaming a spawned ramp breaks
// the link to its kind. Of two templates with one name the earlier is taken.
int CreateCostumMapScript::NameToKind(const std::string& name) const {
    for (size_t i = 0; i < Ramps.size(); ++i)
        if (Ramps[i] && Ramps[i]->name + "(Clone)" == name)
            return static_cast<int>(i);
    return 0;
}

// Compares addresses, so it takes the template itself, not a spawned copy. An unknown pointer
// gives Ramps.size(), one past the last valid index.
int CreateCostumMapScript::GetRampID(const pl::GameObject* ramp) const {
    for (size_t i = 0; i < Ramps.size(); ++i)
        if (Ramps[i].get() == ramp)
            return static_cast<int>(i);
    return static_cast<int>(Ramps.size());
}

// ---------------------------------------------------------------------------
// Saving and deleting
// ---------------------------------------------------------------------------

void CreateCostumMapScript::SavePark() {
    pl::PrefsStore* prefs = Prefs();
    if (!prefs) {
        pl::Log::Warn("no preference store: the park is not saved");
        return;
    }
    ParkRecord r;
    // Park and Sur are stored one higher than the list index and the loaders take 1 off again:
    // base 2 is written as 3. RampMat is stored unshifted. Changing only one side would make saved
    // parks load the wrong base or surroundings.
    r.Park = CurrentPark + 1;
    r.Sur = CurrentSur + 1;
    r.RampMat = CurrentRampMat;
    r.Inside = ParkInside;
    // The three arrays grow together, so entry i of each describes the same ramp; the loaders rely
    // on that.
    for (pl::GameObject* ramp : world().FindGameObjectsWithTag(kRampsTag)) {
        r.Kinds.push_back(NameToKind(ramp->name));
        r.Positions.push_back(ramp->transform().position());
        r.EulerAngles.push_back(ramp->transform().eulerAngles());
    }
    if (pl::GameObject* marker = world().Find(kStartMarkerName)) {
        r.SpawnPos = marker->transform().position();
        r.SpawnEul = marker->transform().eulerAngles();
    }
    // A park with no ramps yet is stored too (with empty arrays): the notice
    // that follows says it was saved, and it then shows in the list.
    WriteParkRecord(*prefs, IDPark, r);
}

// DeleteParkSlot is given the count from before the deletion, so SavedCustoms is refreshed only
// after it. The pick then moves up one, say from 3 to 2, and stays at 0 for the first park.
void CreateCostumMapScript::DeletePark(int val) {
    if (pl::PrefsStore* prefs = Prefs())
        DeleteParkSlot(*prefs, val, SavedCustoms);
    SavedCustoms = MapCount();
    PickedLoad = std::max(0, PickedLoad - 1);
}

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

void CreateCostumMapScript::LoadParkForPlay(int val) {
    IDPark = val;
    const pl::PrefsStore* prefs = Prefs();
    const ParkRecord r = prefs ? ReadParkRecord(*prefs, val) : ParkRecord{};

    ParkInside = r.Inside;
    DeleteAndSpawnPark(r.Park - 1, ParkInside);
    CurrentPark = r.Park - 1;
    // DeleteAndSpawnPark puts the base on the editor's layer and leaves InstPark null when the
    // index is bad. For riding, the base and its direct children move to the rideable layer;
    // deeper descendants are not touched.
    if (InstPark) {
        InstPark->layer = kRideableParkLayer;
        for (pl::Transform* child : InstPark->transform().children())
            child->gameObject().layer = kRideableParkLayer;
    }

    const int s = r.Sur - 1;
    DeleteAndSpawnTerrain(s);
    ChangeSkybox(s);
    ChangeLightColor(s);
    CurrentSur = s;
    CurrentRampMat = r.RampMat;
    ChangeRampMat(CurrentRampMat);

    // Play moves the scene's own SpawnPos object, where editing spawns a marker. A record without
    // a start point falls back to the default one.
    if (pl::GameObject* spawn = world().Find(kSpawnName)) {
        spawn->transform().SetPosition(r.HasStartPoint() ? r.SpawnPos : kDefaultParkStart);
        spawn->transform().SetEulerAngles(r.HasStartPoint() ? r.SpawnEul : kDefaultParkStartEuler);
    } else {
        pl::Log::Warn("the custom park scene has no SpawnPos; the park's start point is not used");
    }

    int skipped = 0;
    for (size_t i = 0; i < r.RampCount(); ++i) {
        // A stored kind is only an index, and the list may be too short for it or hold an empty
        // entry, so both are tested before use. Such ramps are left out and the rest still load.
        if (!InRange(Ramps, r.Kinds[i]) || !Ramps[r.Kinds[i]]) {
            ++skipped;
            continue;
        }
        pl::GameObject* ramp =
            world().Instantiate(*Ramps[r.Kinds[i]], r.Positions[i], pl::Quaternion::identity());
        ramp->transform().SetEulerAngles(r.EulerAngles[i]);
    }
    if (skipped > 0)
        pl::Log::Warn(pl::Str("park ", val, ": ", skipped, " ramps of unknown kinds left out"));
}

// Builds the same park as LoadParkForPlay, but spawns a start marker, leaves the base on the
// editor layer and passes each ramp through MakeEditable so that it can be picked and tested for
// overlap.
void CreateCostumMapScript::LoadParkForEdit(int val) {
    IDPark = val;
    const pl::PrefsStore* prefs = Prefs();
    const ParkRecord r = prefs ? ReadParkRecord(*prefs, val) : ParkRecord{};

    SpawnStartMarker(r.HasStartPoint() ? r.SpawnPos : kDefaultParkStart, r.SpawnEul);

    ParkInside = r.Inside;
    DeleteAndSpawnPark(r.Park - 1, ParkInside);
    CurrentPark = r.Park - 1;

    const int s = r.Sur - 1;
    DeleteAndSpawnTerrain(s);
    ChangeSkybox(s);
    ChangeLightColor(s);
    CurrentSur = s;
    CurrentRampMat = r.RampMat;
    ChangeRampMat(CurrentRampMat);

    for (size_t i = 0; i < r.RampCount(); ++i) {
        if (!InRange(Ramps, r.Kinds[i]) || !Ramps[r.Kinds[i]])
            continue;
        pl::GameObject* ramp =
            world().Instantiate(*Ramps[r.Kinds[i]], r.Positions[i], pl::Quaternion::identity());
        ramp->transform().SetEulerAngles(r.EulerAngles[i]);
        MakeEditable(*ramp);
    }
}

// Reduces a ramp to what editing needs: a trigger for overlap, a solid collider for picking and a
// kinematic body. Colliders on the root other than mesh ones are kept and counted, so a template
// that brings its own trigger or solid shape is not given another, and a second call adds no more
// boxes.
void CreateCostumMapScript::MakeEditable(pl::GameObject& ramp) {
    ramp.layer = kParkEditorObjectLayer;
    for (pl::MeshCollider* mc : ramp.GetComponentsInChildren<pl::MeshCollider>(true))
        world().Destroy(mc);
    // The copings' and rails' own triggers and scripts serve the rider; while
    // editing only the ramp's box counts, and no coping spawns its
    // transition volume (the ridden copy is made afresh from the template).
    for (pl::Collider* c : ramp.GetComponentsInChildren<pl::Collider>(true))
        if (&c->gameObject() != &ramp)
            c->SetEnabled(false);
    for (pl::Behaviour* b : ramp.GetComponentsInChildren<pl::Behaviour>(true))
        if (&b->gameObject() != &ramp)
            b->enabled = false;

    pl::Bounds b = LocalBounds(ramp);
    const pl::Vector3 inset{kBoxInset, kBoxInset, kBoxInset};
    // The inset comes off both sides, so each axis loses 0.12: 2.0 becomes 1.88. A side 0.1 thick
    // would come out at -0.02 and is held at 0.05 instead.
    pl::Vector3 size = pl::Vector3::Max(b.size() - inset * 2.0f, pl::Vector3{0.05f, 0.05f, 0.05f});
    bool hasTrigger = false, hasSolid = false;
    for (pl::Collider* c : ramp.GetComponents<pl::Collider>()) {
        if (c->shapeType() == pl::ColliderShape::Mesh)
            continue;  // going at the end of the frame
        (c->isTrigger() ? hasTrigger : hasSolid) = true;
    }
    if (!hasTrigger) {
        auto* box = ramp.AddComponent<pl::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetCenter(b.center());
        box->SetSize(size);
    }
    if (!hasSolid) {
        // Rays never meet triggers: a solid box of the same size is what the
        // selection ray picks. On a kinematic body it pushes nothing.
        auto* pick = ramp.AddComponent<pl::BoxCollider>();
        pick->SetCenter(b.center());
        pick->SetSize(size);
    }
    if (auto* body = ramp.GetComponent<pl::Rigidbody>())
        body->SetIsKinematic(true);
    else
        ramp.AddComponent<pl::Rigidbody>()->SetIsKinematic(true);
}

pl::GameObject* CreateCostumMapScript::SpawnStartMarker(pl::Vector3 position, pl::Vector3 euler) {
    if (!StartPosObj) {
        pl::Log::Warn("the park editor has no start marker template");
        return nullptr;
    }
    pl::GameObject* marker = world().Instantiate(*StartPosObj, position, pl::Quaternion::identity());
    marker->transform().SetEulerAngles(euler);
    return marker;
}

// ---------------------------------------------------------------------------
// Scene building
// ---------------------------------------------------------------------------

void CreateCostumMapScript::DeleteAndSpawnPark(int val, bool inside) {
    // The old base goes even when the new index turns out to be bad, and the handle is cleared
    // before that check so it does not keep pointing at a destroyed base. CurrentPark is not set
    // here; callers do that themselves.
    if (InstPark)
        world().Destroy(InstPark.get());
    InstPark = nullptr;
    const auto& list = inside ? ParksIndoor : Parks;
    if (!InRange(list, val) || !list[val]) {
        pl::Log::Warn(pl::Str("park base ", val, inside ? " (indoor)" : "", " does not exist"));
        return;
    }
    pl::GameObject* base = world().Instantiate(*list[val], kBaseAt, pl::Quaternion::identity());
    base->transform().SetEulerAngles(kLyingEuler);
    base->layer = kParkEditorObjectLayer;
    InstPark = base;
}

void CreateCostumMapScript::DeleteAndSpawnTerrain(int val) {
    if (InstTerrain)
        world().Destroy(InstTerrain.get());
    InstTerrain = nullptr;
    // A bad index leaves no terrain at all, unlike ChangeSkybox and ChangeLightColor, which keep
    // what is there.
    if (!InRange(Terrains, val) || !Terrains[val]) {
        pl::Log::Warn(pl::Str("surroundings ", val, " have no terrain"));
        return;
    }
    pl::GameObject* terrain = world().Instantiate(*Terrains[val], kTerrainAt, pl::Quaternion::identity());
    terrain->transform().SetEulerAngles(kLyingEuler);
    InstTerrain = terrain;
}

void CreateCostumMapScript::ChangeSkybox(int val) {
    if (InRange(SkyboxMaterials, val))
        pl::RenderSettings::Ensure(world()).skybox = SkyboxMaterials[val];
}

void CreateCostumMapScript::ChangeLightColor(int val) {
    if (!InRange(LightColors, val))
        return;
    if (pl::GameObject* sun = world().Find(kLightName))
        if (auto* light = sun->GetComponent<pl::Light>())
            light->color = LightColors[val];
}

void CreateCostumMapScript::ChangeRampMat(int i) {
    if (i < 0 || i > 2)
        return;
    // Each choice owns two neighbouring entries, one for Ramp1Mat and one for Ramp2Mat: choice 2
    // uses 4 and 5. An empty normal map entry is skipped, leaving the map set before.
    const int a = 2 * i, b = a + 1;
    if (Ramp1Mat && InRange(RampTextures, a))
        Ramp1Mat->SetTexture("_MainTex", RampTextures[a]);
    if (Ramp2Mat && InRange(RampTextures, b))
        Ramp2Mat->SetTexture("_MainTex", RampTextures[b]);
    if (Ramp1Mat && InRange(RampNormalMaps, a) && RampNormalMaps[a])
        Ramp1Mat->SetTexture("_BumpMap", RampNormalMaps[a]);
    if (Ramp2Mat && InRange(RampNormalMaps, b) && RampNormalMaps[b])
        Ramp2Mat->SetTexture("_BumpMap", RampNormalMaps[b]);
}

void CreateCostumMapScript::DestroyAll() {
    if (InstTerrain)
        world().Destroy(InstTerrain.get());
    if (InstPark)
        world().Destroy(InstPark.get());
    // Ramps are found by tag, so those put down earlier go too, not just the one in InstRamp.
    for (pl::GameObject* ramp : world().FindGameObjectsWithTag(kRampsTag))
        world().Destroy(ramp);
    CurrentPark = CurrentRampMat = CurrentSur = 0;
    InstPark = InstTerrain = InstRamp = nullptr;
    pl::RenderSettings::Ensure(world()).skybox = nullptr;
    SavedCustoms = MapCount();
}

// Spawns entry 0 throughout, which agrees with the zeros DestroyAll leaves in CurrentPark,
// CurrentSur and CurrentRampMat; it does not set them itself. ParkInside is taken as it stands.
void CreateCostumMapScript::SpawnFirst() {
    ChangeSkybox(0);
    DeleteAndSpawnTerrain(0);
    DeleteAndSpawnPark(0, ParkInside);
    ChangeRampMat(0);
    SpawnStartMarker(kDefaultParkStart, kDefaultParkStartEuler);
}
