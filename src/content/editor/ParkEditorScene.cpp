/*
 * Sets up the scene where custom parks are edited and stands in for the menu around the editor.
 * BuildParkEditorScene puts the camera, the DevMenuPort and the editor on one object, which is why
 * OnGUI can reach the editor with GetComponent. Control then turns on menuShown: ShowMenuAgain
 * sets it, and the button in OnGUI clears it and hands the screen back to the editor. LoadMap
 * leaves this loop by replacing the run manager and loading the park's scene.
 */
#include "content/editor/ParkEditorScene.h"

#include "content/RunManagerTemplate.h"
#include "content/editor/ParkKit.h"
#include "editor/CreateCostumMapScript.h"
#include "platform/Camera.h"
#include "platform/Gui.h"
#include "platform/Light.h"
#include "platform/Log.h"
#include "platform/RenderSettings.h"
#include "rider/RunReports.h"

namespace parkline {

namespace {

// The camera's place in the menu: off the park's near corner.
const pl::Vector3 kMenuCameraAt{300.0f, 14.0f, 230.0f};
const pl::Vector3 kMenuCameraEuler{12.0f, 0.0f, 0.0f};

pl::GameObject* BuildSun(pl::World& world) {
    pl::GameObject* sun = world.CreateGameObject("Directional light");
    sun->transform().SetEulerAngles({48.0f, 35.0f, 0.0f});
    sun->AddComponent<pl::Light>();
    return sun;
}

}  // namespace

void BuildBareCustomParkScene(pl::World& world) {
    pl::RenderSettings::Ensure(world);
    BuildSun(world);
    pl::GameObject* spawn = world.CreateGameObject("SpawnPos");
    spawn->transform().SetPosition({300.0f, 1.0f, 300.0f});
}

void BuildParkEditorScene(pl::World& world) {
    if (!world.HasScene(kCustomParkScene))
        world.RegisterScene(kCustomParkScene, BuildBareCustomParkScene);

    const ParkKit& kit = ParkKitOf(world);
    pl::RenderSettings::Ensure(world).skybox = kit.menuSky;
    BuildSun(world);

    pl::GameObject* cam = world.CreateGameObject(kMenuPortObjectName);
    cam->tag = "MainCamera";
    cam->transform().SetPosition(kMenuCameraAt);
    cam->transform().SetEulerAngles(kMenuCameraEuler);
    auto* camera = cam->AddComponent<pl::Camera>();
    camera->farClipPlane = 2000.0f;
    cam->AddComponent<DevMenuPort>();
    auto* editor = cam->AddComponent<CreateCostumMapScript>();
    FillParkEditor(world, *editor);
}

void DevMenuPort::ShowMenuAgain() {
    menuShown = true;
}

void DevMenuPort::LoadMap(int scene) {
    // The run manager the command line made for this scene has nothing to run here.
    while (pl::GameObject* old = world().Find(kRunManagerObjectName))
        world().Destroy(old);
    // Starts from default settings; only touch is carried over from the world's own, and without
    // that service it keeps its default.
    LaunchSettings launch;
    launch.scene = scene;
    launch.gameMode = 2;
    if (const LaunchSettings* cmd = world().service<LaunchSettings>())
        launch.touch = cmd->touch;
    if (!LaunchRunManager(world(), launch))
        pl::Log::Error("no run manager: the custom park cannot be played");
    world().LoadScene(scene);
}

void DevMenuPort::OnGUI() {
    // The flag starts false, so nothing is drawn until ShowMenuAgain has been called.
    if (!menuShown)
        return;
    pl::Gui* gui = world().service<pl::Gui>();
    if (!gui)
        return;
    // Rectangles are fractions of the screen: at 1000 by 500 the button covers x 400 to 600 and y
    // 225 to 275.
    const float w = gui->screenWidth(), h = gui->screenHeight();
    gui->Label({0.3f * w, 0.3f * h, 0.4f * w, 0.1f * h}, "Park editor (development scene)");
    if (gui->Button({0.4f * w, 0.45f * h, 0.2f * w, 0.1f * h}, "Custom Maps")) {
        menuShown = false;
        if (auto* editor = gameObject().GetComponent<CreateCostumMapScript>()) {
            editor->enabled = true;
            editor->rightplace = true;
        }
    }
}

}  // namespace parkline
