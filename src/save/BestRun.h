#pragma once
// The best timed run of a map, kept so the next run can race it: the rider
// model's world pose and the local pose of every bone its visible pieces
// follow, sampled at 30 Hz with the run's points at each sample, so a ghost
// is drawn without simulating anything, and (when the run was recorded) the
// replay that made it.
//
// One file per map in the data folder ("BestRun<map>.ghost"). A new best
// replaces the old one only through WriteFileAtomically, so a crash while
// writing keeps the previous best whole; BestRunWriter does that off the
// frame.
//
// File: the line "parkline-ghost 2", then little-endian binary: map, points,
// sample count, bone count, the version and date texts, the bone paths, per
// bone whether its rotation and its position change (each that never does
// written once in full; a moving position's 16-bit step), the samples
// (clock, points, visible, root position, then the root rotation and the
// changing bone rotations as four signed 16-bit fractions each and the
// changing bone positions as three 16-bit steps) and the replay text.
// Reading checks every count against the bytes there are, so a cut, padded
// or foreign file is refused, never half-read; a file of the first format
// is refused by name and replaced by the next record.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "save/AtomicFile.h"

namespace ghost {

inline constexpr float kSampleRate = 30.0f;
inline constexpr int kFormatVersion = 2;
// Bounds a file is held to: a 150 s run is 4,501 samples; the cap leaves
// room for a run held open by a last trick line.
inline constexpr int kMaxSamples = 30 * 600;
inline constexpr int kMaxBones = 512;
inline constexpr size_t kMaxFileBytes = 64u << 20;

struct GhostSample {
    float clock = 0.0f;  // seconds since the run's clock started
    int points = 0;      // the run's points at that moment
    bool visible = true; // false while the rider model was hidden (a fall)
    pl::Vector3 rootPosition;
    pl::Quaternion rootRotation;
    std::vector<pl::Quaternion> bones;  // local rotations, in BestRun::bones order
    std::vector<pl::Vector3> offsets;   // local positions, in the same order
};

struct BestRun {
    int map = 0;
    int points = 0;
    std::string version;  // of the build that rode it
    std::string date;     // when, "YYYY-MM-DD HH:MM" UTC
    std::vector<std::string> bones;  // paths under the rider model of the bones pieces follow, parents first
    std::vector<GhostSample> samples;  // clock never decreasing
    std::string replay;  // the run's replay text; empty when it was not recorded
};

// A pose between samples; `bones` is resized to the run's bone count.
struct GhostPose {
    bool visible = false;
    pl::Vector3 rootPosition;
    pl::Quaternion rootRotation;
    std::vector<pl::Quaternion> bones;
    std::vector<pl::Vector3> offsets;
};

// The pose at `clock`: blended between the samples around it, the first
// sample's before it and the last one's after it. False for a run with no
// samples (out untouched). Reuses out's storage, so a frame allocates nothing.
// With `rotating` or `shifting`, only those bones' rotations or positions are
// blended (a ghost moves only the bones that change in its run); the others
// keep what `out` held.
bool PoseAt(const BestRun& run, float clock, GhostPose& out, const std::vector<size_t>* rotating = nullptr,
            const std::vector<size_t>* shifting = nullptr);
// The best run's points at `clock`: those of the last sample at or before it
// (0 before the first).
int PointsAt(const BestRun& run, float clock);

enum class GapSign { Ahead, Even, Behind };
GapSign SignOf(int gap);
// "+1,250", "−400" (a true minus sign), "±0".
std::string FormatGap(int gap);

std::vector<std::uint8_t> Encode(const BestRun& run);
// Nullopt, with the reason in `error`, for anything that is not a whole,
// sane ghost file.
std::optional<BestRun> Decode(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);

std::filesystem::path FileFor(const std::filesystem::path& dataDir, int map);
// Writes `run` as the map's best (atomically). False, reason in `error`.
bool Save(const std::filesystem::path& dataDir, const BestRun& run, std::string* error = nullptr,
          const AtomicWriteOptions& options = {});
// The stored best of `map`; nullopt when there is none, it does not read,
// or it belongs to another map (reason in `error`).
std::optional<BestRun> Load(const std::filesystem::path& dataDir, int map, std::string* error = nullptr);

}  // namespace ghost
