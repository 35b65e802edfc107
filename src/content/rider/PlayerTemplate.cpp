/*
 * Assembles the rider template: physics on the root, a flip pivot holding the model, and separate
 * children for sounds, the grind box and the wall probe. Data that can fail to load is checked
 * before the objects that depend on it are made, and a failure returns parts with a null root. The
 * model builder also works alone for display models. Layer setup is a separate call that acts on
 * the physics world, not on the template.
 */
#include "content/rider/PlayerTemplate.h"

#include "content/rider/RiderAnimator.h"
#include "content/rider/RiderBuild.h"
#include "content/rider/RiderItems.h"
#include "content/rider/RiderSkeleton.h"
#include "content/rider/RiderSounds.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "rider/SoundScript.h"

namespace parkline {

// Both data sources are checked before the first object is made, so a null result leaves nothing
// behind in the world.
pl::GameObject* BuildRiderModel(pl::World& world, pl::Transform* parent, const RiderMaterials& materials) {
    const RiderSkeleton* skeleton = DefaultRiderSkeleton();
    std::shared_ptr<const pl::AnimatorController> graph = RiderAnimatorController();
    if (!skeleton || !graph) {
        pl::Log::Error("rider model: the skeleton or the animation graph did not load");
        return nullptr;
    }
    pl::GameObject* model = world.CreateGameObject(kModelName, parent);
    model->layer = kRiderLayer;
    BuildSkeletonBones(world, model->transform(), *skeleton, kRiderLayer);
    pl::Transform& modelTransform = model->transform();
    // Finds a bone by its path below the model, which is why the skeleton is built before the
    // parts that ask for bones.
    BoneResolver bones = [&modelTransform](const std::string& path) { return modelTransform.Find(path); };
    BuildRiderParts(world, modelTransform, *skeleton, bones, materials, kRiderLayer);
    pl::Animator* anim = model->AddComponent<pl::Animator>();
    anim->SetController(graph);
    return model;
}

PlayerTemplateParts BuildPlayerTemplate(pl::World& world, const PlayerTemplateOptions& options) {
    PlayerTemplateParts parts;
    // Loaded before the template exists, so a failure here needs no clean-up.
    TrickTableLoadResult tricks = LoadCheckedTrickTable();
    if (!tricks.ok()) {
        pl::Log::Error("PlayerPfb: the trick table did not load");
        return parts;
    }
    const RiderMaterials& materials = options.materials ? *options.materials : SharedRiderMaterials();

    pl::GameObject* root = world.CreateTemplate(kPlayerTemplateName);
    root->layer = kRiderLayer;
    pl::GameObject* salto = world.CreateGameObject(kSaltoObjName, &root->transform());
    salto->layer = kRiderLayer;
    pl::GameObject* model = BuildRiderModel(world, &salto->transform(), materials);
    if (!model) {
        // The root and pivot already exist at this point; removing the root takes the pivot with
        // it, and parts.root is still null, so ok() reports the failure.
        world.DestroyImmediate(root);
        pl::Log::Error("PlayerPfb: the rider model could not be built");
        return parts;
    }
    // Lowers the model by kRideHeight, which puts its origin at the collider's lowest point while
    // the pivot stays at root height. Flips therefore turn the rider about a point 0.675 above the
    // wheels' ground, not about the ground itself.
    model->transform().SetLocalPosition(kModelPosition);

    auto* body = root->AddComponent<pl::Rigidbody>();
    body->SetMass(kRiderMass);
    body->SetDrag(kRiderDrag);
    body->SetAngularDrag(kRiderAngularDrag);
    body->SetCenterOfMass(kRiderCenterOfMass);
    // Keeps the body simulated even when the rider stands still.
    body->SetCanSleep(false);
    auto* sphere = root->AddComponent<pl::SphereCollider>();
    sphere->SetRadius(kRiderColliderRadius);
    // The centre is at 0.3 - 0.675 = -0.375, so the sphere's lowest point is at -0.675. Change the
    // radius or ride height through the constants to keep the two in step.
    sphere->SetCenter(kRiderColliderCenter);

    pl::GameObject* sounds = world.CreateGameObject(kSoundsName, &root->transform());
    sounds->layer = kRiderLayer;
    const pl::SoundSynth::Sounds* clips = options.sounds;
    pl::AudioClipPtr clipFor[kRiderSoundCount] = {};
    if (clips) {
        // Indices follow RiderSound: Click, Slide, Jump, Land, Skid, Challenge. Reordering the
        // enum means reordering these lines.
        clipFor[0] = clips->freewheelClick;
        clipFor[1] = clips->railSlide;
        clipFor[2] = clips->jump;
        clipFor[3] = clips->landing;
        clipFor[4] = clips->skid;
        clipFor[5] = clips->challengeChime;
    }
    // All six sources are made even without clips, so soundSources keeps its indices. Only the
    // click and the slide loop; the others play once per start.
    for (int i = 0; i < kRiderSoundCount; ++i) {
        auto* source = sounds->AddComponent<pl::AudioSource>();
        source->clip = clipFor[i];
        source->loop = i == static_cast<int>(RiderSound::Click) || i == static_cast<int>(RiderSound::Slide);
        parts.soundSources[static_cast<size_t>(i)] = source;
    }
    if (clips) {
        // The rider's own sound designs, and a source for each of the extra
        // sounds in SoundScript's field order (three tyre loops, crash, line
        // landed, surroundings), which its UseClips takes up.
        FillSoundDesigns(*sounds->AddComponent<SoundDesigns>(), SharedRiderSoundClips());
        // Added after the six, so the component order on this object stays fixed. These are not
        // recorded in soundSources.
        for (int i = 0; i < kExtraSoundCount; ++i)
            sounds->AddComponent<pl::AudioSource>();
    }

    pl::GameObject* rail = world.CreateGameObject(kBikeRailName, &root->transform());
    rail->layer = kRiderLayer;
    auto* box = rail->AddComponent<pl::BoxCollider>();
    box->SetSize(kBikeRailSize);
    box->SetCenter(kBikeRailCenter);
    // A trigger reports overlaps without pushing the bike. The box spans z -0.3 to 0.7 and y -0.57
    // to -0.27, so its underside stays 0.105 above flat ground.
    box->SetIsTrigger(true);

    pl::GameObject* slope = world.CreateGameObject(kSlopeObjName, &root->transform());
    slope->layer = kRiderLayer;
    slope->transform().SetLocalPosition(kSlopeObjPosition);

    parts.root = root;
    parts.body = body;
    parts.collider = sphere;
    parts.saltoObj = salto;
    parts.model = model;
    parts.anim = model->GetComponent<pl::Animator>();
    parts.sounds = sounds;
    parts.bikeRail = rail;
    parts.bikeRailBox = box;
    parts.slopeObj = slope;
    parts.eyeTransform = model->transform().Find(kFirstPersonEyePath);
    // A shirt missing from the model leaves a null entry; the template is still returned as built.
    for (size_t i = 0; i < 2; ++i) {
        pl::Transform* shirt = model->transform().Find(UnHoodedShirtNames()[i]);
        parts.unHoodedShirts[i] = shirt ? &shirt->gameObject() : nullptr;
    }
    parts.groundMask = kGroundMask;
    // Moves the table out of the load result, which is not read again; ok() was checked at the
    // top.
    parts.trickTable = std::move(*tricks.table);
    return parts;
}

// Switches off four layer pairs: 8 with 9, 8 with 10, 9 with 9 and 9 with 10. Other pairs keep the
// setting they have.
void ConfigureRiderLayers(pl::World& world) {
    if (!world.service<pl::PhysicsWorld>())
        return;
    pl::Physics::IgnoreLayerCollision(world, kRiderLayer, kRagDollLayer);
    pl::Physics::IgnoreLayerCollision(world, kRiderLayer, kRagDollBikeLayer);
    pl::Physics::IgnoreLayerCollision(world, kRagDollLayer, kRagDollLayer);
    pl::Physics::IgnoreLayerCollision(world, kRagDollLayer, kRagDollBikeLayer);
}

}  // namespace parkline
