/*
 * Keeps booleans, 64-bit integers, vectors, colours and arrays in a preference store through its
 * int and string entries. A boolean takes one int and a 64-bit integer takes two under derived
 * keys; the other types become strings through PrefsArraysCodec. Single vectors, quaternions and
 * colours travel as short float arrays, so they share the float array's encoding and its handling
 * of bad text. In the string-backed getters a caller's default stands in for a missing key only:
 * text that does not decode gives an empty array or the type's fallback value. Setters report
 * failure through their bool result.
 */
#include "save/PrefsArrays.h"

#include "platform/Log.h"
#include "save/PrefsArraysCodec.h"

namespace {

// Folds a failed decode into an empty vector, so callers of the getters cannot tell corrupt text
// from a stored empty array.
template <typename T>
std::vector<T> OrEmpty(std::optional<std::vector<T>> decoded) {
    return decoded ? std::move(*decoded) : std::vector<T>{};
}

// A missing key reads as empty without a word; a present one is decoded
// (a key held as an int or float reads as an empty string, which is corrupt).
template <typename T, typename Decode>
std::vector<T> Read(const pl::PrefsStore& prefs, const std::string& key, Decode decode) {
    if (!prefs.HasKey(key))
        return {};
    return OrEmpty(decode(key, prefs.GetString(key)));
}

// The default fills in for a missing key only. A key that is present but does not decode gives an
// empty vector, not defaultSize copies of the default, and a negative defaultSize counts as 0.
template <typename T, typename Decode>
std::vector<T> ReadOr(const pl::PrefsStore& prefs, const std::string& key, Decode decode,
                      const T& defaultValue, int defaultSize) {
    if (prefs.HasKey(key))
        return OrEmpty(decode(key, prefs.GetString(key)));
    return std::vector<T>(defaultSize > 0 ? static_cast<size_t>(defaultSize) : 0, defaultValue);
}

// These suffixes are part of the stored form: changing one would leave 64-bit values already
// written under the old names unread.
std::string LowKey(const std::string& key) {
    return key + "_lowBits";
}
std::string HighKey(const std::string& key) {
    return key + "_highBits";
}

}  // namespace

bool PrefsArrays::SetBool(pl::PrefsStore& prefs, const std::string& name, bool value) {
    return prefs.SetInt(name, value ? 1 : 0);
}

// Only a stored 1 is true; any other number, 2 or -1 included, reads as false.
bool PrefsArrays::GetBool(const pl::PrefsStore& prefs, const std::string& name) {
    return prefs.GetInt(name) == 1;
}

// Once the key exists, the default plays no part, even if the stored int is neither 0 nor 1.
bool PrefsArrays::GetBool(const pl::PrefsStore& prefs, const std::string& name, bool defaultValue) {
    return prefs.HasKey(name) ? prefs.GetInt(name) == 1 : defaultValue;
}

// Splits the value into two 32-bit halves: 4294967298 (2^32 + 2) is stored as low 2 and high 1,
// and -1 as -1 in both. The shift works on the unsigned form, so no sign bits are dragged in.
bool PrefsArrays::SetLong(pl::PrefsStore& prefs, const std::string& key, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    const bool low = prefs.SetInt(LowKey(key), static_cast<int>(static_cast<std::uint32_t>(bits)));
    const bool high = prefs.SetInt(HighKey(key), static_cast<int>(static_cast<std::uint32_t>(bits >> 32)));
    // Both writes have already been made by this point, so a failed low half does not stop the
    // high half from being written. False therefore means that at least one half failed, not that
    // nothing changed.
    return low && high;
}

std::int64_t PrefsArrays::GetLong(const pl::PrefsStore& prefs, const std::string& key) {
    return GetLong(prefs, key, 0);
}

