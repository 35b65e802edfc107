/*
 * Puts the main menu together in one pass. BuildMenuScene loads the stage, takes the camera from
 * it or makes one, hangs the chase camera, click sound, menu controller and park editor on that
 * camera, and then has FillMenuScript pour the pictures, texts and callbacks into the controller.
 * The display model and the customization lists both draw on SharedRiderMaterials. Map pictures,
 * map titles and sounds sit in function-local statics, so they outlive a single menu scene and are
 * reused by the next. The callbacks run long after the build has returned and therefore capture
 * values, not references to locals.
 */
#include "content/menu/MenuScene.h"

#include <map>

#include "camera/SmoothFollow.h"
#include "content/RunManagerTemplate.h"
#include "content/editor/ParkKit.h"
#include "content/maps/GameMaps.h"
#include "content/maps/MapLoader.h"
#include "content/TrickListPictures.h"
#include "content/menu/HowToPage.h"
#include "content/menu/MenuPictures.h"
#include "content/menu/MenuTexts.h"
#include "content/rider/CustomizationPictures.h"
#include "content/rider/HudPictures.h"
#include "content/rider/MainCamTemplate.h"
#include "content/rider/PlayerTemplate.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderMaterials.h"
#include "content/rider/RiderShapes.h"
#include "editor/CreateCostumMapScript.h"
#include "menu/MenuScript.h"
#include "platform/AudioSource.h"
#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/PrefsStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Screenshot.h"
#include "platform/SoundSynth.h"
#include "run/MenuToMap.h"

