// The best-run ghost in timed runs: kept when a run sets the record, raced
// in the next run of that map (see-through, no shadow, no collider), the
// live gap drawn where it covers no HUD element, switched off by its key.
#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "RunWorld.h"
#include "platform/Collider.h"
#include "platform/MeshRenderer.h"
#include "platform/PrefsStore.h"
#include "run/GhostRider.h"
#include "run/GhostRules.h"
#include "platform/Log.h"
#include "save/BestRun.h"
#include "save/BestRunWriter.h"
#include "save/PrefKeys.h"

namespace {

namespace fs = std::filesystem;
using runtest::RunWorld;

struct Profile {
    fs::path dir;
    Profile() {
        dir = fs::temp_directory_path() /
              ("ghostrider-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Profile() { fs::remove_all(dir); }
    // The run world on a profile stored in this folder (the ghost lives beside it).
    void Use(RunWorld& game) const {
        game.prefs = pl::PrefsStore::Open(dir);
        game.world.SetPrefs(game.prefs.get());
    }
};

GhostRider* Ghost(RunWorld& game) {
    pl::GameObject* o = game.world.Find(GhostRider::kObjectName);
    return o ? o->GetComponent<GhostRider>() : nullptr;
}

// A timed run of `scene` that scores `points` one second in and closes at
// about 3 s left, so its record is known.
void RideAndClose(const Profile& profile, int scene, int points) {
    RunWorld game;
    profile.Use(game);
    MenuToMap& m = game.LaunchRun(scene, 0);
    ASSERT_TRUE(m.RightPlace);
    game.RunFrames(60);
    m.PointsEarned = points;
    game.RunFrames(60);
    m.TimeLeft = 0.02f;
    game.RunFrames(3);
    ASSERT_TRUE(m.TimeUp);
    // The best is written off the frame; the tests below read the file itself.
    ghost::SharedBestRunWriter().Wait();
}

TEST(GhostRecord, ANewRecordIsKeptWithItsSamplesAndOnlyThen) {
    Profile profile;
    const int scene = parkline::kTestParkScene;
    RideAndClose(profile, scene, 1250);
    std::string why;
    std::optional<ghost::BestRun> best = ghost::Load(profile.dir, scene, &why);
    ASSERT_TRUE(best) << why;
    EXPECT_EQ(best->points, 1250);
    EXPECT_EQ(best->map, scene);
    EXPECT_FALSE(best->bones.empty());
    // 2 s of riding at 30 Hz, then the clock jumped to the end: samples up to 150 s.
    ASSERT_GE(best->samples.size(), 4400u);
    EXPECT_NEAR(best->samples[30].clock, 1.0f, 0.05f);
    EXPECT_EQ(ghost::PointsAt(*best, 0.5f), 0);
    EXPECT_EQ(ghost::PointsAt(*best, 1.5f), 1250);
    EXPECT_EQ(best->samples.back().points, 1250);

    // A lower score keeps the old best.
    RideAndClose(profile, scene, 300);
    best = ghost::Load(profile.dir, scene, &why);
    ASSERT_TRUE(best) << why;
    EXPECT_EQ(best->points, 1250);
}

// The clock runs a frame past zero, then a line still scoring holds the close
// and sets it back to 00:00: the kept samples must still read in time order.
TEST(GhostRecord, ARecordClosedAfterALineHeldTheClockIsKept) {
    Profile profile;
    const int scene = parkline::kTestParkScene;
    RunWorld game;
    profile.Use(game);
    MenuToMap& m = game.LaunchRun(scene, 0);
    ASSERT_TRUE(m.RightPlace);
    game.RunFrames(30);
    m.PointsEarned = 800;
    m.TimeLeft = 0.005f;
    game.RunFrames(1);
    ASSERT_LT(m.TimeLeft, 0.0f);
    game.Rider()->PointsLabel = &game.Rider()->gameObject();
    game.RunFrames(2);
    ASSERT_FALSE(m.TimeUp);
    ASSERT_EQ(m.TimeLeft, 0.0f);
    game.Rider()->PointsLabel = nullptr;
    game.RunFrames(2);
    ASSERT_TRUE(m.TimeUp);
    ghost::SharedBestRunWriter().Wait();
    std::string why;
    std::optional<ghost::BestRun> best = ghost::Load(profile.dir, scene, &why);
    ASSERT_TRUE(best) << why;
    EXPECT_EQ(best->points, 800);
    EXPECT_LE(best->samples.back().clock, MenuToMap::kRunSeconds);
}

TEST(GhostRace, SeeThroughGhostAndTheGapWhereNothingIsCovered) {
    Profile profile;
    const int scene = parkline::kTestParkScene;
    RideAndClose(profile, scene, 1250);

    RunWorld game;
    profile.Use(game);
    MenuToMap& m = game.LaunchRun(scene, 0);
    game.RunFrames(90);
    GhostRider* g = Ghost(game);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->ghostBuilt());
    ASSERT_EQ(game.Events("ghostShown").size(), 1u);

    int drawn = 0;
    for (pl::MeshRenderer* r : g->ghostRoot()->GetComponentsInChildren<pl::MeshRenderer>(true)) {
        ++drawn;
        ASSERT_TRUE(r->material);
        EXPECT_EQ(r->material->renderMode, pl::Material::RenderMode::Transparent);
        EXPECT_LT(r->material->color().a, 1.0f);
        EXPECT_FALSE(r->castShadows());
    }
    EXPECT_GT(drawn, 10) << "rider and bike";
    EXPECT_TRUE(g->ghostRoot()->GetComponentsInChildren<pl::Collider>(true).empty());
    // The rider's own materials stay as they were.
    for (pl::MeshRenderer* r : game.Rider()->gameObject().GetComponentsInChildren<pl::MeshRenderer>())
        if (r->material) {
            EXPECT_NE(r->material->renderMode, pl::Material::RenderMode::Transparent) << r->gameObject().name;
        }

    // 1.5 s in: the best run had 1,250 by now, this one has none.
    ASSERT_TRUE(g->Gap());
    EXPECT_EQ(*g->Gap(), -1250);
    game.RunFrames(1);
    const pl::GuiItem* gap = game.recorder.Find(pl::GuiControlKind::Label, "\xE2\x88\x92" "1,250");
    ASSERT_NE(gap, nullptr);
    EXPECT_GT(gap->color.r, 0.8f);
    EXPECT_LT(gap->color.g, 0.5f);
    const float W = game.recorder.screenWidth(), H = game.recorder.screenHeight();
    for (size_t k = 0; k < m.GUIPositions.size(); ++k) {
        const pl::Rect e{W * m.GUIPositions[k].x, H * m.GUIPositions[k].y, W * m.GUISizes[k].x, H * m.GUISizes[k].y};
        EXPECT_FALSE(ghostrules::Overlaps(gap->rect, e)) << "HUD element " << k;
    }

    m.PointsEarned = 2000;
    game.RunFrames(1);
    const pl::GuiItem* ahead = game.recorder.Find(pl::GuiControlKind::Label, "+750");
    ASSERT_NE(ahead, nullptr);
    EXPECT_GT(ahead->color.g, 0.8f);
    EXPECT_LT(ahead->color.r, 0.5f);

    // The pause menu hides the gap.
    m.PauseToggle();
    game.RunFrames(1);
    EXPECT_EQ(game.recorder.Find(pl::GuiControlKind::Label, "+750"), nullptr);
}

TEST(GhostRace, TheGhostFollowsTheStoredPoseAtTheSameClock) {
    Profile profile;
    const int scene = parkline::kTestParkScene;
    RideAndClose(profile, scene, 10);
    RunWorld game;
    profile.Use(game);
    MenuToMap& m = game.LaunchRun(scene, 0);
    game.RunFrames(45);
    GhostRider* g = Ghost(game);
    ASSERT_TRUE(g && g->ghostBuilt() && g->best());
    ghost::GhostPose pose;
    ASSERT_TRUE(ghost::PoseAt(*g->best(), MenuToMap::kRunSeconds - m.TimeLeft, pose));
    const pl::Vector3 at = g->ghostRoot()->transform().position();
    EXPECT_NEAR(at.x, pose.rootPosition.x, 1e-3f);
    EXPECT_NEAR(at.y, pose.rootPosition.y, 1e-3f);
    EXPECT_NEAR(at.z, pose.rootPosition.z, 1e-3f);
}

TEST(GhostRace, NoGhostFromAnotherMapAndNoneWhenSwitchedOff) {
    Profile profile;
    const int scene = parkline::kTestParkScene;
    RideAndClose(profile, scene, 1250);
    {
        // The test park's best put under another map's name is not raced there.
        const int other = 3;
        fs::copy_file(ghost::FileFor(profile.dir, scene), ghost::FileFor(profile.dir, other));
        RunWorld game;
        profile.Use(game);
        game.LaunchRun(other, 0);
        game.RunFrames(30);
        GhostRider* g = Ghost(game);
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->best());
        EXPECT_FALSE(g->ghostBuilt());
        EXPECT_FALSE(g->Gap());
        EXPECT_TRUE(game.Events("ghostShown").empty());
    }
    {
        RunWorld game;
        profile.Use(game);
        game.prefs->SetInt(PrefKeys::GhostOff, 1);
        game.LaunchRun(scene, 0);
        game.RunFrames(90);
        GhostRider* g = Ghost(game);
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->ghostBuilt());
        EXPECT_EQ(game.recorder.Find(pl::GuiControlKind::Label, "\xE2\x88\x92" "1,250"), nullptr);
        EXPECT_FALSE(g->recording().samples.empty()) << "the run is still kept if it beats the record";
    }
}