// The default is split the same way as a stored value, and each half is passed as the fallback for
// its own key.
std::int64_t PrefsArrays::GetLong(const pl::PrefsStore& prefs, const std::string& key,
                                  std::int64_t defaultValue) {
    const auto defaultBits = static_cast<std::uint64_t>(defaultValue);
    const auto low = static_cast<std::uint32_t>(
        prefs.GetInt(LowKey(key), static_cast<int>(static_cast<std::uint32_t>(defaultBits))));
    const auto high = static_cast<std::uint32_t>(
        prefs.GetInt(HighKey(key), static_cast<int>(static_cast<std::uint32_t>(defaultBits >> 32))));
    // Each half went through uint32_t before being widened. A negative int in the low half would
    // otherwise be sign-extended and overwrite the high half with ones.
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
}

// Stored as a plain two-element float array, so GetFloatArray can read the same key. The order of
// the components here is the stored order, and GetVector2 relies on it.
bool PrefsArrays::SetVector2(pl::PrefsStore& prefs, const std::string& key, pl::Vector2 v) {
    const float f[] = {v.x, v.y};
    return SetFloatArray(prefs, key, f);
}

bool PrefsArrays::SetVector3(pl::PrefsStore& prefs, const std::string& key, pl::Vector3 v) {
    const float f[] = {v.x, v.y, v.z};
    return SetFloatArray(prefs, key, f);
}

// The order is x, y, z, w with the scalar last; GetQuaternion takes the elements back by the same
// positions.
bool PrefsArrays::SetQuaternion(pl::PrefsStore& prefs, const std::string& key, pl::Quaternion q) {
    const float f[] = {q.x, q.y, q.z, q.w};
    return SetFloatArray(prefs, key, f);
}

bool PrefsArrays::SetColor(pl::PrefsStore& prefs, const std::string& key, pl::Color c) {
    const float f[] = {c.r, c.g, c.b, c.a};
    return SetFloatArray(prefs, key, f);
}

// A missing key, corrupt text and an array shorter than two all end up as the zero vector, because
// GetFloatArray returns an empty vector for the first two. Elements beyond the second are ignored.
pl::Vector2 PrefsArrays::GetVector2(const pl::PrefsStore& prefs, const std::string& key) {
    auto f = GetFloatArray(prefs, key);
    return f.size() >= 2 ? pl::Vector2{f[0], f[1]} : pl::Vector2{0, 0};
}

pl::Vector3 PrefsArrays::GetVector3(const pl::PrefsStore& prefs, const std::string& key) {
    auto f = GetFloatArray(prefs, key);
    return f.size() >= 3 ? pl::Vector3{f[0], f[1], f[2]} : pl::Vector3{0, 0, 0};
}

// Falls back to the identity and not to zeros, since an all-zero quaternion is not a rotation.
pl::Quaternion PrefsArrays::GetQuaternion(const pl::PrefsStore& prefs, const std::string& key) {
    auto f = GetFloatArray(prefs, key);
    return f.size() >= 4 ? pl::Quaternion{f[0], f[1], f[2], f[3]} : pl::Quaternion::identity();
}

// The fallback has alpha 0 too, so an unreadable colour comes back as fully transparent black.
pl::Color PrefsArrays::GetColor(const pl::PrefsStore& prefs, const std::string& key) {
    auto f = GetFloatArray(prefs, key);
    return f.size() >= 4 ? pl::Color{f[0], f[1], f[2], f[3]} : pl::Color{0, 0, 0, 0};
}

// HasKey decides whether the default is used. A key that exists but holds corrupt or too short an
// array gives the zero vector of the other overload, not defaultValue.
pl::Vector2 PrefsArrays::GetVector2(const pl::PrefsStore& prefs, const std::string& key,
                                    pl::Vector2 defaultValue) {
    return prefs.HasKey(key) ? GetVector2(prefs, key) : defaultValue;
}

pl::Vector3 PrefsArrays::GetVector3(const pl::PrefsStore& prefs, const std::string& key,
                                    pl::Vector3 defaultValue) {
    return prefs.HasKey(key) ? GetVector3(prefs, key) : defaultValue;
}

