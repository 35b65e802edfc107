#pragma once
// The test park, scene kTestParkScene: "SpawnPos" facing a straight, flat,
// obstacle-free runway, with one of each ramp-kit feature beside it. Rider
// scenario tests start the rider in front of a feature with the positions
// and headings below; data/maps/testpark.json places the features, and a
// test keeps the two in step.
//
// Frame: y up, heading 0 along +z, 90 along +x. The park floor's top is y = 0;
// approach points are at the spawn height (1), from which a rider settles
// onto the floor.
//
// Left of the runway (x < 0): kicker, bank, the corner quarter pipe with a
// straight quarter pipe on each side (decks with a bank down the back),
// stairs, a spine. Right (x > 0): a rail in two pieces joined at 20 degrees,
// a ledge, a 40 m wall with a kicker launching at it, a drop-in deck whose
// coping is on layer 12, light, medium and heavy loose boxes and a cone, a
// funbox and a pyramid. A respawn volume lies below everything.
// Ridden without a run manager, the park's copings spawn their transition
// volumes from a template of the park's own.
#include "platform/Math.h"
#include "platform/World.h"

namespace parkline {

inline constexpr int kTestParkScene = 100;
inline constexpr const char* kTestParkFile = "testpark.json";

// The runway: from SpawnPos along +z, 10 wide (x -5 .. 5), nothing on it.
inline constexpr pl::Vector3 kTestParkSpawn{0.0f, 1.0f, -130.0f};
inline constexpr float kTestParkSpawnHeading = 0.0f;
inline constexpr float kTestParkRunwayLength = 290.0f;
inline constexpr float kTestParkRunwayHalfWidth = 5.0f;

// Riding from `approach` along `heading` meets `object` (a piece's root)
// after `distance`, on flat floor all the way: that is where the piece's
// foot (a ramp's front edge on the floor, a box's or a wall's face) stands.
struct TestParkFeature {
    const char* object;
    pl::Vector3 approach;
    float heading;
    float distance;
};

inline constexpr TestParkFeature kTestParkKicker{"Kicker", {-12.0f, 1.0f, -125.0f}, 0.0f, 30.0f};
inline constexpr TestParkFeature kTestParkBank{"Bank", {-20.0f, 1.0f, -125.0f}, 0.0f, 30.0f};
// Straight coping at (-35, 2, -36.97), forward -z, 10 long.
inline constexpr TestParkFeature kTestParkQuarterPipe{"QuarterPipe", {-35.0f, 1.0f, -70.0f}, 0.0f, 30.5f};
// The other straight quarter pipe, facing +x; coping at (-43.03, 2, -45), forward +x.
inline constexpr TestParkFeature kTestParkQuarterPipeSide{
    "QuarterPipeSide", {-18.0f, 1.0f, -45.0f}, 270.0f, 22.5f};
// Into the corner (axis at (-40, 0, -40)) along its diagonal, meeting the
// middle one of its three copings ("CornerQuarterPipe/Coping1") head on;
// the face starts half a unit beyond the axis.
inline constexpr TestParkFeature kTestParkCorner{"CornerQuarterPipe", {-28.0f, 1.0f, -52.0f}, 315.0f, 17.47f};
inline constexpr TestParkFeature kTestParkWallKicker{"WallKicker", {30.37f, 1.0f, -84.10f}, 20.0f, 15.0f};
// The wall's riding face is x = 37.8 from z = -80 to -40, 3.5 high; from here it
// is met side-on.
inline constexpr TestParkFeature kTestParkWall{"Wall", {28.0f, 1.0f, -60.0f}, 90.0f, 9.8f};
// Up the back bank, over the deck to the coping at (24, 2, -12.19), forward +z, 4 long.
inline constexpr TestParkFeature kTestParkDropInDeck{"DropInDeck", {24.0f, 1.0f, -35.0f}, 0.0f, 15.81f};
// Loose boxes of mass 4, 15 and 40 (below 10, 10 to 20, 20 and more) and a
// cone of mass 1.5, each in a lane of its own.
inline constexpr TestParkFeature kTestParkLightBox{"LightBox", {10.0f, 1.0f, -60.0f}, 0.0f, 19.7f};
inline constexpr TestParkFeature kTestParkMediumBox{"MediumBox", {14.0f, 1.0f, -60.0f}, 0.0f, 19.6f};
inline constexpr TestParkFeature kTestParkHeavyBox{"HeavyBox", {18.0f, 1.0f, -60.0f}, 0.0f, 19.5f};
inline constexpr TestParkFeature kTestParkCone{"Cone", {8.0f, 1.0f, -40.0f}, 0.0f, 14.82f};

inline constexpr TestParkFeature kTestParkFeatures[] = {
    kTestParkKicker,   kTestParkBank,       kTestParkQuarterPipe, kTestParkQuarterPipeSide,
    kTestParkCorner,   kTestParkWallKicker, kTestParkWall,        kTestParkDropInDeck,
    kTestParkLightBox, kTestParkMediumBox,  kTestParkHeavyBox,    kTestParkCone,
};

// Grind lines: riding from `approach` along `heading`, the rail trigger
// `object` (a child path) starts after `distance`, its forward along the heading.
struct TestParkGrind {
    const char* object;
    pl::Vector3 approach;
    float heading;
    float distance;
};
// RailA (8 long, top 0.45 high) runs on into RailB, turned 20 degrees right.
inline constexpr TestParkGrind kTestParkRailA{"RailA/Rail0", {12.0f, 1.0f, -115.0f}, 0.0f, 20.0f};
inline constexpr TestParkGrind kTestParkRailB{"RailB/Rail0", {12.0f, 1.0f, -87.0f}, 20.0f, 0.0f};
// The ledge's right-hand (+x) edge, ground on its outer side.
inline constexpr TestParkGrind kTestParkLedgeEdge{"Ledge/Rail0", {20.25f, 1.0f, -110.0f}, 0.0f, 21.0f};

// Below the floor everywhere: its top is y = -20.
inline constexpr const char* kTestParkRespawnVolume = "RespawnVolume";
inline constexpr float kTestParkRespawnTop = -20.0f;

// Builds the park from data/maps/testpark.json (nothing, with one log line,
// when the file is bad).
void BuildTestParkScene(pl::World& world);

}  // namespace parkline
