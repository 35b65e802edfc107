// The animation graph's binary form: the rider's graph read back from it is
// the graph its JSON gives, bit for bit; the loader's cached copy is used only
// when it was made from the same JSON and is whole; damaged bytes never give
// a graph that could crash.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "AnimatorTestSupport.h"
#include "platform/AnimatorBinary.h"
#include "platform/CacheFile.h"

namespace pltest {
namespace {

namespace fs = std::filesystem;

// Equal floats by their bits: a replay depends on the very same values.
bool Same(float a, float b) {
    // Plain == would call 0.0f and -0.0f equal and a NaN unequal to itself. The bit patterns tell
    // the two zeros apart (0x00000000 and 0x80000000) and let equal NaNs match.
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}
bool Same(pl::Vector3 a, pl::Vector3 b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
// A quaternion and its negative turn a bone the same way, yet they count as different here,
// because the stored numbers are what must survive.
bool Same(pl::Quaternion a, pl::Quaternion b) {
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
}
bool Same(const std::vector<pl::AnimatorTransition>& a, const std::vector<pl::AnimatorTransition>& b) {
    // Transitions are matched by position, so the same ones in another order count as a
    // difference. The size check also keeps b[i] in range below.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &x = a[i], &y = b[i];
        // The condition counts are part of this test so that the loop below can index both lists
        // with k.
        if (x.destination != y.destination || x.hasExitTime != y.hasExitTime || !Same(x.exitTime, y.exitTime) ||
            !Same(x.duration, y.duration) || !Same(x.offset, y.offset) ||
            x.canTransitionToSelf != y.canTransitionToSelf || x.conditions.size() != y.conditions.size())
            return false;
        for (size_t k = 0; k < x.conditions.size(); ++k) {
            const auto &c = x.conditions[k], &d = y.conditions[k];
            if (c.parameter != d.parameter || c.mode != d.mode || !Same(c.threshold, d.threshold) ||
                c.intThreshold != d.intThreshold)
                return false;
        }
    }
    return true;
}

::testing::AssertionResult SameGraph(const pl::AnimatorController& a, const pl::AnimatorController& b) {
    // The comparison stops at the first difference, and this message is what EXPECT_TRUE prints,
    // so it names the part of the graph to look at.
    auto fail = [](const std::string& what) { return ::testing::AssertionFailure() << what << " differ"; };
    // Lengths are compared before elements throughout, because the loops run to a's size and index
    // b with the same number.
    if (a.parameters().size() != b.parameters().size())
        return fail("parameter counts");
    for (size_t i = 0; i < a.parameters().size(); ++i) {
        const auto &p = a.parameters()[i], &q = b.parameters()[i];
        if (p.name != q.name || p.nameHash != q.nameHash || p.type != q.type ||
            !Same(p.defaultFloat, q.defaultFloat) || p.defaultInt != q.defaultInt || p.defaultBool != q.defaultBool)
            return fail("parameters " + p.name);
    }
    if (a.clips().size() != b.clips().size())
        return fail("clip counts");
    for (size_t i = 0; i < a.clips().size(); ++i) {
        // The lists hold pointers, and two separately built graphs have separate clips, so the
        // contents are compared and not the addresses.
        const auto &c = *a.clips()[i], &d = *b.clips()[i];
        if (c.name() != d.name() || !Same(c.length(), d.length()) || c.loop() != d.loop() ||
            c.tracks().size() != d.tracks().size())
            return fail("clips " + c.name());
        for (size_t t = 0; t < c.tracks().size(); ++t) {
            const auto &x = c.tracks()[t], &y = d.tracks()[t];
            if (x.path != y.path || x.rotation.size() != y.rotation.size() || x.position.size() != y.position.size())
                return fail("tracks of " + c.name());
            for (size_t k = 0; k < x.rotation.size(); ++k)
                if (!Same(x.rotation[k].time, y.rotation[k].time) || !Same(x.rotation[k].value, y.rotation[k].value))
                    return fail("rotation keys of " + c.name() + " " + x.path);
            for (size_t k = 0; k < x.position.size(); ++k)
                if (!Same(x.position[k].time, y.position[k].time) || !Same(x.position[k].value, y.position[k].value))
                    return fail("position keys of " + c.name() + " " + x.path);
        }
        // The links from a clip's tracks to the bone list are kept by the controller, not by the
        // clip, so they are asked for by clip index.
        if (a.trackBones(static_cast<int>(i)) != b.trackBones(static_cast<int>(i)))
            return fail("track bones of " + c.name());
    }
    if (a.states().size() != b.states().size())
        return fail("state counts");
    for (size_t i = 0; i < a.states().size(); ++i) {
        const auto &s = a.states()[i], &t = b.states()[i];
        // The hashes are compared beside the names, so a hash that was stored wrongly is noticed
        // even where the names agree.
        if (s.name != t.name || s.fullPath != t.fullPath || s.tag != t.tag || s.nameHash != t.nameHash ||
            s.fullPathHash != t.fullPathHash || s.tagHash != t.tagHash || s.clip != t.clip ||
            s.blendParameter != t.blendParameter || s.blend.size() != t.blend.size() || !Same(s.speed, t.speed) ||
            s.loop != t.loop || !Same(s.playBlend, t.playBlend) || !Same(s.transitions, t.transitions))
            return fail("states " + s.name);
        for (size_t m = 0; m < s.blend.size(); ++m)
            if (s.blend[m].clip != t.blend[m].clip || !Same(s.blend[m].threshold, t.blend[m].threshold))
                return fail("blend motions of " + s.name);
    }
    if (!Same(a.anyStateTransitions(), b.anyStateTransitions()))
        return fail("any-state transitions");
    if (a.bones() != b.bones())
        return fail("bone lists");
    // The bone lists are known to be equal by now, so index i means the same bone in both graphs.
    for (size_t i = 0; i < a.bones().size(); ++i)
        if (a.boneHasRotation(static_cast<int>(i)) != b.boneHasRotation(static_cast<int>(i)) ||
            a.boneHasPosition(static_cast<int>(i)) != b.boneHasPosition(static_cast<int>(i)))
            return fail("keyed channels of bone " + a.bones()[i]);
    if (a.drivers().size() != b.drivers().size())
        return fail("driver counts");
    for (size_t i = 0; i < a.drivers().size(); ++i) {
        const auto &d = a.drivers()[i], &e = b.drivers()[i];
        if (d.bone != e.bone || d.parameter != e.parameter || d.mode != e.mode || !Same(d.axis, e.axis) ||
            !Same(d.scale, e.scale) || !Same(d.offset, e.offset))
            return fail("drivers");
    }
    if (a.defaultState() != b.defaultState())
        return fail("default states");
    return ::testing::AssertionSuccess();
}

// Binary mode keeps the bytes as they are, which the cache entries need. A file that cannot be
// opened reads as an empty string, so a wrong path shows up later as a failed parse or comparison.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void WriteText(const fs::path& file, const std::string& text) {
    // Truncating matters when a shorter text replaces a longer one, which would otherwise leave
    // its tail. The stream closes on return, before the next load reads the file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

const fs::path kRiderGraph = fs::path(PARKLINE_SOURCE_DIR) / "data" / "rider" / "graph.json";

std::shared_ptr<const pl::AnimatorController> RiderGraphFromJson() {
    // The graph is parsed on the first call and shared by later ones in the same process, so
    // callers must not change it.
    static auto graph = pl::LoadAnimatorController(ReadText(kRiderGraph), "graph.json").controller;
    return graph;
}

TEST(AnimatorBinary, TheRiderGraphReadsBackBitForBit) {
    auto json = RiderGraphFromJson();
    ASSERT_TRUE(json);
    // Keeps the test from passing on a nearly empty graph, where there would be little to compare.
    ASSERT_GT(json->states().size(), 50u);
    const std::vector<uint8_t> bytes = pl::EncodeAnimatorGraph(*json);
    std::string error;
    auto binary = pl::DecodeAnimatorGraph(bytes, &error);
    ASSERT_TRUE(binary) << error;
    EXPECT_TRUE(SameGraph(*json, *binary));
    // The comparison itself sees a changed number.
    auto altered = pl::DecodeAnimatorGraph(bytes);
    // The decoded graph is this test's own, so changing its clip leaves the shared JSON graph as
    // it was. The next line needs a rotation key on the first track of the first clip.
    auto clip = std::const_pointer_cast<pl::AnimationClip>(altered->clips()[0]);
    // Floats just above 1 lie about 1.2e-7 apart and smaller ones lie closer, so 1e-7 is more than
    // half a step and moves any component of a unit quaternion to another float.
    const_cast<pl::AnimationClip::Track&>(clip->tracks()[0]).rotation[0].value.x += 1e-7f;
    EXPECT_FALSE(SameGraph(*json, *altered));
}

// Loads a copy of the rider's graph through a cache folder on disk, with the counters started at
// zero. A graph looks the same whether it came from the JSON or the cache, so the tests tell the
// two apart by the counters.
class AnimatorGraphCache : public AnimatorFixture {
protected:
    // One folder per test: ctest runs them side by side.
    fs::path dir = fs::path(PARKLINE_BINARY_DIR) / (std::string("animator-graph-cache-test-") +
        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // This path and the two below are built from dir, which therefore has to stay declared above
    // them: members are initialised in order of declaration.
    fs::path cache = dir / "cache";
    fs::path source = dir / "graph.json";
    // The loader chooses this place: a "graphs" folder, then the source's file name plus ".bin".
    // Tests that read or damage the entry depend on it.
    fs::path entry = cache / "graphs" / "graph.json.bin";

    void SetUp() override {
        AnimatorFixture::SetUp();
        // A run that was cut short leaves its folder behind, and its cache entry would turn the
        // expected first miss into a hit.
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteText(source, ReadText(kRiderGraph));
        pl::CacheStats::Clear();
        pl::Log::SetStderrEcho(false);
    }
    void TearDown() override {
        pl::Log::SetStderrEcho(true);
        fs::remove_all(dir);
    }
    // Picks the animation graphs' counters out of all cache kinds. If the list has none, the
    // result reads as zeros.
    static pl::CacheKindStats Stats() {
        for (const auto& s : pl::CacheStats::All())
            if (s.kind == "AGRF")
                return s;
        return {};
    }
    std::shared_ptr<const pl::AnimatorController> Load() {
        pl::AnimatorLoadResult r = pl::LoadAnimatorControllerFile(source, cache);
        // ASSERT_ macros cannot be used in a function that returns a value, so a failed load is
        // recorded here and its controller is still passed on to the caller.
        EXPECT_TRUE(r.ok()) << r.error;
        return r.controller;
    }
};

TEST_F(AnimatorGraphCache, TheFirstReadLeavesTheBinaryFormAndTheNextUsesIt) {
    auto first = Load();
    ASSERT_TRUE(first);
    EXPECT_TRUE(fs::exists(entry));
    EXPECT_EQ(Stats().misses, 1);
    EXPECT_EQ(Stats().writes, 1);
    auto second = Load();
    ASSERT_TRUE(second);
    // The counters were not cleared between the loads, so one hit in total means that only the
    // second load used the entry.
    EXPECT_EQ(Stats().hits, 1);
    EXPECT_TRUE(SameGraph(*RiderGraphFromJson(), *first));
    EXPECT_TRUE(SameGraph(*RiderGraphFromJson(), *second));
    // Without a cache folder nothing is read or written.
    pl::CacheStats::Clear();
    EXPECT_TRUE(pl::LoadAnimatorControllerFile(source).ok());
    EXPECT_EQ(Stats().hits + Stats().misses + Stats().writes, 0);
}

TEST_F(AnimatorGraphCache, AnEditedJsonWinsOverItsOldBinaryForm) {
    Load();
    const char* kSmall = R"({ "parameters": [ { "name": "Fly", "type": "bool" } ],
      "states": [ { "name": "Idle", "transitions": [ { "to": "Air", "conditions": ["Fly"] } ] },
                  { "name": "Air" } ] })";
    // Only the source changes. The entry from the load above is still whole, and what makes it
    // unfit is that it came from other JSON.
    WriteText(source, kSmall);
    auto edited = Load();
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->states().size(), 2u);
    EXPECT_EQ(Stats().rejected, 1);
    // The stale entry was replaced by the new graph's.
    auto again = Load();
    // Of the three loads so far, the first found no entry and the second rejected one, so the
    // single hit belongs to the third.
    EXPECT_EQ(Stats().hits, 1);
    EXPECT_TRUE(SameGraph(*pl::LoadAnimatorController(kSmall).controller, *again));
}

