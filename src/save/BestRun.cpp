#include "save/BestRun.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/Format.h"
#include "platform/Log.h"

namespace ghost {
namespace {

constexpr const char* kMagic = "parkline-ghost 1\n";
// Each text is capped so a damaged length cannot ask for gigabytes.
constexpr uint32_t kMaxText = 64u << 20;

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
    void Text(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        m_out.insert(m_out.end(), s.begin(), s.end());
    }
    void Raw(const char* s) { m_out.insert(m_out.end(), s, s + std::strlen(s)); }
    std::vector<uint8_t>& out() { return m_out; }

private:
    std::vector<uint8_t> m_out;
};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& in) : m_in(in) {}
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
        return std::isfinite(f);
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
    const GhostSample& b = i + 1 < s.size() ? s[i + 1] : a;
    float t = 0.0f;
    if (&a != &b && b.clock > a.clock) t = std::clamp((clock - a.clock) / (b.clock - a.clock), 0.0f, 1.0f);
    // A hidden sample on either side hides the ghost: blending into or out
    // of a fall would show a rider floating between two places.
    out.visible = a.visible && (t == 0.0f || b.visible);
    out.rootPosition = pl::Vector3::LerpUnclamped(a.rootPosition, b.rootPosition, t);
    out.rootRotation = pl::Quaternion::Slerp(a.rootRotation, b.rootRotation, t);
    const size_t n = run.bones.size();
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
        text.append("\xE2\x88\x92").append(pl::FormatN0(-static_cast<int64_t>(gap)));
        break;
    case GapSign::Even:
        text.append("\xC2\xB1" "0");
        break;
    }
    return text;
}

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
    // Most transforms below the model are meshes fixed to their bone: a
    // rotation or position that never changes is written once, not per sample.
    const auto rotAt = [](const GhostSample& s, size_t k) {
        return k < s.bones.size() ? s.bones[k] : pl::Quaternion::identity();
    };
    const auto posAt = [](const GhostSample& s, size_t k) {
        return k < s.offsets.size() ? s.offsets[k] : pl::Vector3{};
    };
    std::vector<uint8_t> moves(run.bones.size(), 0);
    for (size_t k = 0; k < run.bones.size(); ++k) {
        const GhostSample none;
        const GhostSample& first = run.samples.empty() ? none : run.samples[0];
        const pl::Quaternion q0 = rotAt(first, k);
        const pl::Vector3 p0 = posAt(first, k);
        for (const GhostSample& s : run.samples) {
            const pl::Quaternion q = rotAt(s, k);
            const pl::Vector3 p = posAt(s, k);
            if (q.x != q0.x || q.y != q0.y || q.z != q0.z || q.w != q0.w) moves[k] |= 1;
            if (p.x != p0.x || p.y != p0.y || p.z != p0.z) moves[k] |= 2;
            if (moves[k] == 3) break;
        }
        w.U8(moves[k]);
        if (!(moves[k] & 1)) w.F32(q0.x), w.F32(q0.y), w.F32(q0.z), w.F32(q0.w);
        if (!(moves[k] & 2)) w.F32(p0.x), w.F32(p0.y), w.F32(p0.z);
    }
    for (const GhostSample& s : run.samples) {
        w.F32(s.clock);
        w.I32(s.points);
        w.U8(s.visible ? 1 : 0);
        w.F32(s.rootPosition.x), w.F32(s.rootPosition.y), w.F32(s.rootPosition.z);
        w.F32(s.rootRotation.x), w.F32(s.rootRotation.y), w.F32(s.rootRotation.z), w.F32(s.rootRotation.w);
        for (size_t k = 0; k < run.bones.size(); ++k) {
            if (moves[k] & 1) {
                const pl::Quaternion q = rotAt(s, k);
                w.F32(q.x), w.F32(q.y), w.F32(q.z), w.F32(q.w);
            }
            if (moves[k] & 2) {
                const pl::Vector3 p = posAt(s, k);
                w.F32(p.x), w.F32(p.y), w.F32(p.z);
            }
        }
    }
    w.Text(run.replay);
    return std::move(w.out());
}