// As with the vectors, an unreadable stored value gives the identity and not the caller's default.
pl::Quaternion PrefsArrays::GetQuaternion(const pl::PrefsStore& prefs, const std::string& key,
                                          pl::Quaternion defaultValue) {
    return prefs.HasKey(key) ? GetQuaternion(prefs, key) : defaultValue;
}

pl::Color PrefsArrays::GetColor(const pl::PrefsStore& prefs, const std::string& key, pl::Color defaultValue) {
    return prefs.HasKey(key) ? GetColor(prefs, key) : defaultValue;
}

bool PrefsArrays::SetIntArray(pl::PrefsStore& prefs, const std::string& key, std::span<const int> values) {
    return prefs.SetString(key, PrefsArraysCodec::EncodeInts(values));
}

bool PrefsArrays::SetFloatArray(pl::PrefsStore& prefs, const std::string& key,
                                std::span<const float> values) {
    return prefs.SetString(key, PrefsArraysCodec::EncodeFloats(values));
}

bool PrefsArrays::SetVector2Array(pl::PrefsStore& prefs, const std::string& key,
                                  std::span<const pl::Vector2> values) {
    return prefs.SetString(key, PrefsArraysCodec::EncodeVector2s(values));
}

bool PrefsArrays::SetVector3Array(pl::PrefsStore& prefs, const std::string& key,
                                  std::span<const pl::Vector3> values) {
    return prefs.SetString(key, PrefsArraysCodec::EncodeVector3s(values));
}

bool PrefsArrays::SetQuaternionArray(pl::PrefsStore& prefs, const std::string& key,
                                     std::span<const pl::Quaternion> values) {
    return prefs.SetString(key, PrefsArraysCodec::EncodeQuaternions(values));
}

bool PrefsArrays::SetColorArray(pl::PrefsStore& prefs, const std::string& key,
                                std::span<const pl::Color> values) {
    return prefs.SetString(key, PrefsArraysCodec::EncodeColors(values));
}

// Takes the vector itself because std::vector<bool> packs its elements as bits and cannot be
// viewed as a span of bool.
bool PrefsArrays::SetBoolArray(pl::PrefsStore& prefs, const std::string& key,
                               const std::vector<bool>& values) {
    return prefs.SetString(key, PrefsArraysCodec::EncodeBools(values));
}

// Unlike the other encoders used here, this one can refuse its input. In that case nothing is
// written, the key keeps its earlier value, and the result is false.
bool PrefsArrays::SetStringArray(pl::PrefsStore& prefs, const std::string& key,
                                 std::span<const std::string> values) {
    auto text = PrefsArraysCodec::EncodeStrings(key, values);
    return text && prefs.SetString(key, *text);
}

// The element type is spelled out in these calls because it appears only in Read's return type and
// cannot be deduced from the arguments.
std::vector<int> PrefsArrays::GetIntArray(const pl::PrefsStore& prefs, const std::string& key) {
    return Read<int>(prefs, key, PrefsArraysCodec::DecodeInts);
}
std::vector<float> PrefsArrays::GetFloatArray(const pl::PrefsStore& prefs, const std::string& key) {
    return Read<float>(prefs, key, PrefsArraysCodec::DecodeFloats);
}
std::vector<pl::Vector2> PrefsArrays::GetVector2Array(const pl::PrefsStore& prefs, const std::string& key) {
    return Read<pl::Vector2>(prefs, key, PrefsArraysCodec::DecodeVector2s);
}
std::vector<pl::Vector3> PrefsArrays::GetVector3Array(const pl::PrefsStore& prefs, const std::string& key) {
    return Read<pl::Vector3>(prefs, key, PrefsArraysCodec::DecodeVector3s);
}
std::vector<pl::Quaternion> PrefsArrays::GetQuaternionArray(const pl::PrefsStore& prefs,
                                                            const std::string& key) {
    return Read<pl::Quaternion>(prefs, key, PrefsArraysCodec::DecodeQuaternions);
}
std::vector<pl::Color> PrefsArrays::GetColorArray(const pl::PrefsStore& prefs, const std::string& key) {
    return Read<pl::Color>(prefs, key, PrefsArraysCodec::DecodeColors);
}
std::vector<bool> PrefsArrays::GetBoolArray(const pl::PrefsStore& prefs, const std::string& key) {
    return Read<bool>(prefs, key, PrefsArraysCodec::DecodeBools);
}
std::vector<std::string> PrefsArrays::GetStringArray(const pl::PrefsStore& prefs, const std::string& key) {
    return Read<std::string>(prefs, key, PrefsArraysCodec::DecodeStrings);
}