namespace parkline {

namespace {

// The whole sound set is made on the first call and kept in a static, so the returned reference
// stays valid for the rest of the run.
const pl::AudioClipPtr& MenuClick() {
    static const pl::SoundSynth::Sounds sounds = pl::SoundSynth::MakeAll();
    return sounds.menuClick;
}

// A rendered map picture, read once per run of the program and file.
pl::TexturePtr MapPicture(int scene) {
    // Keyed by the file's path rather than the scene number, so a changed data folder gets entries
    // of its own.
    static std::map<std::filesystem::path, pl::TexturePtr> loaded;
    const std::filesystem::path file = MapPictureFile(scene);
    auto it = loaded.find(file);
    if (it != loaded.end())
        return it->second;
    pl::TexturePtr picture;
    // With an error code, exists() reports a failed lookup as false instead of throwing, and the
    // map simply has no picture.
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        if (auto t = pl::LoadPng(file))
            picture = MapPanelPicture(*t);
    // A null picture is stored too: a missing or unreadable file is not tried again during this
    // run, and FillMenuScript puts the placeholder in its place.
    loaded[file] = picture;
    return picture;
}

// Looks the camera up by name, so the stage has to be loaded before this is called.
pl::GameObject* MenuCamera(pl::World& world) {
    if (pl::GameObject* cam = world.Find(kMenuCameraName))
        return cam;
    // The stage did not load: a camera of our own, so the menu still draws.
    pl::GameObject* cam = world.CreateGameObject(kMenuCameraName);
    // The fallback gets the main camera's tag as well, for code that looks the camera up by tag
    // and not by name.
    cam->tag = kMainCameraTag;
    cam->AddComponent<pl::Camera>();
    cam->transform().SetPosition({0.0f, 1.45f, -5.2f});
    cam->transform().LookAt({0.2f, 0.95f, 0.0f});
    return cam;
}

// Returns the root even when the rider model fails to build: the failure is logged, and the menu
// still has an object to turn and follow.
pl::GameObject* BuildDisplayModel(pl::World& world) {
    pl::GameObject* root = world.CreateGameObject(kMenuModelName);
    root->transform().SetPosition(kMenuModelPosition);
    root->transform().SetEulerAngles({0.0f, kMenuModelYaw, 0.0f});
    if (!BuildRiderModel(world, &root->transform(), SharedRiderMaterials()))
        pl::Log::Error("the menu's display model could not be built");
    // The point the camera options' preview chases, a little above the bike.
    pl::GameObject* camPos = world.CreateGameObject("CamPos");
    // Parented first, then placed, so the height of 0.677 is measured from the model's root and
    // follows it when the model is moved or turned.
    camPos->transform().SetParent(&root->transform(), false);
    camPos->transform().SetLocalPosition({0.0f, 0.677f, 0.0f});
    return root;
}

// A ring on the floor round the display model while the camera preview is
// open: it marks what the chase camera follows.
pl::GameObject* BuildCircleMarker(pl::World& world) {
    pl::GameObject* ring = world.CreateGameObject("CircleTrans");
    // Lifted 0.02 above the model's origin, which itself lies at y = 0.
    ring->transform().SetPosition(kMenuModelPosition + pl::Vector3{0.0f, 0.02f, 0.0f});
    ShapeBuilder shape("CamCircle");
    shape.Torus({0.0f, 0.0f, 0.0f}, pl::Vector3::up(), 1.1f, 0.025f, 48, 6);
    pl::MaterialPtr mat = pl::MakeMaterial("CamCircle", {0.35f, 0.8f, 1.0f, 1.0f});
    mat->unlit = true;
    ring->AddComponent<pl::MeshRenderer>(shape.Finish(), mat);
    // Starts hidden; BuildMenuScene hands the ring to the controller as CircleTrans.
    ring->SetActive(false);
    return ring;
}

// Hands the controller the same shared material set that BuildDisplayModel gives the rider model,
// together with the pictures its pickers show.
void FillCustomization(MenuScript& menu) {
    const RiderMaterials& m = SharedRiderMaterials();
    menu.CustomMats = m.clothing;
    menu.SkinMats = m.skin;
    menu.AccMaterial = m.accessory;
    menu.DesignMat = m.design;
    menu.MainMat = m.frame;
    menu.SteerMat = m.steer;
    menu.PegsMat = m.pegs;
    menu.RimsMat = m.rims;
    menu.CrankMat = m.crank;
    menu.TireMat = m.tire;
    menu.HandleMat = m.handle;
    menu.SeatMat = m.seat;
    const CustomizationPictures& p = SharedCustomizationPictures();
    menu.colorPicker = p.colorWheel;
    menu.colorSelecter = p.marker;
    menu.SkinColors.assign(p.skinColors.begin(), p.skinColors.end());
    menu.SkinTexts.assign(p.skinButtons.begin(), p.skinButtons.end());
    menu.BikePartIcons.assign(p.partIcons.begin(), p.partIcons.end());
    menu.DesignTextures = p.designs;
    menu.ShirtsNormal = p.shirtNormals;
    menu.PantsNormal = p.pantsNormals;
    // The layout editor shows the rider's own button pictures.
    const HudPictures& hud = SharedHudPictures();
    // Entries are found by position, so the null in slot 8 has to stay: without it the manual
    // button would slide from slot 9 to slot 8.
    menu.PlayGUITextures = {hud.jump,  hud.special, hud.flipForward, hud.flipBack, hud.pedal,
                            hud.brake, hud.turnLeft, hud.turnRight, nullptr, hud.manual};
}

// Order matters in two places: HowToLink must be set before the page maker captures it, and
// MenuToMapPfb is set here only if a template exists, which the bindings callback checks again.
void FillMenuScript(pl::World& world, MenuScript& menu, pl::GameObject& model) {
    const MenuPictures& pictures = SharedMenuPictures();
    // Scenes count from 1 and the texture slots from 0, so slot 0 holds the picture of map1.png.
    for (int i = 0; i < MenuScript::kMapCount; ++i) {
        pl::TexturePtr picture = MapPicture(i + 1);
        menu.MapTextures[static_cast<size_t>(i)] = picture ? picture : pictures.mapPlaceholder;
    }
    // Read only when a list asks: the menu's start-up reads no map.
    menu.MapTitle = [](int scene) -> std::string {
        // Shared by every menu scene of the run; a map file changed on disk keeps its old title
        // here until the program restarts.
        static std::map<int, std::string> titles;
        auto it = titles.find(scene);
        if (it == titles.end()) {
            const std::string_view file = parkline::MapFileOfScene(scene);
            const parkline::MapParseResult parsed =
                file.empty() ? parkline::MapParseResult{} : parkline::ReadMapFile(parkline::MapFilePath(file));
            // A scene without a file, or one whose file does not parse, is remembered with an
            // empty title, so a failing map is not read again each time a list is drawn.
            it = titles.emplace(scene, parsed.ok() ? parsed.map->name : std::string{}).first;
        }
        return it->second;
    };
    menu.MapLockedTexture = pictures.mapLocked;
    menu.MapComingSoonTexture = pictures.mapComingSoon;
    // Copies all seven slots, the unused slot 0 included, so that indices 1 to 6 mean the same
    // button on both sides.
    for (size_t k = 0; k < pictures.rightMenu.size(); ++k)
        menu.RightMenuTextures[k] = pictures.rightMenu[k];
    menu.greytext = pictures.grey;
    menu.yellowtext = pictures.yellow;
    menu.bluetext = pictures.blue;
    menu.BlackText = pictures.black;
    menu.FiveStars = pictures.fiveStars;
    menu.CustomSkin = MakeMenuSkin();

    const MenuTexts& texts = SharedMenuTexts();
    menu.GameModeTitles = texts.gameModeTitles;
    menu.GameModeText = texts.gameModeText;
    menu.AllTips = texts.tips;
    menu.SkillNames = texts.skillNames;
    menu.HowToLink = texts.howToLink;
    menu.PrivacyLink = texts.privacyLink;
    menu.RatingLink = texts.ratingLink;
    const TrickListLines& lines = SharedTrickListLines();
    menu.TrickListLines = lines.tricks;
    menu.GrindListLines = lines.grinds;

    menu.Items = RiderItemCatalogue();
    FillCustomization(menu);
    menu.followobj = &model;
    if (pl::GameObject* tpl = SharedRunManagerTemplate(world)) {
        menu.MenuToMapPfb = tpl;
        // The run's own trick list pictures, when content has made them.
        if (auto* manager = tpl->GetComponent<MenuToMap>()) {
            // These are starting values; RideBindingsShown replaces them on the menu and on the
            // template alike.
            menu.TrickListText = manager->TrickListText;
            menu.GrindListText = manager->GrindListText;
        }
    }
    // The trick lists and the how-to page name the riding controls in force:
    // the menu hands them over at its start and after every change.
    menu.RideBindingsShown = [](MenuScript& m, const rider::RideBindings& controls) {
        // The menu comes in as an argument, so the callback keeps no pointer to it.
        const TrickListPictures& lists = SharedTrickListPictures(controls);
        m.TrickListText = lists.trickList;
        m.GrindListText = lists.grindList;
        if (m.MenuToMapPfb)
            if (auto* manager = m.MenuToMapPfb->GetComponent<MenuToMap>()) {
                // The template is updated along with the menu, so the trick lists held for a run
                // match the controls shown here.
                manager->TrickListText = lists.trickList;
                manager->GrindListText = lists.grindList;
            }
    };
    // The page is written when it is opened, into the profile's folder (none
    // for a profile in memory: the shipped page then).
    const pl::PrefsStore* prefs = world.prefs();
    const std::filesystem::path pageFolder =
        prefs && !prefs->path().empty() ? prefs->path().parent_path() : std::filesystem::path{};
    // Link and folder are captured by value because the callback outlives this function's locals;
    // a later change to menu.HowToLink does not reach it.
    menu.HowToPageMaker = [howTo = menu.HowToLink, pageFolder](const rider::RideBindings& controls) {
        return HowToPageFor(howTo, controls, pageFolder);
    };
}

}  // namespace

// Scene 3 gives maps/map3.png under the menu's data folder. The path is only composed; whether the
// file exists is for the caller to check.
std::filesystem::path MapPictureFile(int scene) {
    return MenuDataFolder() / "maps" / ("map" + std::to_string(scene) + ".png");
}

void BuildMenuScene(pl::World& world) {
    // Comes first because MenuCamera searches the loaded stage for its camera. The result is
    // dropped on purpose: a failed load is covered by the fallback camera.
    const MapBuildResult stage = LoadMap(world, MenuDataFolder() / "stage.json");
    (void)stage;
    pl::GameObject* cam = MenuCamera(world);
    auto* follow = cam->AddComponent<SmoothFollow>();
    // Switched off so that it does not move the menu's camera before the preview asks for it.
    follow->enabled = false;
    auto* click = cam->AddComponent<pl::AudioSource>();
    click->clip = MenuClick();
    pl::GameObject* model = BuildDisplayModel(world);
    auto* menu = cam->AddComponent<MenuScript>();
    menu->click = click;
    menu->CircleTrans = BuildCircleMarker(world);
    FillMenuScript(world, *menu, *model);
    // The park editor shares the camera, asleep until "Custom Maps".
    auto* editor = cam->AddComponent<CreateCostumMapScript>();
    FillParkEditor(world, *editor);
    // Filled first and then put to sleep; the controller receives it below as the behaviour to
    // wake.
    editor->enabled = false;
    menu->CustomMapController = pl::Ref<pl::Behaviour>(editor);
}

}  // namespace parkline
