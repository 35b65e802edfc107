// Building a checked map document into the active scene.
#include "content/maps/MapLoader.h"
#include "content/maps/SkateTrickCheck.h"
#include "content/maps/Surroundings.h"
#include "platform/Camera.h"
#include "run/SKATEScript.h"
#include "run/SkateParentScript.h"

namespace parkline {

namespace {

// The piece's parameters of type T, or T's defaults when it holds others.
template <typename T>
T ParamsOf(const PieceSpec& piece) {
    // get_if gives null when the variant holds another alternative, so a piece whose kind and
    // parameters disagree is built from defaults, where std::get would throw.
    const T* p = std::get_if<T>(&piece.params);
    return p ? *p : T{};
}

// Works on its own copy of the line's values. Each test asks whether the map wrote the field, not
// what it wrote, so an explicit false or 0 still replaces the default.
CopingValues Merge(CopingValues v, const CopingOverride& o) {
    if (o.layer)
        v.layer = *o.layer;
    if (o.AmICorner)
        v.AmICorner = *o.AmICorner;
    if (o.CornerAngle)
        v.CornerAngle = *o.CornerAngle;
    return v;
}

RailValues Merge(RailValues v, const RailOverride& o) {
    if (o.RailWidth)
        v.RailWidth = *o.RailWidth;
    if (o.RightSideOnly)
        v.RightSideOnly = *o.RightSideOnly;
    return v;
}

pl::GameObject* BuildPiece(pl::World& world, const PieceSpec& piece) {
    PieceObjectSetup setup;
    setup.name = piece.name;
    setup.position = piece.position;
    setup.rotation = pl::Quaternion::Euler(piece.euler);
    setup.layer = piece.layer;
    setup.tag = piece.tag;

    // Volumes and markings have no geometry, so both must return before MakePieceGeometry is
    // reached. Within this branch every kind other than RespawnVolume becomes a drop-in volume.
    if (IsVolumeKind(piece.kind)) {
        const VolumeKind kind =
            piece.kind == PieceKind::RespawnVolume ? VolumeKind::Respawn : VolumeKind::DropIn;
        return BuildVolume(world, kind, ParamsOf<VolumeParams>(piece).size, setup);
    }
    if (piece.kind == PieceKind::Marking) {
        const MarkingParams m = ParamsOf<MarkingParams>(piece);
        return BuildMarking(world, m.width, m.length, m.color, setup);
    }

    const rampkit::PieceGeometry geometry = MakePieceGeometry(piece);
    // Loose pieces leave here with the coping and rail lists of the setup still empty; overrides
    // written for them are not looked at.
    if (IsLooseKind(piece.kind)) {
        setup.look = PieceLook::VertexColored;
        return BuildLooseObject(world, geometry, piece.mass, setup);
    }
    setup.look = piece.kind == PieceKind::Ground ? PieceLook::Floor : PieceLook::Ramp;
    setup.copingsOwnSideOnly = piece.kind == PieceKind::Spine;
    for (size_t i = 0; i < geometry.copings.size(); ++i) {
        CopingValues v = DefaultCopingValues(geometry.copings[i]);
        setup.copings.push_back(i < piece.copings.size() ? Merge(v, piece.copings[i]) : v);
    }
    for (size_t i = 0; i < geometry.rails.size(); ++i) {
        RailValues v = DefaultRailValues(geometry.rails[i]);
        setup.rails.push_back(i < piece.rails.size() ? Merge(v, piece.rails[i]) : v);
    }
    return BuildPieceObject(world, geometry, setup);
}

// The markers are children of the parent object, and the parent script lists them in document
// order.
pl::GameObject* BuildSkateParent(pl::World& world, const std::array<SkateSpotSpec, kSkateSpotCount>& spots) {
    pl::GameObject* parent = world.CreateGameObject("SKATE-Parent");
    auto* parentScript = parent->AddComponent<SkateParentScript>();
    // Emptied first so that the list ends up with exactly the spots of this map.
    parentScript->SkateSpots.clear();
    for (const SkateSpotSpec& spot : spots) {
        pl::GameObject* marker = world.CreateGameObject(spot.name, &parent->transform());
        marker->transform().SetPosition(spot.position);
        marker->transform().SetEulerAngles(spot.euler);
        auto* tricks = marker->AddComponent<SKATEScript>();
        for (int k = 0; k < kSkateTricksPerSpot; ++k) {
            const SkateTrick& trick = spot.tricks[static_cast<size_t>(k)];
            // Copies all three texts of the trick, unused "" entries included, replacing whatever
            // the field held before.
            tricks->TrickField(k).assign(trick.begin(), trick.end());
        }
        parentScript->SkateSpots.emplace_back(marker);
    }
    return parent;
}

void BuildOverviewCamera(pl::World& world, const CameraSpec& setup) {
    pl::GameObject* o = world.CreateGameObject("Main Camera");
    o->tag = "MainCamera";
    o->transform().SetPosition(setup.position);
    // The position must be set first, because the direction to the target is worked out from where
    // the camera stands.
    o->transform().LookAt(setup.lookAt);
    auto* camera = o->AddComponent<pl::Camera>();
    camera->fieldOfView = setup.fieldOfView;
    camera->farClipPlane = 2000.0f;
}

}  // namespace

// Expects a document that has passed its checks: nothing here reports a failure, and ok is set
// once everything is in place. The pieces in the result keep the order of map.pieces, so index i
// means the same piece in both.
MapBuildResult BuildMap(pl::World& world, const MapDocument& map) {
    MapBuildResult result;
    BuildSurroundings(world, map.surroundings);
    result.pieces.reserve(map.pieces.size());
    for (const PieceSpec& piece : map.pieces)
        result.pieces.push_back(BuildPiece(world, piece));

    result.spawn = world.CreateGameObject("SpawnPos");
    result.spawn->transform().SetPosition(map.spawnPosition);
    result.spawn->transform().SetEulerAngles(map.spawnEuler);
    if (map.skate)
        result.skateParent = BuildSkateParent(world, *map.skate);
    if (map.camera)
        BuildOverviewCamera(world, *map.camera);
    result.ok = true;
    return result;
}

// Parsing finishes before the first object is created, so bad text leaves the world as it was and
// comes back as an error. The trick label check belongs to LoadMap and is not made here.
MapBuildResult BuildMapFromJson(pl::World& world, std::string_view text, std::string_view sourceName) {
    MapParseResult parsed = ParseMapDocument(text, sourceName);
    if (!parsed.ok()) {
        MapBuildResult result;
        result.error = parsed.error;
        return result;
    }
    return BuildMap(world, *parsed.map);
}

// Both the parser and the trick check run before BuildMap, so a refused file adds nothing to the
// world. The caller gets ok as false with the reason in error.
MapBuildResult LoadMap(pl::World& world, const std::filesystem::path& file) {
    MapParseResult parsed = ReadMapFile(file);
    if (!parsed.ok()) {
        MapBuildResult result;
        result.error = parsed.error;
        return result;
    }
    // A S-K-A-T-E trick no label can write could never be landed.
    if (std::string error = CheckSkateTricks(*parsed.map, file.filename().string()); !error.empty()) {
        MapBuildResult result;
        result.error = std::move(error);
        return result;
    }
    return BuildMap(world, *parsed.map);
}

}  // namespace parkline
