// CreateCostumMapScript: the per-frame update (back key, drag panning, tap
// selection), carrying ramps, the zoom step, and the hand-off that starts a
// park in the custom park scene.
#include "editor/CreateCostumMapScript.h"
#include "editor/EditorRules.h"
#include "editor/MenuPort.h"
#include "editor/TriggerColRamp.h"
#include "platform/Camera.h"
#include "platform/Gui.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/RenderSettings.h"
#include "platform/World.h"

namespace {

// Without a Gui service the default size stands in, so drags and taps are still measured against a
// screen.
pl::Vector2 ScreenSize(pl::World& world) {
    if (pl::Gui* gui = world.service<pl::Gui>())
        return {gui->screenWidth(), gui->screenHeight()};
    return {pl::Gui::kDefaultWidth, pl::Gui::kDefaultHeight};
}

}  // namespace

// ---------------------------------------------------------------------------
// Per-frame update
// ---------------------------------------------------------------------------

void CreateCostumMapScript::Update() {
    // PlayPark clears `rightplace` on the editor and on the copy it makes, so neither answers
    // input while the park is being launched.
    if (!rightplace)
        return;
    const pl::Input& in = world().input();
    if (Stage == 4 && in.GetKeyDown(pl::KeyCode::Escape)) {
        CloseEditor();
        return;
    }
    if (Stage == 2)
        UpdateEditing();
}

void CreateCostumMapScript::UpdateEditing() {
    const pl::Input& in = world().input();
    // A second press takes the question back. While it is open, the return below stops both
    // panning and picking.
    if (in.GetKeyDown(pl::KeyCode::Escape))
        TriedToBackOut = !TriedToBackOut;
    if (TriedToBackOut)
        return;

    const pl::Vector2 screen = ScreenSize(world());
    editor::DragState drag;
    drag.pointerHeld = in.GetMouseButton(0);
    drag.pointerReleased = in.GetMouseButtonUp(0);
    drag.pointer = in.mousePosition();
    drag.lastMousePos = LastMousePos;
    const editor::DragStep step = editor::Drag(drag, screen.x, screen.y, NewStage > 0);
    // Stored even when nothing moved, since the next frame's drag is worked out from this
    // position.
    LastMousePos = step.lastMousePos;

    // The pan is bounded around ShowParkTrans by the current park's own limits. A park with no
    // entry in a limit list gets 0 instead of a read past its end.
    if ((step.dx != 0.0f || step.dz != 0.0f) && ShowParkTrans) {
        const auto limit = [](const std::vector<int>& v, int i) {
            return (i >= 0 && i < static_cast<int>(v.size())) ? static_cast<float>(v[i]) : 0.0f;
        };
        pl::Transform& cam = transform();
        cam.SetPosition(editor::ApplyPan(cam.position(), step.dx, step.dz,
                                         ShowParkTrans->transform().position(),
                                         limit(ParkLimitsX, CurrentPark), limit(ParkLimitsZ, CurrentPark)));
    }
    TapSelect();
}

void CreateCostumMapScript::TapSelect() {
    const pl::Input& in = world().input();
    // Picking needs select mode and empty hands; otherwise a tap while carrying would replace
    // InstRamp and leave the first ramp attached to the camera.
    if (!ChangeRamp || InstRamp || !in.GetMouseButtonDown(0))
        return;
    const pl::Vector2 screen = ScreenSize(world());
    const pl::Vector2 p = in.mousePosition();
    if (!editor::TapMaySelect(p.x, screen.x))
        return;
    pl::Camera* cam = pl::Camera::main(world());
    if (!cam)
        return;
    pl::RaycastHit hit;
    // The mask starts out as the editor object layer alone, so colliders on other layers do not
    // block the pick.
    if (!pl::Physics::Raycast(world(), cam->ScreenPointToRay(p), hit, editor::kPickRayLength, Raycastmask))
        return;
    pl::GameObject* picked = hit.gameObject();
    if (!picked || editor::IsUnpickableName(picked->name))
        return;
    // The ray may hit a child's collider, but the whole ramp has to move. AcceptRampSpot leaves
    // ramps without a parent, so the root is the ramp itself and not some container.
    ReselectRamp(&picked->transform().root().gameObject());
}

// ---------------------------------------------------------------------------
// Carrying ramps
// ---------------------------------------------------------------------------

