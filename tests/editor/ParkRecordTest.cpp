// Park records in the store: the nine keys per slot, counting, deleting with
// the move-down, the default start, the round trip, damaged arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "EditorWorld.h"
#include "platform/PrefsStore.h"
#include "save/PrefsArrays.h"

namespace editortest {
namespace {

// Checks how park records survive storage, first on a bare in-memory store and then through the
// running editor. Sample builds a record purely from its seed, so a test can write it into a slot
// and later rebuild the expected value instead of keeping a copy. ExpectSameRecord then compares
// field by field, down to the float bits where nothing but the store lay in between. The editor
// tests share the world's prefs with the editor script: they save or plant a record, load it by
// setting PickedLoad before EditPark, and inspect the spawned objects or the record saved again.
ParkRecord Sample(int seed) {
    ParkRecord r;
    r.Park = 1 + seed % 3;
    r.Sur = 1 + seed % 4;
    r.RampMat = seed % 3;
    r.Inside = seed % 2 == 1;
    r.Kinds = {seed, seed + 1};
    r.Positions = {{301.25f + seed, 0.1f, 287.5f}, {-3.0e-7f, 0.1f, 1.0e6f}};
    r.EulerAngles = {{270.0f, 45.0f * seed, 0.0f}, {270.0f, 359.99997f, 1e-38f}};
    r.SpawnPos = {310.0f, 1.0f, 305.0f + seed};
    r.SpawnEul = {0.0f, 90.0f, 0.0f};
    return r;
}

// Compares the bytes because == would accept 0.0f for -0.0f and would reject a NaN that came back
// unchanged.
bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
void ExpectSameBits(pl::Vector3 a, pl::Vector3 b) {
    EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z))
        << a.x << " " << a.y << " " << a.z << " vs " << b.x << " " << b.y << " " << b.z;
}
// A plain distance with no wrap at a full turn: 359.99997 against 0 counts as about 360 apart, so
// both sides must give an angle in the same range.
void ExpectNear(pl::Vector3 a, pl::Vector3 b) {
    EXPECT_LT(pl::Vector3::Distance(a, b), 1e-3f)
        << a.x << " " << a.y << " " << a.z << " vs " << b.x << " " << b.y << " " << b.z;
}
// Angles read back from a scene object went through its rotation, which
// keeps them only to float rounding; the store itself keeps them exactly.
void ExpectSameRecord(const ParkRecord& a, const ParkRecord& b, bool anglesExact = true) {
    // EXPECT lets the comparison go on and report several differing fields at once, while the size
    // checks use ASSERT because the loop indexes both records. A failed ASSERT leaves only this
    // helper; the calling test carries on.
    EXPECT_EQ(a.Park, b.Park);
    EXPECT_EQ(a.Sur, b.Sur);
    EXPECT_EQ(a.RampMat, b.RampMat);
    EXPECT_EQ(a.Inside, b.Inside);
    EXPECT_EQ(a.Kinds, b.Kinds);
    ASSERT_EQ(a.Positions.size(), b.Positions.size());
    ASSERT_EQ(a.EulerAngles.size(), b.EulerAngles.size());
    for (size_t i = 0; i < a.Positions.size(); ++i) {
        // Positions are held to exact bits even when anglesExact is false, since that flag loosens
        // only the angles.
        ExpectSameBits(a.Positions[i], b.Positions[i]);
        if (anglesExact)
            ExpectSameBits(a.EulerAngles[i], b.EulerAngles[i]);
        else
            ExpectNear(a.EulerAngles[i], b.EulerAngles[i]);
    }
    ExpectSameBits(a.SpawnPos, b.SpawnPos);
    if (anglesExact)
        ExpectSameBits(a.SpawnEul, b.SpawnEul);
    else
        ExpectNear(a.SpawnEul, b.SpawnEul);
}

