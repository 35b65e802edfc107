/*
 * Checks JSON values one at a time and copies the accepted ones into the caller's variables. The
 * typed reads fetch their value through Get, which notes the key as known before looking it up,
 * and they write their output after the checks have passed. A failed check ends in SetFault, which
 * keeps the first fault, and later typed reads then return at once. Readers given the same Fault
 * share that stop, so a fault in a nested object also halts its parent. Finish has to come last,
 * since it refuses each key that has not been asked for by then.
 */
#include "content/maps/MapJsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/Log.h"

namespace parkline::mapjson {

std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, size_t i) {
    return pl::Str(path, "[", i, "]");
}

std::string ShowValue(const Json& v) {
    std::string s = v.dump();
    // A hostile document can put a megabyte into one value; the log line stays short.
    constexpr size_t kShown = 40;
    if (s.size() > kShown)
        s = s.substr(0, kShown) + "...";
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    return s;
}

bool ReadNumber(const Json& v, double& out) {
    if (!v.is_number())
        return false;
    const double d = v.get<double>();
    // NaN has to be stopped here: it compares false with both bounds, so the callers' range tests
    // would let it through.
    if (!std::isfinite(d))
        return false;
    out = d;
    return true;
}

bool IsPrintableText(const std::string& s, bool allowEmpty) {
    if (s.empty())
        return allowEmpty;
    // The size counts bytes, which equals characters for a text that passes, since the loop below
    // admits single-byte ASCII from space to tilde.
    if (s.size() > kMaxTextLength)
        return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

// The object and the fault are held by reference and must outlive the reader. A value that isn't
// an object faults right here, so the reads that follow do nothing.
Reader::Reader(const Json& object, std::string path, Fault& fault)
    : m_object(object), m_path(std::move(path)), m_fault(fault) {
    if (!m_object.is_object())
        Fail(m_path, "expected an object, found " + ShowValue(m_object));
}

// Returns false whether or not it recorded anything, so a caller can fail and return in one
// statement. The first fault wins, because later ones may merely follow from it.
bool SetFault(Fault& fault, const std::string& path, std::string what) {
    if (fault.set)
        return false;
    fault.set = true;
    fault.path = path;
    fault.what = std::move(what);
    return false;
}

bool Reader::Fail(const std::string& path, std::string what) {
    return SetFault(m_fault, path, std::move(what));
}

// Null means either an absent key or an earlier fault, so callers ask ok() to tell them apart. The
// key is noted even when it is absent. The pointer leads into the document and holds no copy.
const Json* Reader::Get(const char* key) {
    m_known.insert(key);
    if (!ok() || !m_object.is_object())
        return nullptr;
    auto it = m_object.find(key);
    return it == m_object.end() ? nullptr : &*it;
}

bool Reader::Has(const char* key) {
    m_known.insert(key);
    return m_object.is_object() && m_object.contains(key);
}

// Tests presence alone: a key holding JSON null passes here and is left to the typed read to
// refuse. The fault names the enclosing object, as there is no value to point at.
bool Reader::Require(const char* key) {
    if (!ok())
        return false;
    if (Has(key))
        return true;
    return Fail(m_path, pl::Str("missing \"", key, "\""));
}

bool Reader::Float(const char* key, float& out, float lo, float hi) {
    const Json* v = Get(key);
    if (!ok())
        return false;
    // Absent is a success here, so the default already in out stands. The other typed reads do the
    // same.
    if (!v)
        return true;
    double d = 0.0;
    if (!ReadNumber(*v, d))
        return FailKey(key, "expected a number, found " + ShowValue(*v));
    if (d < lo || d > hi)
        return FailKey(key, pl::Str(ShowValue(*v), " is outside ", lo, " .. ", hi));
    out = static_cast<float>(d);
    return true;
}

bool Reader::Int(const char* key, int& out, long long lo, long long hi) {
    const Json* v = Get(key);
    if (!ok())
        return false;
    if (!v)
        return true;
    // Goes by how the number is written: 3 is accepted, while 3.0 is stored as floating point and
    // refused.
    if (!v->is_number_integer())
        return FailKey(key, "expected a whole number, found " + ShowValue(*v));
    long long value = 0;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        // Values too big for long long are clamped before the range test. Cast directly,
        // 18446744073709551615 would turn into -1 and could pass a range that includes -1.
        value = u > static_cast<std::uint64_t>(std::numeric_limits<long long>::max())
                    ? std::numeric_limits<long long>::max()
                    : static_cast<long long>(u);
    } else {
        value = v->get<std::int64_t>();
    }
    if (value < lo || value > hi)
        return FailKey(key, pl::Str(ShowValue(*v), " is outside ", lo, " .. ", hi));
    // The range test is what keeps this cast from losing bits, so lo and hi must themselves fit in
    // an int.
    out = static_cast<int>(value);
    return true;
}

