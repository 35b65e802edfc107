#pragma once
// Reads one JSON object of a map file field by field, checking types and
// ranges, and remembers the first fault with the JSON path it was found at.
// Every key a reader is asked about counts as known; Finish() then refuses
// the keys nobody asked about (keys starting with "_" are comments).
// Internal to the map parser.
#include <cstddef>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>

#include "platform/Math.h"

namespace parkline {
struct PieceSpec;
struct MapDescription;
}

namespace parkline::mapjson {

using Json = nlohmann::json;

struct Fault {
    bool set = false;
    std::string path;  // "pieces[3].params.height", "" for the document itself
    std::string what;
};

// "a.b" / "a[3]", leaving out the dot at the top.
std::string Join(const std::string& path, const std::string& key);
std::string Index(const std::string& path, size_t i);

inline constexpr size_t kMaxTextLength = 64;
inline constexpr float kMaxCoordinate = 10000.0f;
inline constexpr float kMaxEulerDegrees = 360.0f;

class Reader {
public:
    Reader(const Json& object, std::string path, Fault& fault);

    bool ok() const { return !m_fault.set; }
    const std::string& path() const { return m_path; }
    bool Has(const char* key);
    // Each returns false on a fault (and then does nothing more); an absent
    // optional key leaves `out` untouched and is fine.
    bool Require(const char* key);
    bool Float(const char* key, float& out, float lo, float hi);
    bool Int(const char* key, int& out, long long lo, long long hi);
    bool Bool(const char* key, bool& out);
    // Printable ASCII, at most kMaxTextLength; `allowEmpty` for optional texts.
    bool Text(const char* key, std::string& out, bool allowEmpty = false);
    bool Vec3(const char* key, pl::Vector3& out, float lo, float hi);
    // [r, g, b] or [r, g, b, a], each 0..1.
    bool Colour(const char* key, pl::Color& out);
    template <typename E>
    bool Choice(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> choices);
    // Null when absent or on a fault (wrong type).
    const Json* Object(const char* key);
    const Json* Array(const char* key, size_t minSize, size_t maxSize);
    // Refuses unknown keys.
    bool Finish();

    bool Fail(const std::string& path, std::string what);
    bool FailKey(const char* key, std::string what) { return Fail(Join(m_path, key), std::move(what)); }

private:
    const Json* Get(const char* key);

    const Json& m_object;
    std::string m_path;
    Fault& m_fault;
    std::set<std::string> m_known;
};

// Records a fault unless one is there already; returns false.
bool SetFault(Fault& fault, const std::string& path, std::string what);

// Value checks shared with array elements.
bool ReadNumber(const Json& v, double& out);
bool IsPrintableText(const std::string& s, bool allowEmpty);
std::string ShowValue(const Json& v);

// A piece's "params" object (null: every default) for piece.kind, into
// piece.params (and piece.mass for loose objects).
bool ReadDescription(const Json& object, const std::string& path, MapDescription& out, Fault& fault);
bool ReadPieceParams(const Json* params, const std::string& path, PieceSpec& piece, Fault& fault);

template <typename E>
bool Reader::Choice(const char* key, E& out, std::initializer_list<std::pair<const char*, E>> choices) {
    const Json* v = Get(key);
    if (!ok())
        return false;
    if (!v)
        return true;
    std::string list;
    if (v->is_string()) {
        for (const auto& [name, value] : choices) {
            if (v->get_ref<const std::string&>() == name) {
                out = value;
                return true;
            }
        }
    }
    for (const auto& [name, value] : choices)
        list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return FailKey(key, "expected one of " + list + ", found " + ShowValue(*v));
}

}  // namespace parkline::mapjson