void CreateCostumMapScript::DeleteAndSpawnRamp(int kind) {
    // Only one ramp is carried at a time, so the old one goes first, even when `kind` then proves
    // invalid and nothing replaces it.
    DeleteRamp();
    // Reset before the new ramp exists, so a verdict passed on the old one does not cling to it.
    AcceptedPlace = true;
    if (kind < 0 || kind >= static_cast<int>(Ramps.size()) || !Ramps[kind]) {
        pl::Log::Warn(pl::Str("no ramp of kind ", kind));
        return;
    }
    pl::Transform& cam = transform();
    // Fallback spot, a fixed distance along world z from the camera, used when the view ray hits
    // nothing. The height is kNewRampHeight in both cases.
    float x = cam.position().x, z = cam.position().z + editor::kNewRampDistance;
    pl::RaycastHit hit;
    if (pl::Physics::Raycast(world(), cam.position(), cam.forward(), hit, editor::kPickRayLength)) {
        x = hit.point.x;
        z = hit.point.z;
    }
    pl::GameObject* ramp = world().Instantiate(*Ramps[kind], pl::Vector3{x, editor::kNewRampHeight, z},
                                               pl::Quaternion::identity());
    InstRamp = ramp;
    // As a child of the camera the ramp follows each pan without code of its own; `true` keeps its
    // world pose.
    ramp->transform().SetParent(&cam, true);
    // Set as world angles after the parenting, so the camera's downward tilt does not lean the
    // ramp.
    ramp->transform().SetEulerAngles(pl::Vector3{270.0f, 0.0f, 0.0f});
    MakeEditable(*ramp);
    ramp->AddComponent<TriggerColRamp>();
    // A nudge there and back, so the body is seen to move and its overlaps
    // are tested at once.
    ramp->transform().Translate(pl::Vector3::forward() * 0.000001f, pl::Space::Self);
    ramp->transform().Translate(pl::Vector3::forward() * -0.000001f, pl::Space::Self);
}

void CreateCostumMapScript::ReselectRamp(pl::GameObject* ramp) {
    if (!ramp)
        return;
    InstRamp = ramp;
    // The ramp was lying where it was accepted; a place left blocked by a
    // ramp deleted before must not disable accepting this one.
    AcceptedPlace = true;
    // AcceptRampSpot removes this check from a ramp it puts down, so a ramp picked up again needs
    // a new one.
    if (!ramp->GetComponent<TriggerColRamp>())
        ramp->AddComponent<TriggerColRamp>();
    ramp->transform().SetParent(&transform(), true);
}

void CreateCostumMapScript::RotRamp() {
    if (!InstRamp)
        return;
    // Turns about the world's vertical axis while the other angles stay; eight calls make a full
    // turn.
    pl::Vector3 e = InstRamp->transform().eulerAngles();
    e.y += 45.0f;
    InstRamp->transform().SetEulerAngles(e);
}

// Puts the carried ramp down where it is. AcceptedPlace is not tested here, so the caller must do
// that first, as DontEditRamps does. Select mode ends even when nothing was carried.
void CreateCostumMapScript::AcceptRampSpot() {
    if (InstRamp) {
        InstRamp->transform().SetParent(nullptr, true);
        if (auto* check = InstRamp->GetComponent<TriggerColRamp>())
            world().Destroy(check);
    }
    InstRamp = nullptr;
    ChangeRamp = false;
}

// Does nothing when no ramp is carried, so callers need not check. Unlike AcceptRampSpot it leaves
// ChangeRamp as it was.
void CreateCostumMapScript::DeleteRamp() {
    if (InstRamp)
        world().Destroy(InstRamp.get());
    InstRamp = nullptr;
}

// Ends carrying without leaving a ramp in a blocked place: it is set down if AcceptedPlace holds
// and destroyed otherwise, even if it had stood in the park before being picked up.
void CreateCostumMapScript::DontEditRamps() {
    if (InstRamp) {
        if (AcceptedPlace)
            AcceptRampSpot();
        else
            DeleteRamp();
    }
    ChangeRamp = false;
}

void CreateCostumMapScript::ZoomStep(int sign) {
    pl::Transform& cam = transform();
    if (!editor::ZoomAllowed(sign, cam.position().y))
        return;
    // Scaling by the frame time makes a held button zoom equally fast at any frame rate. The move
    // follows the view direction, so a slanted view also shifts sideways over the park.
    const pl::Vector3 move =
        cam.forward() * (static_cast<float>(sign) * editor::kZoomSpeed * world().time().deltaTime());
    cam.SetPosition(cam.position() + move);
    // The carried ramp rides with the camera; taking the move back keeps it
    // where it lies in the world.
    if (InstRamp)
        InstRamp->transform().SetPosition(InstRamp->transform().position() - move);
}

// ---------------------------------------------------------------------------
// Composite actions
// ---------------------------------------------------------------------------

void CreateCostumMapScript::GoToEditingViewpoint() {
    if (!ShowParkTrans)
        return;
    transform().SetPosition(ShowParkTrans->transform().position());
    transform().SetRotation(ShowParkTrans->transform().rotation());
}

void CreateCostumMapScript::CameraHome() {
    transform().SetPosition(StartPos);
    transform().SetEulerAngles(StartEul);
}