TEST_F(AnimatorGraphCache, ADamagedOrCutEntryIsIgnoredAndMadeAgain) {
    Load();
    const std::string whole = ReadText(entry);
    std::string flipped = whole;
    // One bit changes and the length stays, so a check of the size alone would accept this entry.
    // The index needs an entry of at least 100 bytes.
    flipped[flipped.size() - 100] ^= 0x40;
    for (const std::string& bad : {whole.substr(0, whole.size() / 2), whole.substr(0, 10), flipped}) {
        WriteText(entry, bad);
        pl::CacheStats::Clear();
        auto graph = Load();
        ASSERT_TRUE(graph);
        EXPECT_TRUE(SameGraph(*RiderGraphFromJson(), *graph));
        EXPECT_EQ(Stats().rejected, 1);
        EXPECT_EQ(Stats().writes, 1);
        // The rebuilt entry must match the first one byte for byte, so nothing that varies between
        // writes, such as a time stamp, may go into it.
        EXPECT_EQ(ReadText(entry), whole);
    }
}

// The decoder runs on bytes the payload check would already have refused, so
// what it does with damage is its own: a refusal, or a graph that plays.
TEST_F(AnimatorGraphCache, DamagedBytesGiveARefusalOrAGraphThatPlays) {
    // The document is small but has parameters, both kinds of key, a blend, an any-state
    // transition and a driver, so that damage can land in each of these sections while thousands
    // of decodes stay quick.
    pl::AnimatorLoadResult small = pl::LoadAnimatorController(R"({
      "parameters": [ { "name": "Fly", "type": "bool" }, { "name": "Turn", "type": "float" } ],
      "clips": { "A": { "keys": [ { "t": 0, "bones": { "rig/body/ORG-hips": { "rot": [1, 2, 3] } } },
                                  { "t": 1, "bones": { "rig/body/ORG-hips": { "pos": [0, 1, 0] } } } ] } },
      "states": [ { "name": "Idle", "clip": "A", "transitions": [ { "to": "Air", "conditions": ["Fly"] } ] },
                  { "name": "Air", "blend": { "parameter": "Turn", "motions": [ { "clip": "A", "threshold": 0 } ] },
                    "transitions": [ { "to": "Idle", "conditions": ["!Fly"], "exitTime": 0.5 } ] } ],
      "anyState": [ { "to": "Air", "conditions": ["Turn > 0.5"] } ],
      "drivers": [ { "bone": "Steer", "parameter": "Turn", "axis": [0, 1, 0], "mode": "angle", "scale": 30 } ] })");
    ASSERT_TRUE(small.ok()) << small.error;
    const std::vector<uint8_t> bytes = pl::EncodeAnimatorGraph(*small.controller);
    // The undamaged bytes must decode, or the refusals counted below would prove nothing.
    ASSERT_TRUE(pl::DecodeAnimatorGraph(bytes));
    int refused = 0;
    // Counts a refusal, or plays the graph for a second with "Fly" first on and then off, so that
    // transitions both ways get their chance. Damage may have changed the parameter names, and the
    // setters must cope with that too.
    auto play = [&](const std::vector<uint8_t>& b) {
        auto graph = pl::DecodeAnimatorGraph(b);
        if (!graph) {
            ++refused;
            return;
        }
        anim->SetController(graph);
        anim->SetBool("Fly", true);
        anim->SetFloat("Turn", 0.7f);
        Advance(0.5f);
        anim->SetBool("Fly", false);
        Advance(0.5f);
    };
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        play(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
    // The cuts run from 0 bytes to one byte short of the whole, which makes bytes.size() of them,
    // and each one has to be refused.
    EXPECT_EQ(refused, static_cast<int>(bytes.size()));
    // The fixed seed gives the same damage on every run, so a crash can be repeated.
    std::mt19937 random(19);
    for (int i = 0; i < 3000; ++i) {
        std::vector<uint8_t> b = bytes;
        b[random() % b.size()] = static_cast<uint8_t>(random());
        // About half the rounds also get a 0xff byte, which makes a large number out of a count or
        // an index it lands in.
        if (random() % 2)
            b[random() % b.size()] = 0xff;
        play(b);
    }
    // The cuts alone brought the count to bytes.size(), so going above it takes at least one
    // refusal among the random rounds.
    EXPECT_GT(refused, static_cast<int>(bytes.size()));
}

}  // namespace
}  // namespace pltest
