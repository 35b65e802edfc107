#pragma once
// Pictures painted and sounds synthesized by the game, kept in the cache
// folder so a window start reads them in a few milliseconds instead of making
// them again. Off unless a front end turns it on: the window does; a headless
// run never paints or synthesizes (everything is made on first use), so it
// has nothing to keep and leaves the folder alone.
//
// An entry is found by the thing's name and checked against a key made of
// everything it was made from: the build key (this build of the program and
// the font its texts use, given to Enable) and the maker's own inputs (a
// style, a seed, the designer data it draws), plus its size. Anything else
// that changes a picture changes the program, and so the build key.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pl::AssetCache {

inline constexpr uint32_t kPictureFormatVersion = 1;
inline constexpr uint32_t kSoundFormatVersion = 1;

void Enable(std::filesystem::path folder, uint64_t buildKey);
void Disable();
bool enabled();

// What identifies a file without reading it: its path, size and modification time.
uint64_t FileIdentity(const std::filesystem::path& file);
// This build of the program: its version text and its executable's identity.
uint64_t ProgramBuildKey(std::string_view version);

// RGBA pixels of a `width` x `height` picture; false (and `pixels` left
// alone) when there is no good entry or the cache is off.
bool LoadPixels(const std::string& name, uint64_t inputs, int width, int height, std::vector<uint8_t>& pixels);
void StorePixels(const std::string& name, uint64_t inputs, int width, int height,
                 const std::vector<uint8_t>& pixels);

// 16-bit samples of a clip of `frames` frames.
bool LoadSamples(const std::string& name, uint64_t inputs, int sampleRate, int channels, int64_t frames,
                 std::vector<int16_t>& samples);
void StoreSamples(const std::string& name, uint64_t inputs, int sampleRate, int channels, int64_t frames,
                  const std::vector<int16_t>& samples);

}  // namespace pl::AssetCache