// The union of the world boxes of the renderers below `root`.
pl::Bounds WorldBox(pl::GameObject& root) {
    pl::Bounds box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (pl::MeshRenderer* r : root.GetComponentsInChildren<pl::MeshRenderer>()) {
        if (!r->enabled || !r->mesh) continue;
        const pl::Bounds b = r->worldBounds();
        box.min = pl::Vector3::Min(box.min, b.min);
        box.max = pl::Vector3::Max(box.max, b.max);
    }
    return box;
}

TEST(GhostRecord, OnlyTheBonesThePiecesFollowAreKept) {
    Profile profile;
    const int scene = parkline::kTestParkScene;
    RideAndClose(profile, scene, 10);
    std::string why;
    const std::optional<ghost::BestRun> best = ghost::Load(profile.dir, scene, &why);
    ASSERT_TRUE(best) << why;
    RunWorld game;
    profile.Use(game);
    game.LaunchRun(scene, 0);
    pl::Transform* model = Ghost(game)->riderModel.get();
    ASSERT_NE(model, nullptr);
    size_t below = 0;
    std::vector<pl::Transform*> open{model};
    while (!open.empty()) {
        pl::Transform* t = open.back();
        open.pop_back();
        for (pl::Transform* c : t->children()) ++below, open.push_back(c);
    }
    EXPECT_LT(best->bones.size() * 3, below) << "the skeleton, not every piece on it";
    for (const std::string& path : best->bones) {
        pl::Transform* bone = model->Find(path);
        ASSERT_NE(bone, nullptr) << path;
        EXPECT_EQ(bone->gameObject().GetComponent<pl::MeshRenderer>(), nullptr) << path << " is a piece, not a bone";
    }
    // The hips (under the rig's root bone), the bike, the front wheel and a pedal.
    const std::string hips = pl::Str("rig/", "root", "/ORG-hips");
    for (const std::string& needed : {hips, std::string("rig/Bike"), std::string("rig/Steer/WheelFront"),
                                      std::string("rig/Bike/Cranks/PedalL")})
        EXPECT_NE(std::find(best->bones.begin(), best->bones.end(), needed), best->bones.end()) << needed;
}

