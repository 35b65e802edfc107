#pragma once
// A map as read from its file, before anything is built: plain data, checked
// and bounded by the parser (MapLoader.h describes the file).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "content/maps/PieceObjects.h"
#include "content/rampkit/RampKit.h"

namespace parkline {

enum class PieceKind {
    Ground,
    Kicker,
    Bank,
    QuarterPipe,
    CornerQuarterPipe,
    Spine,
    DropInDeck,
    Funbox,
    Pyramid,
    Ledge,
    Wall,
    Stairs,
    Rail,
    LooseBox,
    Cone,
    RespawnVolume,
    DropInVolume,
    Marking,
    Hubba,
};
inline constexpr int kPieceKindCount = static_cast<int>(PieceKind::Hubba) + 1;

// The name a map file uses ("quarterPipe") and the default object name ("QuarterPipe").
const char* PieceKindKey(PieceKind kind);
const char* PieceKindObjectName(PieceKind kind);
std::optional<PieceKind> PieceKindFromKey(std::string_view key);
bool IsLooseKind(PieceKind kind);
bool IsVolumeKind(PieceKind kind);

struct VolumeParams {
    pl::Vector3 size{10.0f, 2.0f, 10.0f};
};
struct MarkingParams {
    float width = 0.15f;
    float length = 10.0f;
    pl::Color color{0.95f, 0.95f, 0.92f, 1.0f};
};

using PieceParams =
    std::variant<rampkit::GroundParams, rampkit::KickerParams, rampkit::BankParams,
                 rampkit::QuarterPipeParams, rampkit::CornerQuarterPipeParams, rampkit::SpineParams,
                 rampkit::DropInDeckParams, rampkit::FunboxParams, rampkit::PyramidParams,
                 rampkit::LedgeParams, rampkit::WallParams, rampkit::StairsParams, rampkit::RailParams,
                 rampkit::LooseBoxParams, rampkit::ConeParams, VolumeParams, MarkingParams,
                 rampkit::HubbaParams>;

// Per-line designer values written in the map; what is left out keeps the
// line's own value.
struct CopingOverride {
    std::optional<int> layer;
    std::optional<bool> AmICorner;
    std::optional<float> CornerAngle;
};
struct RailOverride {
    std::optional<float> RailWidth;
    std::optional<bool> RightSideOnly;
};

struct PieceSpec {
    PieceKind kind = PieceKind::Ground;
    std::string name;
    pl::Vector3 position;
    pl::Vector3 euler;  // degrees, applied z, then x, then y
    int layer = kDefaultLayer;
    std::string tag = "Untagged";
    PieceParams params;
    float mass = 0.0f;  // loose objects
    std::vector<CopingOverride> copings;
    std::vector<RailOverride> rails;
};

// How many coping and rail lines a piece of these parameters has (what the
// per-line lists of a map entry may address).
int CopingLineCount(const PieceSpec& piece);
int RailLineCount(const PieceSpec& piece);
// The piece's geometry (volumes and markings have none).
rampkit::PieceGeometry MakePieceGeometry(const PieceSpec& piece);

struct SkySpec {
    pl::Color top{0.30f, 0.53f, 0.86f, 1.0f};
    pl::Color horizon{0.78f, 0.86f, 0.95f, 1.0f};
    pl::Color ground{0.60f, 0.60f, 0.56f, 1.0f};
    float sunSize = 2.0f;
};
struct LightSpec {
    pl::Color color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    pl::Vector3 euler{50.0f, 30.0f, 0.0f};
    float shadowStrength = 0.8f;
};
struct AmbientSpec {
    pl::Color sky{0.48f, 0.53f, 0.62f, 1.0f};
    pl::Color ground{0.34f, 0.31f, 0.28f, 1.0f};
};
struct FogSpec {
    pl::Color color{0.78f, 0.86f, 0.95f, 1.0f};
    float start = 80.0f;
    float end = 450.0f;
};
struct TerrainSpec {
    pl::Vector3 position{0.0f, -0.01f, 0.0f};
    rampkit::TerrainParams params;
};
struct Surroundings {
    SkySpec sky;
    LightSpec light;
    AmbientSpec ambient;
    std::optional<FogSpec> fog;
    std::optional<TerrainSpec> terrain;
    int texturePack = 0;
};

// An overview camera for maps looked at without a rider.
struct CameraSpec {
    pl::Vector3 position;
    pl::Vector3 lookAt{0.0f, 0.0f, 1.0f};
    float fieldOfView = 60.0f;
};

inline constexpr int kSkateSpotCount = 4;
inline constexpr int kSkateTricksPerSpot = 5;
inline constexpr int kSkateTextsPerTrick = 3;
// One trick to do: one to three trick-label texts, unused entries "".
using SkateTrick = std::array<std::string, kSkateTextsPerTrick>;

struct SkateSpotSpec {
    std::string name;
    pl::Vector3 position;
    pl::Vector3 euler;
    std::array<SkateTrick, kSkateTricksPerSpot> tricks;
};

// What the menu shows of a map: how it rides and the three lines most worth
// riding there. The name is the document's own.
inline constexpr int kBestLineCount = 3;
inline constexpr size_t kMaxFeelLength = 200;
struct MapDescription {
    std::string feel;
    std::array<std::string, kBestLineCount> bestLines;
};

struct MapDocument {
    std::string name;
    std::optional<MapDescription> description;
    pl::Vector3 spawnPosition;
    pl::Vector3 spawnEuler;
    Surroundings surroundings;
    std::optional<CameraSpec> camera;
    std::vector<PieceSpec> pieces;
    std::optional<std::array<SkateSpotSpec, kSkateSpotCount>> skate;
};

}  // namespace parkline