// The slot number is written without padding, so slot 10 simply gives "Park10Sur". Tests below
// spell such keys out as literals and depend on this form.
TEST(ParkKeys, SlotAndSuffixJoinWithNothingBetween) {
    const struct {
        int slot;
        const char* suffix;
        const char* key;
    } cases[] = {{0, "Park", "Park0Park"},
                 {0, "Sur", "Park0Sur"},
                 {3, "Kinds", "Park3Kinds"},
                 {9, "SpawnEul", "Park9SpawnEul"},
                 {10, "Sur", "Park10Sur"}};
    for (const auto& c : cases)
        EXPECT_EQ(ParkKey(c.slot, c.suffix), c.key);
}

TEST(ParkStore, WritesAllNineKeysWithTheirTypes) {
    auto prefs = pl::PrefsStore::OpenInMemory();
    WriteParkRecord(*prefs, 4, Sample(2));
    for (const char* suffix : kParkKeySuffixes)
        EXPECT_TRUE(prefs->HasKey(ParkKey(4, suffix))) << suffix;
    // For seed 2, Park is 1 + 2 % 3 = 3, Sur is 1 + 2 % 4 = 3, and Inside is false because 2 is
    // even, stored as the integer 0. The start's z is 305 + 2 = 307.
    EXPECT_EQ(prefs->GetInt("Park4Park"), 3);
    EXPECT_EQ(prefs->GetInt("Park4Sur"), 3);
    EXPECT_EQ(prefs->GetInt("Park4Inside"), 0);
    EXPECT_EQ(PrefsArrays::GetIntArray(*prefs, "Park4Kinds"), (std::vector<int>{2, 3}));
    EXPECT_EQ(PrefsArrays::GetVector3(*prefs, "Park4SpawnPos"), (pl::Vector3{310.0f, 1.0f, 307.0f}));
}

TEST(ParkStore, RoundTripKeepsKindsPositionsAndAnglesBitExact) {
    auto prefs = pl::PrefsStore::OpenInMemory();
    // Seeds 0 to 2 cover all three RampMat values and both states of Inside. Sample's coordinates
    // and angles include a tiny negative, a million, a value just under 360 and 1e-38, which
    // rounding or short decimal text would alter.
    for (int seed = 0; seed < 3; ++seed) {
        WriteParkRecord(*prefs, seed, Sample(seed));
        ExpectSameRecord(ReadParkRecord(*prefs, seed), Sample(seed));
    }
}

TEST(ParkStore, CountsLeadingUsedSlotsAndNeverReadsSlotTen) {
    auto prefs = pl::PrefsStore::OpenInMemory();
    EXPECT_EQ(CountParks(*prefs), 0);
    for (int i = 0; i < 3; ++i)
        WriteParkRecord(*prefs, i, Sample(i));
    EXPECT_EQ(CountParks(*prefs), 3);
    // A gap ends the count.
    WriteParkRecord(*prefs, 5, Sample(5));
    // Slots 0, 1, 2 and 5 are filled here, but the count stops at the empty slot 3, so the park in
    // slot 5 is not counted.
    EXPECT_EQ(CountParks(*prefs), 3);
    for (int i = 0; i < 10; ++i)
        WriteParkRecord(*prefs, i, Sample(i));
    // Only Sur is set for these two slots. With slots 0 to 9 all in use, a count without an upper
    // limit could run on to 12.
    prefs->SetInt("Park10Sur", 1);
    prefs->SetInt("Park11Sur", 1);
    EXPECT_EQ(CountParks(*prefs), 10);
}