// The ramp look has to be kept before LoadParkForEdit runs, or the park's own textures could be
// recorded as the stage's. LoadParkForEdit reads the slot chosen in PickedLoad.
void CreateCostumMapScript::EditPark() {
    KeepStageRampLook();
    GoToEditingViewpoint();
    LoadParkForEdit(PickedLoad);
    Stage = 2;
    ChangeRamp = false;
}

void CreateCostumMapScript::NewPark() {
    KeepStageRampLook();
    SpawnFirst();
    // The count of saved parks serves as the new park's number: with three saved, IDPark becomes
    // 3.
    IDPark = SavedCustoms;
    Stage = 2;
    GoToEditingViewpoint();
    ChangeRamp = false;
}

// Undoes what EditPark or NewPark set up and returns to the list. The carried ramp goes before
// CameraHome, since as the camera's child it would travel along. The start marker is found by its
// name because no field holds it.
void CreateCostumMapScript::ExitEditing() {
    DeleteRamp();
    TriedToBackOut = false;
    CameraHome();
    if (pl::GameObject* marker = world().Find(kStartMarkerName))
        world().Destroy(marker);
    DestroyAll();
    pl::RenderSettings::Ensure(world()).skybox = MenuSkybox;
    RestoreStageRampLook();
    NewStage = 0;
    Stage = 4;
}

// Keeps four entries in a fixed order: picture then normal map of Ramp1Mat, then the same for
// Ramp2Mat. A missing material still adds two nulls, so the positions stay valid for
// RestoreStageRampLook.
void CreateCostumMapScript::KeepStageRampLook() {
    m_stageRampLook.clear();
    for (const pl::MaterialPtr& m : {Ramp1Mat, Ramp2Mat})
        for (const char* property : {"_MainTex", "_BumpMap"})
            m_stageRampLook.push_back(m ? m->GetTexture(property) : nullptr);
}

void CreateCostumMapScript::RestoreStageRampLook() {
    // Any other size means nothing is being kept, for instance after an earlier restore, and the
    // materials are left alone.
    if (m_stageRampLook.size() != 4)
        return;
    size_t i = 0;
    for (const pl::MaterialPtr& m : {Ramp1Mat, Ramp2Mat})
        for (const char* property : {"_MainTex", "_BumpMap"}) {
            if (m)
                m->SetTexture(property, m_stageRampLook[i]);
            // Advances for a missing material too, in step with the nulls stored for it.
            ++i;
        }
    m_stageRampLook.clear();
}

void CreateCostumMapScript::CloseEditor() {
    CameraHome();
    if (MenuPort* menu = FindMenuPort(world()))
        menu->ShowMenuAgain();
    else
        pl::Log::Info("the park editor closes with no menu to hand back to");
    // Disabled and not destroyed, so the menu can enable the same editor again.
    enabled = false;
    ChangeLightColor(0);
}

// Hands the chosen park to a fresh object that outlives the scene change. It receives only the
// content needed for building, none of the GUI's pictures, so any further list that
// LoadParkForPlay comes to use must be copied here as well.
void CreateCostumMapScript::PlayPark() {
    rightplace = false;
    pl::GameObject* carrier = world().CreateGameObject(kCustomMapObjectName);
    auto* builder = carrier->AddComponent<CreateCostumMapScript>();
    builder->rightplace = false;
    // Playable reads the choice from LoadForPlay once the custom park scene is running.
    builder->LoadForPlay = PickedLoad;
    builder->LightColors = LightColors;
    builder->SkyboxMaterials = SkyboxMaterials;
    builder->Terrains = Terrains;
    builder->Parks = Parks;
    builder->ParksIndoor = ParksIndoor;
    builder->Ramps = Ramps;
    builder->Ramp1Mat = Ramp1Mat;
    builder->Ramp2Mat = Ramp2Mat;
    builder->RampTextures = RampTextures;
    builder->RampNormalMaps = RampNormalMaps;
    // Must come before LoadMap, or the scene change would take the carrier with it.
    world().DontDestroyOnLoad(carrier);
    if (MenuPort* menu = FindMenuPort(world()))
        menu->LoadMap(kCustomParkScene);
    else
        pl::Log::Warn("the park editor has no menu to launch the custom park with");
}

pl::Sequence CreateCostumMapScript::Playable() {
    rightplace = false;
    // At once: the run manager looks up "SpawnPos" right after starting this.
    LoadParkForPlay(LoadForPlay);
    // The run manager owns this sequence: should "CustomMap" be gone before
    // it resumes, only the handle is touched, never this behaviour.
    pl::Ref<pl::GameObject> self = &gameObject();
    // Fetched before the wait, because world() is called through this behaviour, which may no
    // longer exist afterwards.
    pl::World& w = world();
    co_await pl::NextFrame{};
    // The carrier has done its work once the park is built; the handle is empty if something else
    // removed it during the wait.
    if (self)
        w.Destroy(self.get());
}