TEST(GhostRace, MergedPerBoneTheGhostCoversTheRiderWhereHeRodeTheSameLine) {
    Profile profile;
    const int scene = parkline::kTestParkScene;
    RideAndClose(profile, scene, 10);
    RunWorld game;
    profile.Use(game);
    game.LaunchRun(scene, 0);
    // The same frames as the stored run: the rider is where the ghost is.
    game.RunFrames(58);
    GhostRider* g = Ghost(game);
    ASSERT_TRUE(g && g->ghostBuilt());
    const auto ghostDraws = g->ghostRoot()->GetComponentsInChildren<pl::MeshRenderer>();
    const auto riderDraws = g->riderModel->gameObject().GetComponentsInChildren<pl::MeshRenderer>();
    EXPECT_LE(ghostDraws.size() * 2, riderDraws.size()) << "one draw per bone, not per piece";
    EXPECT_LE(ghostDraws.size(), g->best()->bones.size() + 2);
    // Drawn coarse: well under half the rider's triangles (the full meshes
    // merged would be as many as his).
    size_t riderTriangles = 0, ghostTriangles = 0;
    for (pl::MeshRenderer* r : riderDraws) riderTriangles += r->mesh->indices.size() / 3;
    for (pl::MeshRenderer* r : ghostDraws) ghostTriangles += r->mesh->indices.size() / 3;
    EXPECT_EQ(ghostTriangles, g->ghostTriangles());
    EXPECT_LT(ghostTriangles * 5, riderTriangles * 2) << ghostTriangles << " of " << riderTriangles;
    // Both wheels still drawn, each on its own bone.
    for (const char* wheel : {"WheelFront (ghost)", "WheelRear (ghost)"}) {
        bool found = false;
        for (pl::MeshRenderer* r : ghostDraws)
            found = found || (r->gameObject().name == wheel && r->mesh->indices.size() > 3 * 100);
        EXPECT_TRUE(found) << wheel;
    }
    const pl::Bounds rider = WorldBox(g->riderModel->gameObject());
    const pl::Bounds seen = WorldBox(*g->ghostRoot());
    EXPECT_LT(pl::Vector3::Distance(rider.min, seen.min), 0.03f) << rider.min << " " << seen.min;
    EXPECT_LT(pl::Vector3::Distance(rider.max, seen.max), 0.03f) << rider.max << " " << seen.max;
    // Its colours are the rider's, lightened: the shirt's red and the
    // frame's blue are both there.
    bool reddish = false, bluish = false;
    for (pl::MeshRenderer* r : ghostDraws)
        for (const pl::Color& c : r->mesh->colors) {
            reddish = reddish || (c.r > 0.85f && c.g < 0.65f && c.b < 0.65f);
            bluish = bluish || (c.b > 0.9f && c.r < 0.6f);
        }
    EXPECT_TRUE(reddish);
    EXPECT_TRUE(bluish);
}

}  // namespace