std::optional<BestRun> Decode(const std::vector<uint8_t>& bytes, std::string* error) {
    const size_t magicLength = std::strlen(kMagic);
    if (bytes.size() < magicLength || std::memcmp(bytes.data(), kMagic, magicLength) != 0) {
        Fail(error, "not a ghost file (no \"parkline-ghost 1\" line)");
        return std::nullopt;
    }
    Reader r(bytes);
    r.Skip(magicLength);
    BestRun run;
    uint32_t samples = 0, bones = 0;
    if (!r.I32(run.map) || !r.I32(run.points) || !r.U32(samples) || !r.U32(bones)) {
        Fail(error, "cut off in its header");
        return std::nullopt;
    }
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
    std::vector<pl::Quaternion> fixedRot(bones);
    std::vector<pl::Vector3> fixedPos(bones);
    size_t sampleBytes = 4 + 4 + 1 + 7 * 4;
    for (uint32_t k = 0; k < bones; ++k) {
        uint8_t flag = 0;
        pl::Quaternion& q = fixedRot[k];
        pl::Vector3& p = fixedPos[k];
        const bool ok = r.U8(flag) && flag <= 3 &&
                        ((flag & 1) || (r.F32(q.x) && r.F32(q.y) && r.F32(q.z) && r.F32(q.w))) &&
                        ((flag & 2) || (r.F32(p.x) && r.F32(p.y) && r.F32(p.z)));
        if (!ok) {
            Fail(error, "cut off or damaged in its bone table");
            return std::nullopt;
        }
        moves[k] = flag;
        sampleBytes += ((flag & 1) ? 16 : 0) + ((flag & 2) ? 12 : 0);
    }
    // The samples' size is known now: check it before taking any memory.
    if (r.left() < samples * sampleBytes) {
        Fail(error, "cut off in its samples");
        return std::nullopt;
    }
    run.samples.resize(samples);
    float lastClock = -1.0f;
    for (GhostSample& s : run.samples) {
        uint8_t visible = 0;
        bool ok = r.F32(s.clock) && r.I32(s.points) && r.U8(visible) && visible <= 1 && r.F32(s.rootPosition.x) &&
                  r.F32(s.rootPosition.y) && r.F32(s.rootPosition.z) && r.F32(s.rootRotation.x) &&
                  r.F32(s.rootRotation.y) && r.F32(s.rootRotation.z) && r.F32(s.rootRotation.w);
        s.visible = visible != 0;
        s.bones = fixedRot;
        s.offsets = fixedPos;
        for (uint32_t k = 0; k < bones; ++k) {
            if (moves[k] & 1) {
                pl::Quaternion& q = s.bones[k];
                ok = ok && r.F32(q.x) && r.F32(q.y) && r.F32(q.z) && r.F32(q.w);
            }
            if (moves[k] & 2) {
                pl::Vector3& p = s.offsets[k];
                ok = ok && r.F32(p.x) && r.F32(p.y) && r.F32(p.z);
            }
        }
        if (!ok) {
            Fail(error, "a sample holds a number that is not finite");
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
    if (r.left() != 0) {
        Fail(error, "holds bytes after its end");
        return std::nullopt;
    }
    return run;
}

std::filesystem::path FileFor(const std::filesystem::path& dataDir, int map) {
    return dataDir / ("BestRun" + std::to_string(map) + ".ghost");
}

bool Save(const std::filesystem::path& dataDir, const BestRun& run, std::string* error,
          const AtomicWriteOptions& options) {
    const std::vector<uint8_t> bytes = Encode(run);
    return WriteFileAtomically(FileFor(dataDir, run.map), bytes, error, options);
}

std::optional<BestRun> Load(const std::filesystem::path& dataDir, int map, std::string* error) {
    const std::filesystem::path file = FileFor(dataDir, map);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        Fail(error, "no best run stored");
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = ReadFileCapped(file, kMaxFileBytes, error);
    if (!bytes) return std::nullopt;
    std::optional<BestRun> run = Decode(*bytes, error);
    if (run && run->map != map) {
        Fail(error, pl::Str("it is the best run of map ", run->map, ", not of map ", map));
        return std::nullopt;
    }
    return run;
}

}  // namespace ghost
