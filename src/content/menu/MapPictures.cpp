/*
 * Wraps each registered map scene in a second scene meant for taking its picture. The wrapper puts
 * a run manager object in place before the map's builder runs, removes it afterwards and adds a
 * camera if the map brought none.
 */
#include "content/menu/MapPictures.h"

#include "content/rider/MainCamTemplate.h"
#include "menu/MenuScript.h"
#include "platform/Camera.h"
#include "platform/Log.h"

namespace parkline {

namespace {

constexpr const char* kSpawnName = "SpawnPos";

void DestroyRunManagers(pl::World& world) {
    // Each pass must remove the object at once, or Find would return the same one again. The loop
    // also takes any further object of that name the map has made.
    while (pl::GameObject* o = world.Find(MenuScript::kRunManagerObjectName))
        world.DestroyImmediate(o);
}

// Behind and above the spawn point, looking along the way the rider starts.
void PlaceFallbackCamera(pl::World& world) {
    pl::GameObject* spawn = world.Find(kSpawnName);
    pl::GameObject* cam = world.CreateGameObject("Main Camera");
    cam->tag = kMainCameraTag;
    auto* camera = cam->AddComponent<pl::Camera>();
    camera->farClipPlane = 2000.0f;
    const pl::Vector3 at = spawn ? spawn->transform().position() : pl::Vector3{};
    const pl::Vector3 forward = spawn ? spawn->transform().forward() : pl::Vector3::forward();
    // A spawn at (0, 1, -130) facing +z puts the camera at (0, 13, -148), looking at (0, 1, -105).
    // Without a spawn point the origin and the forward axis serve instead.
    cam->transform().SetPosition(at - forward * 18.0f + pl::Vector3{0.0f, 12.0f, 0.0f});
    cam->transform().LookAt(at + forward * 25.0f);
}

}  // namespace

void RegisterMapPictureScenes(pl::World& world) {
    for (int n = 1; n <= MenuScript::kMapCount; ++n) {
        pl::World::SceneBuilder map = world.sceneBuilder(n);
        if (!map)
            continue;
        // The builder is copied into the lambda, so map 3 becomes scene 303 with the builder
        // registered at this moment.
        world.RegisterScene(kMapPictureSceneBase + n, [map](pl::World& w) {
            // A run manager present makes the map leave the rider out.
            pl::GameObject* stand = w.Find(MenuScript::kRunManagerObjectName);
            if (!stand)
                stand = w.CreateGameObject(MenuScript::kRunManagerObjectName);
            map(w);
            DestroyRunManagers(w);
            if (!w.FindWithTag(kMainCameraTag))
                PlaceFallbackCamera(w);
        });
    }
}

}  // namespace parkline
