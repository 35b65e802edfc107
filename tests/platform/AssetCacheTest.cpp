// The picture and sound cache: off unless turned on; a sound or picture read
// back is the one that was made; an entry of another build, size or damaged
// is made again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/AssetCache.h"
#include "platform/AudioClip.h"
#include "platform/Log.h"

namespace {

namespace fs = std::filesystem;

class AssetCacheTest : public ::testing::Test {
protected:
    fs::path folder = fs::path(PARKLINE_BINARY_DIR) /
                      (std::string("asset-cache-test-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    int makes = 0;

    void SetUp() override { fs::remove_all(folder); }
    void TearDown() override {
        pl::AssetCache::Disable();
        fs::remove_all(folder);
    }
    // A lazy clip whose samples depend on `level`, counting how often it is made.
    std::vector<int16_t> Samples(const std::string& name, int16_t level, int64_t frames = 500) {
        pl::AudioClip clip(name, 22050, 1, frames, [this, level, frames] {
            ++makes;
            std::vector<int16_t> s(static_cast<size_t>(frames));
            for (size_t i = 0; i < s.size(); ++i)
                s[i] = static_cast<int16_t>(level * static_cast<int>(i % 7));
            return s;
        });
        return clip.samples();
    }
    size_t Files() const {
        size_t n = 0;
        if (fs::exists(folder))
            for (const auto& e : fs::recursive_directory_iterator(folder))
                n += e.is_regular_file();
        return n;
    }
};

TEST_F(AssetCacheTest, OffItNeitherReadsNorWrites) {
    EXPECT_FALSE(pl::AssetCache::enabled());
    Samples("Chime", 3);
    Samples("Chime", 3);
    EXPECT_EQ(makes, 2);
    std::vector<uint8_t> pixels(16, 9);
    pl::AssetCache::StorePixels("Tile", 0, 2, 2, pixels);
    EXPECT_FALSE(pl::AssetCache::LoadPixels("Tile", 0, 2, 2, pixels));
    EXPECT_EQ(Files(), 0u);
}

TEST_F(AssetCacheTest, ASoundIsMadeOnceAndReadBackAsMade) {
    pl::AssetCache::Enable(folder, 42);
    const auto made = Samples("Chime", 3);
    EXPECT_EQ(makes, 1);
    // The maker would now give other samples: the cached ones are what is heard.
    EXPECT_EQ(Samples("Chime", 5), made);
    EXPECT_EQ(makes, 1);
    // Another length, name or build is another sound.
    Samples("Chime", 3, 400);
    Samples("Bell", 3);
    pl::AssetCache::Enable(folder, 43);
    EXPECT_NE(Samples("Chime", 5), made);
    EXPECT_EQ(makes, 4);
}

TEST_F(AssetCacheTest, APictureNeedsItsOwnNameInputsAndSize) {
    pl::AssetCache::Enable(folder, 7);
    std::vector<uint8_t> pixels(4 * 3 * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 5);
    pl::AssetCache::StorePixels("Ramp/Wood", 11, 4, 3, pixels);
    std::vector<uint8_t> read;
    ASSERT_TRUE(pl::AssetCache::LoadPixels("Ramp/Wood", 11, 4, 3, read));
    EXPECT_EQ(read, pixels);
    std::vector<uint8_t> untouched = {1, 2, 3};
    EXPECT_FALSE(pl::AssetCache::LoadPixels("Ramp/Wood", 12, 4, 3, untouched));
    EXPECT_FALSE(pl::AssetCache::LoadPixels("Ramp/Wood", 11, 3, 4, untouched));
    EXPECT_FALSE(pl::AssetCache::LoadPixels("Ramp_Wood", 11, 4, 3, untouched));
    EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));
    // Pixels of the wrong count are never stored.
    pl::AssetCache::StorePixels("Short", 0, 4, 4, pixels);
    EXPECT_FALSE(pl::AssetCache::LoadPixels("Short", 0, 4, 4, untouched));
}

TEST_F(AssetCacheTest, ADamagedSoundIsMadeAgainAndReplaced) {
    pl::AssetCache::Enable(folder, 1);
    const auto made = Samples("Chime", 3);
    fs::path entry;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            entry = e.path();
    ASSERT_FALSE(entry.empty());
    {
        std::fstream f(entry, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(-5, std::ios::end);
        f.put('\x55');
    }
    pl::Log::SetStderrEcho(false);
    EXPECT_EQ(Samples("Chime", 3), made);
    pl::Log::SetStderrEcho(true);
    EXPECT_EQ(makes, 2);
    EXPECT_EQ(Samples("Chime", 9), made);
    EXPECT_EQ(makes, 2);
}

}  // namespace