// With defaultValue 7 and defaultSize 3, a missing key gives {7, 7, 7}, while a stored empty array
// stays empty. The stored length is returned as it is, never padded or cut to defaultSize.
std::vector<int> PrefsArrays::GetIntArray(const pl::PrefsStore& prefs, const std::string& key,
                                          int defaultValue, int defaultSize) {
    return ReadOr<int>(prefs, key, PrefsArraysCodec::DecodeInts, defaultValue, defaultSize);
}
std::vector<float> PrefsArrays::GetFloatArray(const pl::PrefsStore& prefs, const std::string& key,
                                              float defaultValue, int defaultSize) {
    return ReadOr<float>(prefs, key, PrefsArraysCodec::DecodeFloats, defaultValue, defaultSize);
}
std::vector<pl::Vector2> PrefsArrays::GetVector2Array(const pl::PrefsStore& prefs, const std::string& key,
                                                      pl::Vector2 defaultValue, int defaultSize) {
    return ReadOr<pl::Vector2>(prefs, key, PrefsArraysCodec::DecodeVector2s, defaultValue, defaultSize);
}
std::vector<pl::Vector3> PrefsArrays::GetVector3Array(const pl::PrefsStore& prefs, const std::string& key,
                                                      pl::Vector3 defaultValue, int defaultSize) {
    return ReadOr<pl::Vector3>(prefs, key, PrefsArraysCodec::DecodeVector3s, defaultValue, defaultSize);
}
std::vector<pl::Quaternion> PrefsArrays::GetQuaternionArray(const pl::PrefsStore& prefs,
                                                            const std::string& key,
                                                            pl::Quaternion defaultValue, int defaultSize) {
    return ReadOr<pl::Quaternion>(prefs, key, PrefsArraysCodec::DecodeQuaternions, defaultValue, defaultSize);
}
std::vector<pl::Color> PrefsArrays::GetColorArray(const pl::PrefsStore& prefs, const std::string& key,
                                                  pl::Color defaultValue, int defaultSize) {
    return ReadOr<pl::Color>(prefs, key, PrefsArraysCodec::DecodeColors, defaultValue, defaultSize);
}
std::vector<bool> PrefsArrays::GetBoolArray(const pl::PrefsStore& prefs, const std::string& key,
                                            bool defaultValue, int defaultSize) {
    return ReadOr<bool>(prefs, key, PrefsArraysCodec::DecodeBools, defaultValue, defaultSize);
}
std::vector<std::string> PrefsArrays::GetStringArray(const pl::PrefsStore& prefs, const std::string& key,
                                                     const std::string& defaultValue, int defaultSize) {
    return ReadOr<std::string>(prefs, key, PrefsArraysCodec::DecodeStrings, defaultValue, defaultSize);
}

// A diagnostic that only writes to the log: it looks at the type tag of the stored text and does
// not decode the elements.
void PrefsArrays::ShowArrayType(const pl::PrefsStore& prefs, const std::string& key) {
    // Without a tag there is no type to name, so the method ends without logging anything itself.
    auto tag = PrefsArraysCodec::StoredTag(key, prefs.GetString(key));
    if (!tag)
        return;
    const char* name = ArrayTypeName(*tag);
    // A tag can be read and still match no known array type; that is reported as corruption.
    if (!name) {
        pl::Log::Warn(pl::Str("Corrupt preference file for ", key));
        return;
    }
    pl::Log::Info(pl::Str(key, " is a ", name, " array"));
}