TEST(ParkStore, DeletingSlotZeroOfThreeMovesAllNineKeysDown) {
    auto prefs = pl::PrefsStore::OpenInMemory();
    for (int i = 0; i < 3; ++i)
        WriteParkRecord(*prefs, i, Sample(i));
    // Taken before the delete, because the move-down overwrites slot 1 with slot 2. Comparing the
    // raw string shows that the array was moved without being decoded and encoded again.
    const std::string slot1Positions = prefs->GetString("Park1Positions");
    DeleteParkSlot(*prefs, 0, 3);
    ExpectSameRecord(ReadParkRecord(*prefs, 0), Sample(1));
    ExpectSameRecord(ReadParkRecord(*prefs, 1), Sample(2));
    EXPECT_EQ(prefs->GetString("Park0Positions"), slot1Positions) << "copied as stored";
    // The last slot is cleared by writing blank values: integers become 0, and each array checked
    // here holds a single zero element instead of being empty. A Sur of 0 goes with an unused
    // slot, as Sample never gives less than 1.
    EXPECT_EQ(prefs->GetInt("Park2Sur"), 0);
    EXPECT_EQ(prefs->GetInt("Park2Park"), 0);
    EXPECT_EQ(PrefsArrays::GetIntArray(*prefs, "Park2Kinds"), (std::vector<int>{0}));
    EXPECT_EQ(PrefsArrays::GetVector3Array(*prefs, "Park2Positions"), (std::vector<pl::Vector3>{{}}));
    EXPECT_EQ(CountParks(*prefs), 2);
}

TEST(ParkStore, DeletingTheLastUsedSlotOnlyClearsIt) {
    auto prefs = pl::PrefsStore::OpenInMemory();
    for (int i = 0; i < 3; ++i)
        WriteParkRecord(*prefs, i, Sample(i));
    // The arguments are the slot and the number of parks before the delete. Slot 2 of 3 has
    // nothing above it to move down, so slots 0 and 1 must stay as they were.
    DeleteParkSlot(*prefs, 2, 3);
    ExpectSameRecord(ReadParkRecord(*prefs, 0), Sample(0));
    ExpectSameRecord(ReadParkRecord(*prefs, 1), Sample(1));
    EXPECT_EQ(prefs->GetInt("Park2Sur"), 0);
    EXPECT_EQ(CountParks(*prefs), 2);
}

TEST(ParkStore, DeletingFromTenParksLeavesNineAndSlotNineEmpty) {
    auto prefs = pl::PrefsStore::OpenInMemory();
    for (int i = 0; i < 10; ++i)
        WriteParkRecord(*prefs, i, Sample(i));
    DeleteParkSlot(*prefs, 4, 10);
    // Slots 5 to 9 each move down one, so slot 4 now holds Sample(5) and slot 8 holds Sample(9).
    ExpectSameRecord(ReadParkRecord(*prefs, 4), Sample(5));
    ExpectSameRecord(ReadParkRecord(*prefs, 8), Sample(9));
    EXPECT_EQ(prefs->GetInt("Park9Sur"), 0);
    EXPECT_EQ(CountParks(*prefs), 9);
    // The move must end at slot 9; copying one step too far would create keys for a slot 10.
    EXPECT_FALSE(prefs->HasKey("Park10Sur"));
}

TEST(ParkStore, ArraysThatDoNotDecodeReadAsAParkWithoutRamps) {
    auto prefs = pl::PrefsStore::OpenInMemory();
    WriteParkRecord(*prefs, 0, Sample(0));
    prefs->SetString("Park0Positions", "not an encoded array");
    const ParkRecord r = ReadParkRecord(*prefs, 0);
    // Kinds was stored intact as {0, 1}, yet it reads back empty too: one undecodable array drops
    // the whole ramp list, so the arrays never disagree in length.
    EXPECT_EQ(r.RampCount(), 0u);
    EXPECT_TRUE(r.Kinds.empty());
    EXPECT_EQ(r.Sur, 1) << "the rest of the park still loads";
}

TEST(ParkStore, AStartPointOfZeroMeansNoneWasSaved) {
    ParkRecord r;
    EXPECT_FALSE(r.HasStartPoint());
    // The zero test has a tolerance: a height of 1e-6 still counts as no start point, while 0.001
    // counts as one.
    r.SpawnPos = {0.0f, 1e-6f, 0.0f};
    EXPECT_FALSE(r.HasStartPoint());
    r.SpawnPos = {0.0f, 0.001f, 0.0f};
    EXPECT_TRUE(r.HasStartPoint());
}

