/*
 * Turns best runs into bytes and back, stores them per map, and works out the ghost's pose and
 * points at a given clock. Encode finds which bones change during the run, writes that as a table,
 * and lays out the samples by it; Decode reads the table to learn a sample's size and fills the
 * unchanging bones back in. The layout has no field tags, so the two must read and write the same
 * fields in the same order. Save decodes its own bytes before writing them, and Load waits for the
 * shared writer before reading. PoseAt and PointsAt find samples by binary search, which needs
 * clocks that do not decrease.
 */
#include "save/BestRun.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/Format.h"
#include "platform/Log.h"
#include "save/BestRunWriter.h"

namespace ghost {
namespace {

// The digit here is separate from kFormatVersion, which the refusal message in Decode prints, so
// the two have to change together.
constexpr const char* kMagic = "parkline-ghost 2\n";
// What the first builds wrote (every bone in full floats): refused by name.
constexpr const char* kOldMagic = "parkline-ghost 1\n";
// Each text is capped so a damaged length cannot ask for gigabytes.
constexpr uint32_t kMaxText = 64u << 20;

// Puts numbers out low byte first by shifting, whatever the machine's own order: 0x01020304
// becomes 04 03 02 01.
class Writer {
public:
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void F32(float f) {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void U8(uint8_t v) { m_out.push_back(v); }
    void I16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        m_out.push_back(static_cast<uint8_t>(u));
        m_out.push_back(static_cast<uint8_t>(u >> 8));
    }
    // A byte count, then the bytes with no terminator, so a text may hold line breaks or zeros.
    // kMaxText is not tested here; Reader::Text refuses a longer text, which Save finds out when
    // it decodes its own bytes.
    void Text(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        m_out.insert(m_out.end(), s.begin(), s.end());
    }
    void Raw(const char* s) { m_out.insert(m_out.end(), s, s + std::strlen(s)); }
    std::vector<uint8_t>& out() { return m_out; }

private:
    std::vector<uint8_t> m_out;
};

// Keeps a reference, so the byte vector must outlive the reader. A failed read may already have
// moved the position (Text takes its length first), so callers give up at the first false.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& in) : m_in(in) {}
    // m_at never passes the end, so the subtraction cannot wrap, while m_at + n could overflow for
    // a huge n.
    bool Has(size_t n) const { return m_in.size() - m_at >= n; }
    bool U32(uint32_t& v) {
        if (!Has(4)) return false;
        if constexpr (std::endian::native == std::endian::little) {
            // The file's order is the machine's: one load, not four shifts
            // (a best run holds millions of numbers, read as its race starts).
            std::memcpy(&v, m_in.data() + m_at, 4);
        } else {
            v = 0;
            for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(m_in[m_at + i]) << (8 * i);
        }
        m_at += 4;
        return true;
    }
    bool I32(int& v) {
        uint32_t u;
        if (!U32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool F32(float& f) {
        uint32_t u;
        if (!U32(u)) return false;
        std::memcpy(&f, &u, 4);
        // NaN and infinity count as damage, so no float read through here can bring one into a
        // run.
        return std::isfinite(f);
    }
    bool I16(int16_t& v) {
        if (!Has(2)) return false;
        // Joined as unsigned and then reinterpreted: the bytes FE FF give 0xFFFE, which is -2.
        v = static_cast<int16_t>(static_cast<uint16_t>(m_in[m_at] | (m_in[m_at + 1] << 8)));
        m_at += 2;
        return true;
    }
    bool U8(uint8_t& v) {
        if (!Has(1)) return false;
        v = m_in[m_at++];
        return true;
    }
    bool Text(std::string& s) {
        uint32_t n;
        if (!U32(n) || n > kMaxText || !Has(n)) return false;
        s.assign(reinterpret_cast<const char*>(m_in.data() + m_at), n);
        m_at += n;
        return true;
    }
    bool Skip(size_t n) {
        if (!Has(n)) return false;
        m_at += n;
        return true;
    }
    size_t left() const { return m_in.size() - m_at; }

private:
    const std::vector<uint8_t>& m_in;
    size_t m_at = 0;
};

bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Index of the last sample at or before `clock` (0 when before the first).
size_t SampleBefore(const std::vector<GhostSample>& s, float clock) {
    // Finds the first sample later than `clock` and steps back one. Among equal clocks this picks
    // the last: for clocks 0, 1, 1, 2 and clock 1 it gives index 2.
    auto it = std::upper_bound(s.begin(), s.end(), clock,
                               [](float c, const GhostSample& x) { return c < x.clock; });
    return it == s.begin() ? 0 : static_cast<size_t>(it - s.begin()) - 1;
}

}  // namespace

bool PoseAt(const BestRun& run, float clock, GhostPose& out, const std::vector<size_t>* rotating,
            const std::vector<size_t>* shifting) {
    const auto& s = run.samples;
    if (s.empty()) return false;
    const size_t i = SampleBefore(s, clock);
    const GhostSample& a = s[i];
    // The last sample is paired with itself, which leaves t at 0 and holds the final pose.
    const GhostSample& b = i + 1 < s.size() ? s[i + 1] : a;
    float t = 0.0f;
    // Samples at 2.0 and 2.5 with clock 2.1 give t = 0.2. The clamp holds a clock before the first
    // sample at 0, and the test on the clocks avoids dividing by zero when the first two samples
    // share one.
    if (&a != &b && b.clock > a.clock) t = std::clamp((clock - a.clock) / (b.clock - a.clock), 0.0f, 1.0f);
    // A hidden sample on either side hides the ghost: blending into or out
    // of a fall would show a rider floating between two places.
    out.visible = a.visible && (t == 0.0f || b.visible);
    out.rootPosition = pl::Vector3::LerpUnclamped(a.rootPosition, b.rootPosition, t);
    out.rootRotation = pl::Quaternion::Slerp(a.rootRotation, b.rootRotation, t);
    const size_t n = run.bones.size();
    // A bone missing from the earlier sample counts as unrotated, and one missing from the later
    // sample keeps the earlier rotation. At t = 0 the stored value is copied without a Slerp.
    const auto rotation = [&](size_t k) {
        const pl::Quaternion qa = k < a.bones.size() ? a.bones[k] : pl::Quaternion::identity();
        const pl::Quaternion qb = k < b.bones.size() ? b.bones[k] : qa;
        out.bones[k] = t == 0.0f ? qa : pl::Quaternion::Slerp(qa, qb, t);
    };
    const auto offset = [&](size_t k) {
        const pl::Vector3 pa = k < a.offsets.size() ? a.offsets[k] : pl::Vector3{};
        const pl::Vector3 pb = k < b.offsets.size() ? b.offsets[k] : pa;
        out.offsets[k] = pl::Vector3::LerpUnclamped(pa, pb, t);
    };
    // resize keeps the entries already there, which is how bones outside the lists hold their last
    // pose. A caller that passes lists must have set the other bones in `out` beforehand.
    out.bones.resize(n);
    out.offsets.resize(n);
    if (rotating) {
        for (size_t k : *rotating)
            if (k < n) rotation(k);
    } else {
        for (size_t k = 0; k < n; ++k) rotation(k);
    }
    if (shifting) {
        for (size_t k : *shifting)
            if (k < n) offset(k);
    } else {
        for (size_t k = 0; k < n; ++k) offset(k);
    }
    return true;
}

int PointsAt(const BestRun& run, float clock) {
    const auto& s = run.samples;
    // SampleBefore gives 0 both before the first sample and at it, so the time before the start is
    // told apart here. Points are not blended, since they change in jumps.
    if (s.empty() || clock < s.front().clock) return 0;
    return s[SampleBefore(s, clock)].points;
}

GapSign SignOf(int gap) { return gap > 0 ? GapSign::Ahead : gap < 0 ? GapSign::Behind : GapSign::Even; }

std::string FormatGap(int gap) {
    // Built with append: GCC 12 warns falsely on a literal + string here.
    std::string text;
    switch (SignOf(gap)) {
    case GapSign::Ahead:
        text.append("+").append(pl::FormatN0(gap));
        break;
    case GapSign::Behind:
        // Widened before negating, because the negative of the lowest int does not fit in an int.
        text.append("\xE2\x88\x92").append(pl::FormatN0(-static_cast<int64_t>(gap)));
        break;
    case GapSign::Even:
        // The literal is split because a hex escape takes in all hex digits that follow, and the 0
        // would become part of it.
        text.append("\xC2\xB1" "0");
        break;
    }
    return text;
}

namespace {

// Rotations are unit quaternions, kept as their three smallest components
// (the largest follows from them, its sign made positive, which names the
// same rotation) in 15 bits each plus the largest one's index: 6 bytes, and
// within 1/46000 per component, a few thousandths of a degree, far below
// what a see-through ghost could show.
constexpr float kUnit = 32767.0f;
constexpr float kSmallReach = 0.70710678f;  // no component but the largest exceeds 1/sqrt(2)
// The largest number 15 bits can hold.
constexpr uint32_t kSmallSteps = 32767;

// Packs the index of the largest component first, then the other three in rising order, so the
// index ends up in the top 2 of 47 bits. A component in -kSmallReach..kSmallReach maps to
// 0..32767. Zero maps to 16383.5, is rounded to 16384 and reads back as about 0.00002, so even an
// unrotated bone does not come back exactly.
void WriteRotation(Writer& w, pl::Quaternion q) {
    float c[4] = {q.x, q.y, q.z, q.w};
    const float n = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
    // A zero, NaN or infinite length cannot be normalised, so such a rotation is written as no
    // rotation. The negated test also catches NaN, which fails any comparison.
    if (!(n > 1e-6f) || !std::isfinite(n)) c[0] = c[1] = c[2] = 0.0f, c[3] = 1.0f;
    else for (float& v : c) v /= n;
    int largest = 0;
    // On a tie the lower index stays, so at least one component is left out whatever the values.
    for (int i = 1; i < 4; ++i)
        if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
    const float sign = c[largest] < 0.0f ? -1.0f : 1.0f;
    uint64_t bits = static_cast<uint64_t>(largest);
    for (int i = 0; i < 4; ++i) {
        if (i == largest) continue;
        const float unit = std::clamp(sign * c[i] / kSmallReach, -1.0f, 1.0f) * 0.5f + 0.5f;
        bits = bits << 15 | static_cast<uint64_t>(std::lround(unit * kSmallSteps));
    }
    for (int i = 0; i < 6; ++i) w.U8(static_cast<uint8_t>(bits >> (8 * i)));
}

bool ReadRotation(Reader& r, pl::Quaternion& q) {
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) {
        uint8_t b = 0;
        if (!r.U8(b)) return false;
        bits |= static_cast<uint64_t>(b) << (8 * i);
    }
    // 2 + 3 x 15 bits are used: a set 48th bit is damage.
    if (bits >> 47) return false;
    const int largest = static_cast<int>(bits >> 45);
    float c[4];
    float sum = 0.0f;
    // Runs downward because the component written last sits in the lowest 15 bits.
    for (int i = 3; i >= 0; --i) {
        if (i == largest) continue;
        const float unit = static_cast<float>(bits & 0x7fff) / kSmallSteps;
        bits >>= 15;
        c[i] = (unit * 2.0f - 1.0f) * kSmallReach;
        sum += c[i] * c[i];
    }
    // The largest of four unit components is at least 1/2, so the other
    // three hold at most 3/4 of the length: more is damage, not rounding.
    if (sum > 0.76f) return false;
    c[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
    q = {c[0], c[1], c[2], c[3]};
    // Takes off what rounding left. The length cannot be zero here: with the sum held to 0.76, the
    // largest component is at least about 0.49.
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / n, q.y / n, q.z / n, q.w / n};
    return true;
}

// Gives a sample with too few bones the same stand-still values as PoseAt does: no rotation here,
// and a zero position in PositionIn.
pl::Quaternion RotationIn(const GhostSample& s, size_t k) {
    return k < s.bones.size() ? s.bones[k] : pl::Quaternion::identity();
}

pl::Vector3 PositionIn(const GhostSample& s, size_t k) { return k < s.offsets.size() ? s.offsets[k] : pl::Vector3{}; }

// Bits of a bone's flag byte. A bone that does both has 3, the highest value Decode accepts.
constexpr uint8_t kTurns = 1, kShifts = 2;

}  // namespace

std::vector<uint8_t> Encode(const BestRun& run) {
    Writer w;
    w.Raw(kMagic);
    w.I32(run.map);
    w.I32(run.points);
    w.U32(static_cast<uint32_t>(run.samples.size()));
    w.U32(static_cast<uint32_t>(run.bones.size()));
    w.Text(run.version);
    w.Text(run.date);
    for (const std::string& b : run.bones) w.Text(b);
    // A rotation or position that never changes is written once, not per sample.
    const GhostSample none;
    // A run without samples still gets a full bone table, with unrotated bones at zero.
    const GhostSample& first = run.samples.empty() ? none : run.samples[0];
    std::vector<uint8_t> moves(run.bones.size(), 0);
    std::vector<float> step(run.bones.size(), 1.0f);
    for (size_t k = 0; k < run.bones.size(); ++k) {
        const pl::Quaternion q0 = RotationIn(first, k);
        const pl::Vector3 p0 = PositionIn(first, k);
        float reach = 0.0f;
        for (const GhostSample& s : run.samples) {
            const pl::Quaternion q = RotationIn(s, k);
            const pl::Vector3 p = PositionIn(s, k);
            // Compared exactly, so the smallest difference makes a bone a changing one. NaN
            // differs even from itself, so such a bone also goes down the changing path, where
            // WriteRotation or the 16-bit steps replace the bad value.
            if (q.x != q0.x || q.y != q0.y || q.z != q0.z || q.w != q0.w) moves[k] |= kTurns;
            if (p.x != p0.x || p.y != p0.y || p.z != p0.z) moves[k] |= kShifts;
            reach = std::max({reach, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        }
        w.U8(moves[k]);
        if (!(moves[k] & kTurns)) w.F32(q0.x), w.F32(q0.y), w.F32(q0.z), w.F32(q0.w);
        if (!(moves[k] & kShifts)) {
            w.F32(p0.x), w.F32(p0.y), w.F32(p0.z);
        } else {
            // A moving bone's position as 16-bit steps of its own farthest
            // reach: a hip 1.2 m above the model's origin moves in 0.02 mm steps.
            step[k] = std::isfinite(reach) && reach > 0.0f ? reach / kUnit : 1.0f;
            // One step serves all three axes: a reach of 3.2767 gives a step of 0.0001, and 1.5 is
            // then stored as 15000. The fallback of 1 avoids dividing by zero below, and Decode
            // refuses a step that is not above zero.
            w.F32(step[k]);
        }
    }
    for (const GhostSample& s : run.samples) {
        w.F32(s.clock);
        w.I32(s.points);
        w.U8(s.visible ? 1 : 0);
        w.F32(s.rootPosition.x), w.F32(s.rootPosition.y), w.F32(s.rootPosition.z);
        WriteRotation(w, s.rootRotation);
        for (size_t k = 0; k < run.bones.size(); ++k) {
            if (moves[k] & kTurns) WriteRotation(w, RotationIn(s, k));
            if (moves[k] & kShifts) {
                const pl::Vector3 p = PositionIn(s, k);
                // Dividing the farthest value by its step can round to just over 32767, so the
                // clamp comes before the cast to 16 bits.
                for (float c : {p.x, p.y, p.z})
                    w.I16(std::isfinite(c) ? static_cast<int16_t>(std::lround(std::clamp(c / step[k], -kUnit, kUnit)))
                                           : int16_t{0});
            }
        }
    }
    w.Text(run.replay);
    // out() returns a reference, so without the move the whole run would be copied.
    return std::move(w.out());
}

std::optional<BestRun> Decode(const std::vector<uint8_t>& bytes, std::string* error) {
    const size_t magicLength = std::strlen(kMagic);
    if (bytes.size() < magicLength || std::memcmp(bytes.data(), kMagic, magicLength) != 0) {
        const size_t oldLength = std::strlen(kOldMagic);
        if (bytes.size() >= oldLength && std::memcmp(bytes.data(), kOldMagic, oldLength) == 0)
            Fail(error, "written by an older build (ghost format 1); the next record replaces it");
        else
            Fail(error, pl::Str("not a ghost file (no \"parkline-ghost ", kFormatVersion, "\" line)"));
        return std::nullopt;
    }
    Reader r(bytes);
    // Cannot fail, since the comparison above has shown that the bytes are there.
    r.Skip(magicLength);
    BestRun run;
    uint32_t samples = 0, bones = 0;
    if (!r.I32(run.map) || !r.I32(run.points) || !r.U32(samples) || !r.U32(bones)) {
        Fail(error, "cut off in its header");
        return std::nullopt;
    }
    // Both counts size the vectors below, so they are held to their caps before any memory is
    // taken for them.
    if (samples > static_cast<uint32_t>(kMaxSamples) || bones > static_cast<uint32_t>(kMaxBones)) {
        Fail(error, pl::Str("too many samples (", samples, ") or bones (", bones, ")"));
        return std::nullopt;
    }
    if (!r.Text(run.version) || !r.Text(run.date)) {
        Fail(error, "cut off in its header");
        return std::nullopt;
    }
    run.bones.resize(bones);
    for (std::string& b : run.bones)
        if (!r.Text(b)) {
            Fail(error, "cut off in its bone names");
            return std::nullopt;
        }
    std::vector<uint8_t> moves(bones, 0);
    std::vector<float> step(bones, 1.0f);
    std::vector<pl::Quaternion> fixedRot(bones);
    std::vector<pl::Vector3> fixedPos(bones);
    // Clock, points, visible, root position and root rotation come to 27 bytes. Ten turning bones
    // and two shifting ones make it 27 + 60 + 12 = 99. A field added to the samples in Encode has
    // to be counted here too.
    size_t sampleBytes = 4 + 4 + 1 + 3 * 4 + 6;
    for (uint32_t k = 0; k < bones; ++k) {
        uint8_t flag = 0;
        pl::Quaternion& q = fixedRot[k];
        pl::Vector3& p = fixedPos[k];
        // The chain reads in Encode's order and stops at the first failure: the flag, the rotation
        // if it is fixed, then either the step or the fixed position.
        const bool ok = r.U8(flag) && flag <= (kTurns | kShifts) &&
                        ((flag & kTurns) || (r.F32(q.x) && r.F32(q.y) && r.F32(q.z) && r.F32(q.w))) &&
                        ((flag & kShifts) ? r.F32(step[k]) && step[k] > 0.0f
                                          : r.F32(p.x) && r.F32(p.y) && r.F32(p.z));
        if (!ok) {
            Fail(error, "cut off or damaged in its bone table");
            return std::nullopt;
        }
        moves[k] = flag;
        sampleBytes += ((flag & kTurns) ? 6 : 0) + ((flag & kShifts) ? 6 : 0);
    }
    // The samples' size is known now: check it before taking any memory.
    if (r.left() < samples * sampleBytes) {
        Fail(error, "cut off in its samples");
        return std::nullopt;
    }
    run.samples.resize(samples);
    // Below any clock that is accepted, so the first sample passes at 0. Equal clocks are allowed;
    // only a step back is refused.
    float lastClock = -1.0f;
    for (GhostSample& s : run.samples) {
        uint8_t visible = 0;
        bool ok = r.F32(s.clock) && r.I32(s.points) && r.U8(visible) && visible <= 1 && r.F32(s.rootPosition.x) &&
                  r.F32(s.rootPosition.y) && r.F32(s.rootPosition.z) && ReadRotation(r, s.rootRotation);
        s.visible = visible != 0;
        // Starts from the fixed values at full size, so the loop below has to overwrite only the
        // bones that change.
        s.bones = fixedRot;
        s.offsets = fixedPos;
        for (uint32_t k = 0; k < bones && ok; ++k) {
            if (moves[k] & kTurns) ok = ReadRotation(r, s.bones[k]);
            if (ok && (moves[k] & kShifts)) {
                int16_t c[3] = {0, 0, 0};
                ok = r.I16(c[0]) && r.I16(c[1]) && r.I16(c[2]);
                s.offsets[k] = {c[0] * step[k], c[1] * step[k], c[2] * step[k]};
            }
        }
        if (!ok) {
            Fail(error, "a sample holds a number that is not finite or a rotation that is not one");
            return std::nullopt;
        }
        if (s.clock < lastClock || s.clock < 0.0f) {
            Fail(error, "its samples go back in time");
            return std::nullopt;
        }
        lastClock = s.clock;
    }
    if (!r.Text(run.replay)) {
        Fail(error, "cut off in its replay");
        return std::nullopt;
    }
    // The replay text is the last field, so bytes left over mean the file was padded or its counts
    // do not match its content.
    if (r.left() != 0) {
        Fail(error, "holds bytes after its end");
        return std::nullopt;
    }
    return run;
}

std::filesystem::path FileFor(const std::filesystem::path& dataDir, int map) {
    return dataDir / ("BestRun" + std::to_string(map) + ".ghost");
}

// Does all its work on the calling thread; BestRunWriter takes the same steps on its worker.
bool Save(const std::filesystem::path& dataDir, const BestRun& run, std::string* error,
          const AtomicWriteOptions& options) {
    const std::vector<uint8_t> bytes = Encode(run);
    std::string why;
    // Encode accepts values that Decode refuses, such as a root position gone to NaN or clocks
    // that run backwards. Testing here keeps such a run from replacing a readable best.
    if (!Decode(bytes, &why)) return Fail(error, "it would not read back: " + why);
    return WriteFileAtomically(FileFor(dataDir, run.map), bytes, error, options);
}

std::optional<BestRun> Load(const std::filesystem::path& dataDir, int map, std::string* error) {
    // A best still being written is read once it is whole.
    SharedBestRunWriter().Wait();
    const std::filesystem::path file = FileFor(dataDir, map);
    std::error_code ec;
    // With an error code the call does not throw, and a path that cannot be examined counts as no
    // stored run.
    if (!std::filesystem::exists(file, ec)) {
        Fail(error, "no best run stored");
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = ReadFileCapped(file, kMaxFileBytes, error);
    if (!bytes) return std::nullopt;
    std::optional<BestRun> run = Decode(*bytes, error);
    // The map number inside the file decides, so a file copied under another map's name is
    // refused.
    if (run && run->map != map) {
        Fail(error, pl::Str("it is the best run of map ", run->map, ", not of map ", map));
        return std::nullopt;
    }
    return run;
}

}  // namespace ghost