bool Reader::Bool(const char* key, bool& out) {
    const Json* v = Get(key);
    if (!ok())
        return false;
    if (!v)
        return true;
    if (!v->is_boolean())
        return FailKey(key, "expected true or false, found " + ShowValue(*v));
    out = v->get<bool>();
    return true;
}

bool Reader::Text(const char* key, std::string& out, bool allowEmpty) {
    const Json* v = Get(key);
    if (!ok())
        return false;
    if (!v)
        return true;
    // The type test must come first, because get_ref throws when the value is not a string.
    if (!v->is_string() || !IsPrintableText(v->get_ref<const std::string&>(), allowEmpty))
        return FailKey(key, pl::Str("expected ", allowEmpty ? "" : "non-empty ", "text of at most ",
                                    kMaxTextLength, " printable characters, found ", ShowValue(*v)));
    out = v->get<std::string>();
    return true;
}

bool Reader::Vec3(const char* key, pl::Vector3& out, float lo, float hi) {
    const Json* v = Get(key);
    if (!ok())
        return false;
    if (!v)
        return true;
    if (!v->is_array() || v->size() != 3)
        return FailKey(key, "expected [x, y, z], found " + ShowValue(*v));
    // Collected here first so that out never receives half a vector: [1, 2, "x"] faults at index 2
    // and leaves out unchanged.
    double r[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        const Json& e = (*v)[i];
        const std::string where = Index(Join(m_path, key), i);
        if (!ReadNumber(e, r[i]))
            return Fail(where, "expected a number, found " + ShowValue(e));
        if (r[i] < lo || r[i] > hi)
            return Fail(where, pl::Str(ShowValue(e), " is outside ", lo, " .. ", hi));
    }
    out = pl::Vector3(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2]));
    return true;
}

bool Reader::Colour(const char* key, pl::Color& out) {
    const Json* v = Get(key);
    if (!ok())
        return false;
    if (!v)
        return true;
    if (!v->is_array() || v->size() < 3 || v->size() > 4)
        return FailKey(key, "expected a colour [r, g, b] or [r, g, b, a], found " + ShowValue(*v));
    // Alpha starts at 1 and stays so when three entries are given: [0.2, 0.4, 0.6] becomes opaque,
    // whatever alpha out had before.
    double c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v->size(); ++i) {
        const Json& e = (*v)[i];
        const std::string where = Index(Join(m_path, key), i);
        if (!ReadNumber(e, c[i]))
            return Fail(where, "expected a number, found " + ShowValue(e));
        if (c[i] < 0.0f || c[i] > 1.0f)
            return Fail(where, ShowValue(e) + " is outside 0 .. 1");
    }
    out = pl::Color{static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                    static_cast<float>(c[3])};
    return true;
}

// Null covers absent, wrong type and an earlier fault alike; a caller for whom absent is fine must
// check ok() as well.
const Json* Reader::Object(const char* key) {
    const Json* v = Get(key);
    if (!v)
        return nullptr;
    if (!v->is_object()) {
        FailKey(key, "expected an object, found " + ShowValue(*v));
        return nullptr;
    }
    return v;
}

const Json* Reader::Array(const char* key, size_t minSize, size_t maxSize) {
    const Json* v = Get(key);
    if (!v)
        return nullptr;
    if (!v->is_array()) {
        FailKey(key, "expected an array, found " + ShowValue(*v));
        return nullptr;
    }
    // Both bounds are inclusive. With equal bounds the message gives one number, as in "2 entries,
    // expected 3", otherwise a range.
    if (v->size() < minSize || v->size() > maxSize) {
        FailKey(key, pl::Str(v->size(), " entries, expected ",
                             minSize == maxSize ? pl::Str(minSize) : pl::Str(minSize, " .. ", maxSize)));
        return nullptr;
    }
    return v;
}

bool Reader::Finish() {
    if (!ok())
        return false;
    if (!m_object.is_object())
        return Fail(m_path, "expected an object, found " + ShowValue(m_object));
    for (const auto& [key, value] : m_object.items()) {
        if (!key.empty() && key[0] == '_')
            continue;
        if (!m_known.count(key)) {
            // Wrapping the key as a JSON string gives it the same quotes, shortening and masking
            // as a value, since its text comes from the document too.
            std::string shown = ShowValue(Json(key));
            return Fail(m_path, "unknown key " + shown);
        }
    }
    return true;
}

}  // namespace parkline::mapjson
