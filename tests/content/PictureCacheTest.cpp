// The run's pictures through the picture cache: what a second start reads is
// pixel for pixel what the first painted, whichever of a ramp texture's pair
// is asked for first; other inputs paint anew; with the cache off (headless)
// nothing is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/RampTextures.h"
#include "content/TrickListPictures.h"
#include "content/TrickTable.h"
#include "platform/AssetCache.h"
#include "platform/CacheFile.h"

namespace {

namespace fs = std::filesystem;
using parkline::MakeRampTexture;
using parkline::RampTextureStyle;

class PictureCacheTest : public ::testing::Test {
protected:
    fs::path folder = fs::path(PARKLINE_BINARY_DIR) /
                      (std::string("picture-cache-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        fs::remove_all(folder);
        pl::CacheStats::Clear();
    }
    void TearDown() override {
        pl::AssetCache::Disable();
        fs::remove_all(folder);
    }
    static int Hits() {
        int n = 0;
        for (const auto& s : pl::CacheStats::All())
            n += s.kind == "PICT" ? s.hits : 0;
        return n;
    }
};

TEST_F(PictureCacheTest, ARampTexturePairReadsBackAsPainted) {
    const auto plain = MakeRampTexture(RampTextureStyle::SmoothConcrete, 5, 64);
    plain.main->pixels();  // painted with the cache off
    pl::AssetCache::Enable(folder, 99);
    const auto first = MakeRampTexture(RampTextureStyle::SmoothConcrete, 5, 64);
    EXPECT_EQ(first.main->pixels(), plain.main->pixels());
    EXPECT_EQ(Hits(), 0);
    // The normal map asked for first this time: both still come from the cache.
    const auto second = MakeRampTexture(RampTextureStyle::SmoothConcrete, 5, 64);
    EXPECT_EQ(second.normalMap->pixels(), plain.normalMap->pixels());
    EXPECT_TRUE(second.main->painted());
    EXPECT_EQ(second.main->pixels(), plain.main->pixels());
    EXPECT_EQ(Hits(), 2);
    // Another seed is another picture, painted afresh.
    const auto reseeded = MakeRampTexture(RampTextureStyle::SmoothConcrete, 6, 64);
    EXPECT_NE(reseeded.main->pixels(), plain.main->pixels());
    EXPECT_EQ(Hits(), 2);
}

TEST_F(PictureCacheTest, TheTrickListIsKeyedByTheTableItShows) {
    const parkline::TrickTableLoadResult loaded = parkline::LoadCheckedTrickTable();
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    parkline::TrickTable table = *loaded.table;
    const auto plain = parkline::PaintTrickListPictures(table);
    plain.trickList->pixels();
    pl::AssetCache::Enable(folder, 5);
    EXPECT_EQ(parkline::PaintTrickListPictures(table).trickList->pixels(), plain.trickList->pixels());
    EXPECT_EQ(parkline::PaintTrickListPictures(table).trickList->pixels(), plain.trickList->pixels());
    EXPECT_EQ(Hits(), 1);
    // A designer's change to the table shows at once, not the old picture.
    ASSERT_FALSE(table.TrickPoints.empty());
    table.TrickPoints[0] += 1000;
    EXPECT_NE(parkline::PaintTrickListPictures(table).trickList->pixels(), plain.trickList->pixels());
    EXPECT_EQ(Hits(), 1);
}

TEST_F(PictureCacheTest, OffNothingIsWrittenAndUnusedPicturesAreNeverPainted) {
    const auto used = MakeRampTexture(RampTextureStyle::Plywood, 1, 32);
    used.main->pixels();
    EXPECT_FALSE(fs::exists(folder));
    pl::AssetCache::Enable(folder, 1);
    const auto unused = MakeRampTexture(RampTextureStyle::Plywood, 1, 32);
    EXPECT_FALSE(unused.main->painted());
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