// ---------------------------------------------------------------------------
// Through the editor
// ---------------------------------------------------------------------------

TEST(ParkEditorStorage, NameToKindFindsTheTemplateAndGivesZeroForAnUnknownName) {
    EditorWorld game;
    CreateCostumMapScript& e = game.Open();
    ASSERT_GT(e.Ramps.size(), 3u);
    EXPECT_EQ(e.NameToKind(e.Ramps[3]->name + "(Clone)"), 3);
    // Zero is also the index of the first template, so a caller can't tell an unknown name from
    // kind 0 by the result.
    EXPECT_EQ(e.NameToKind(e.Ramps[3]->name), 0) << "only copies carry the suffix";
    EXPECT_EQ(e.NameToKind("NoSuchRamp(Clone)"), 0);
    EXPECT_EQ(e.GetRampID(e.Ramps[5].get()), 5);
    // GetRampID reports a miss differently from NameToKind: an object outside Ramps gives the
    // list's size, one past the last valid index.
    EXPECT_EQ(e.GetRampID(e.ShowParkTrans.get()), static_cast<int>(e.Ramps.size()));
}

TEST(ParkEditorStorage, SavingANewParkWithNoRampsStoresItSoItShowsInTheList) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    e.SavePark();
    EXPECT_EQ(e.MapCount(), 1);
    const ParkRecord r = ReadParkRecord(*game.prefs, 0);
    // A nonzero Sur is what lets a park without ramps still count as a used slot.
    EXPECT_EQ(r.Sur, 1);
    EXPECT_EQ(r.RampCount(), 0u);
    EXPECT_EQ(r.SpawnPos, kDefaultParkStart);
    ExpectNear(r.SpawnEul, kDefaultParkStartEuler);
}

TEST(ParkEditorStorage, SaveThenLoadForEditRebuildsTheSameRamps) {
    EditorWorld game;
    CreateCostumMapScript& e = game.OpenNewPark();
    e.CurrentRampMat = 2;
    e.ChangeRampMat(2);
    const pl::Vector3 at[2] = {{290.0f, 0.1f, 296.0f}, {312.0f, 0.1f, 305.0f}};
    // The two passes place kinds 2 and 9, turned once and twice. Differing kinds, places and turns
    // make a swapped or shared value show up after loading.
    for (int i = 0; i < 2; ++i) {
        e.DeleteAndSpawnRamp(2 + i * 7);  // a kicker and a quarter pipe with its coping
        e.InstRamp->transform().SetPosition(at[i]);
        for (int k = 0; k <= i; ++k)
            e.RotRamp();
        game.RunFrames(2);
        e.AcceptRampSpot();
    }
    game.RunFrames(1);
    e.SavePark();
    const ParkRecord saved = ReadParkRecord(*game.prefs, 0);
    ASSERT_EQ(saved.RampCount(), 2u);
    EXPECT_EQ(saved.RampMat, 2);

    e.ExitEditing();
    game.RunFrames(2);
    // With no tagged ramps left in the world, those found after EditPark must have come from the
    // stored record.
    EXPECT_TRUE(game.world.FindGameObjectsWithTag(kRampsTag).empty());
    e.PickedLoad = 0;
    e.EditPark();
    game.RunFrames(2);
    const auto ramps = game.world.FindGameObjectsWithTag(kRampsTag);
    ASSERT_EQ(ramps.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(e.NameToKind(ramps[i]->name), saved.Kinds[i]);
        ExpectSameBits(ramps[i]->transform().position(), saved.Positions[i]);
        // Measures the angle between the two rotations, because different Euler triples can
        // describe the same orientation.
        EXPECT_LT(pl::Quaternion::Angle(ramps[i]->transform().rotation(),
                                        pl::Quaternion::Euler(saved.EulerAngles[i])),
                  0.01f);
        EXPECT_EQ(ramps[i]->layer, kParkEditorObjectLayer);
        EXPECT_TRUE(ramps[i]->GetComponentsInChildren<pl::MeshCollider>().empty());
        for (pl::Behaviour* b : ramps[i]->GetComponentsInChildren<pl::Behaviour>(true))
            EXPECT_FALSE(b->enabled) << "the rider's trigger scripts rest while editing";
        ASSERT_NE(ramps[i]->GetComponent<pl::Rigidbody>(), nullptr);
        EXPECT_TRUE(ramps[i]->GetComponent<pl::Rigidbody>()->isKinematic());
    }
    // A re-save writes what was loaded.
    e.SavePark();
    // Angles are compared loosely because this save read them back from the spawned objects;
    // positions must still match bit for bit.
    ExpectSameRecord(ReadParkRecord(*game.prefs, 0), saved, false);
    EXPECT_EQ(e.CurrentRampMat, 2);
}

TEST(ParkEditorStorage, AParkWithoutAStartPointIsEditedWithTheMarkerAtTheDefaultPlace) {
    EditorWorld game;
    game.StoreParks(1);
    // StoreParks leaves the start position at zero, and this then overwrites the angles alone. The
    // fallback must replace just the position and keep the stored 90 degree heading.
    PrefsArrays::SetVector3(*game.prefs, "Park0SpawnEul", {0.0f, 90.0f, 0.0f});
    CreateCostumMapScript& e = game.Open();
    e.PickedLoad = 0;
    e.EditPark();
    game.RunFrames(1);
    pl::GameObject* marker = game.world.Find(kStartMarkerName);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->transform().position(), kDefaultParkStart);
    EXPECT_NEAR(marker->transform().eulerAngles().y, 90.0f, 1e-3f) << "the stored angles, as stored";
    EXPECT_TRUE(marker->CompareTag("Respawn"));
}

TEST(ParkEditorStorage, ADamagedRecordBuildsWhatItCanAndNothingCrashes) {
    EditorWorld game;
    ParkRecord r;
    r.Park = 7;  // no such base
    r.Sur = 40;  // no such surroundings
    r.RampMat = 5;
    // The three arrays have equal lengths and decode properly, so the damage lies in the values:
    // 999 and -1 name no template, and only the third entry can be built.
    r.Kinds = {999, -1, 2};
    r.Positions = {{300, 0.1f, 300}, {301, 0.1f, 301}, {302, 0.1f, 302}};
    r.EulerAngles = {{270, 0, 0}, {270, 0, 0}, {270, 90, 0}};
    WriteParkRecord(*game.prefs, 0, r);
    CreateCostumMapScript& e = game.Open();
    // Taken before loading, so that the check below can tell whether RampMat 5 touched the
    // material's texture.
    const pl::TexturePtr before = e.Ramp1Mat->mainTexture();
    e.PickedLoad = 0;
    e.EditPark();
    game.RunFrames(2);
    EXPECT_EQ(e.InstPark, nullptr);
    EXPECT_EQ(e.InstTerrain, nullptr);
    EXPECT_EQ(e.Ramp1Mat->mainTexture(), before) << "an unknown texture set changes nothing";
    const auto ramps = game.world.FindGameObjectsWithTag(kRampsTag);
    ASSERT_EQ(ramps.size(), 1u);
    EXPECT_EQ(ramps[0]->name, e.Ramps[2]->name + "(Clone)");
    // Saving it again writes a sound record of what is there.
    e.SavePark();
    // The new record is made from the one ramp that was spawned, so the two bad kinds are gone
    // instead of being carried over.
    EXPECT_EQ(ReadParkRecord(*game.prefs, 0).Kinds, (std::vector<int>{2}));
}

}  // namespace
}  // namespace editortest
