// Reading and checking a map document (the layout is in MapLoader.h).
#include <cmath>
#include <fstream>
#include <set>

#include "content/DataFolder.h"
#include "content/TextFile.h"
#include "content/maps/MapJsonReader.h"
#include "content/maps/MapLoader.h"
#include "content/maps/RampMaterials.h"
#include "platform/JsonNesting.h"
#include "platform/Log.h"

namespace parkline {

namespace {

using mapjson::Fault;
using mapjson::Json;
using mapjson::kMaxCoordinate;
using mapjson::kMaxEulerDegrees;
using mapjson::Reader;

// 4u << 20 is 4 x 1,048,576 = 4,194,304 bytes. The "4 MiB" in the messages of ParseMapDocument and
// ReadMapFile is written out by hand, so a new limit needs those two texts changed with it.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
// Maps nest five levels deep; the limit keeps hostile nesting from ever
// reaching the parser's recursion.
constexpr int kMaxNesting = 24;
// A coarse bound on the "copings" and "rails" arrays, well above the most lines a kind can have
// (6, for a corner quarter pipe). Between the true count and 64 the list gets past r.Array, and
// ReadPiece can then answer with the message that names the kind and its line count.
constexpr size_t kMaxLinesPerPiece = 64;

// Turns a fault into the one log line and a result whose map stays empty, so ok() is false. An
// empty path drops the middle part: "a.json: not valid JSON" against "a.json: camera.lookAt: is
// the camera's own position". ReadMapFile hands on what ParseMapDocument returns without calling
// this again, which keeps it to one line per document.
MapParseResult Fail(std::string_view source, const std::string& path, const std::string& what) {
    MapParseResult result;
    result.error = path.empty() ? pl::Str(source, ": ", what) : pl::Str(source, ": ", path, ": ", what);
    pl::Log::Error(result.error);
    return result;
}

// The comparison is exact and case-sensitive, so "spawnpos" passes. Both pieces and skate spots
// are held to it, because a second object with one of these names could be taken for the loader's
// own.
bool IsReservedName(const std::string& name) {
    return name == "SpawnPos" || name == "SKATE-Parent";
}

// Callers put the default name into out beforehand and look at r.ok() afterwards, not at the
// return value. When the slash is refused, out already holds the refused text, so it must not be
// used after a fault.
bool ReadObjectName(Reader& r, const char* key, std::string& out) {
    if (!r.Text(key, out))
        return false;
    if (out.find('/') != std::string::npos)
        return r.FailKey(key, "\"/\" separates child paths and cannot be part of a name");
    return true;
}

bool Position(Reader& r, const char* key, pl::Vector3& out) {
    return r.Vec3(key, out, -kMaxCoordinate, kMaxCoordinate);
}
bool Euler(Reader& r, const char* key, pl::Vector3& out) {
    return r.Vec3(key, out, -kMaxEulerDegrees, kMaxEulerDegrees);
}

// The remainder lies in 0 up to 360, so an angle just short of a full turn shows up near 360 and
// not near 0; the second test catches it. -360 gives 0 and 359.99997 gives a gap of about 0.00003,
// both whole turns, while 180 is not. Floats near 360 are about 0.00003 apart, so the tolerance is
// some three steps.
bool IsWholeTurn(float degrees) {
    const float r = std::fmod(std::fabs(degrees), 360.0f);
    return r < 1e-4f || 360.0f - r < 1e-4f;
}

// Entry i belongs to coping line i, so an empty object is pushed too and holds its place: [ {}, {
// "layer": 12 } ] changes the second line alone. The caller has already checked that there are no
// more entries than lines.
bool ReadCopingOverrides(const Json& list, const std::string& path, PieceSpec& piece, Fault& fault) {
    for (size_t i = 0; i < list.size(); ++i) {
        Reader r(list[i], mapjson::Index(path, i), fault);
        CopingOverride o;
        int layer = 0;
        bool corner = false;
        float angle = 0.0f;
        // Has is asked first so that an absent key leaves the override unset, which is different
        // from setting it to 0 or false.
        if (r.Has("layer") && r.Int("layer", layer, 0, 31))
            o.layer = layer;
        if (r.Has("AmICorner") && r.Bool("AmICorner", corner))
            o.AmICorner = corner;
        if (r.Has("CornerAngle") && r.Float("CornerAngle", angle, 0.0f, 90.0f))
            o.CornerAngle = angle;
        // Every entry has its own Reader but they share one fault, so the loop stops at the first
        // bad entry and nothing of that entry is stored.
        if (!r.Finish())
            return false;
        piece.copings.push_back(o);
    }
    return true;
}

// Works like ReadCopingOverrides: matched to the rail lines by position, with empty entries kept
// as placeholders.
bool ReadRailOverrides(const Json& list, const std::string& path, PieceSpec& piece, Fault& fault) {
    for (size_t i = 0; i < list.size(); ++i) {
        Reader r(list[i], mapjson::Index(path, i), fault);
        RailOverride o;
        float width = 0.0f;
        bool rightOnly = false;
        if (r.Has("RailWidth") && r.Float("RailWidth", width, 0.0f, 2.0f))
            o.RailWidth = width;
        if (r.Has("RightSideOnly") && r.Bool("RightSideOnly", rightOnly))
            o.RightSideOnly = rightOnly;
        if (!r.Finish())
            return false;
        piece.rails.push_back(o);
    }
    return true;
}

// The order matters here. The kind decides the default name and layer and which parameters may
// appear, the parameters decide how many coping and rail lines there are, and those counts decide
// whether the tilt and the override lists are acceptable.
bool ReadPiece(const Json& entry, const std::string& path, PieceSpec& piece, Fault& fault) {
    Reader r(entry, path, fault);
    // This has to come before entry["kind"] below: on a const JSON object the [] operator cannot
    // insert a missing key and requires that it exists.
    if (!r.Require("kind") || !r.Require("position"))
        return false;
    const Json& kind = entry["kind"];
    std::optional<PieceKind> k;
    // get_ref throws when the value is not a string, hence the test. A number or null leaves k
    // empty and ends in the same fault as a misspelt kind.
    if (kind.is_string())
        k = PieceKindFromKey(kind.get_ref<const std::string&>());
    if (!k)
        return r.FailKey("kind", "unknown piece kind " + mapjson::ShowValue(kind));
    piece.kind = *k;
    const std::string kindKey = PieceKindKey(piece.kind);
    // The kind's defaults go in before the optional keys are read, so that "name" and "layer" in
    // the document replace them and not the other way round.
    piece.name = PieceKindObjectName(piece.kind);
    if (IsLooseKind(piece.kind))
        piece.layer = kLooseObjectLayer;

    // The results of this read and the ones below are not looked at one by one; r.ok() is tested
    // before the parameters are read, so a fault in the common keys is reported ahead of one in
    // "params".
    ReadObjectName(r, "name", piece.name);
    if (r.ok() && IsReservedName(piece.name))
        return r.FailKey("name", "\"" + piece.name + "\" is the name of an object the loader makes itself");
    Position(r, "position", piece.position);
    Euler(r, "euler", piece.euler);
    r.Int("layer", piece.layer, 0, 31);
    r.Text("tag", piece.tag);
    const Json* params = r.Object("params");
    if (!r.ok())
        return false;
    if (!mapjson::ReadPieceParams(params, mapjson::Join(path, "params"), piece, fault))
        return false;

    // Counted after the parameters because they change the answer: a funbox has 3 rail lines with
    // "rail" true and 2 without.
    const int copingLines = CopingLineCount(piece);
    const int railLines = RailLineCount(piece);
    // A quarter pipe with "coping" false has no coping line, so it may be tilted freely. Turns
    // about x and z of exactly 360 also pass, since they leave the piece upright.
    if (copingLines > 0 && !(IsWholeTurn(piece.euler.x) && IsWholeTurn(piece.euler.z)))
        return r.FailKey("euler", "a piece with copings turns about y only (a coping's up axis is world up)");
    if (const Json* copings = r.Array("copings", 0, kMaxLinesPerPiece)) {
        // Fewer entries than lines is fine: one entry on a spine adjusts its first coping and
        // leaves the second alone. Three entries on a spine are refused.
        if (copings->size() > static_cast<size_t>(copingLines))
            return r.FailKey("copings", pl::Str(copings->size(), " entries, but this ", kindKey, " has ",
                                                copingLines, " coping line(s)"));
        if (!ReadCopingOverrides(*copings, mapjson::Join(path, "copings"), piece, fault))
            return false;
    }
    if (const Json* rails = r.Array("rails", 0, kMaxLinesPerPiece)) {
        if (rails->size() > static_cast<size_t>(railLines))
            return r.FailKey("rails", pl::Str(rails->size(), " entries, but this ", kindKey, " has ",
                                              railLines, " rail line(s)"));
        if (!ReadRailOverrides(*rails, mapjson::Join(path, "rails"), piece, fault))
            return false;
    }
    return r.Finish();
}

// Sky, light and ambient are read straight into s, over the defaults it came with, so s may be
// half filled when this returns false. ParseMapDocument drops the whole map in that case.
bool ReadSurroundings(const Json& object, const std::string& path, Surroundings& s, Fault& fault) {
    Reader r(object, path, fault);
    if (const Json* sky = r.Object("sky")) {
        Reader q(*sky, mapjson::Join(path, "sky"), fault);
        q.Colour("top", s.sky.top);
        q.Colour("horizon", s.sky.horizon);
        q.Colour("ground", s.sky.ground);
        q.Float("sunSize", s.sky.sunSize, 0.0f, 20.0f);
        if (!q.Finish())
            return false;
    }
    if (const Json* light = r.Object("light")) {
        Reader q(*light, mapjson::Join(path, "light"), fault);
        q.Colour("color", s.light.color);
        q.Float("intensity", s.light.intensity, 0.0f, 8.0f);
        Euler(q, "euler", s.light.euler);
        q.Float("shadowStrength", s.light.shadowStrength, 0.0f, 1.0f);
        if (!q.Finish())
            return false;
    }
    if (const Json* ambient = r.Object("ambient")) {
        Reader q(*ambient, mapjson::Join(path, "ambient"), fault);
        q.Colour("sky", s.ambient.sky);
        q.Colour("ground", s.ambient.ground);
        if (!q.Finish())
            return false;
    }
    // The presence of the object is what turns fog on. It is read into a local and stored after
    // the checks, so the optional is never set from a faulty object; terrain below is handled
    // alike.
    if (const Json* fog = r.Object("fog")) {
        FogSpec f;
        Reader q(*fog, mapjson::Join(path, "fog"), fault);
        q.Colour("color", f.color);
        q.Float("start", f.start, 0.0f, 100000.0f);
        q.Float("end", f.end, 0.0f, 100000.0f);
        // Start and end may each be in range and still be wrong together. Equal values, say 80 and
        // 80, are refused too. If one of the two is left out, the other is compared with its
        // default.
        if (q.ok() && f.end <= f.start)
            q.FailKey("end", pl::Str(f.end, " is not beyond start (", f.start, ")"));
        if (!q.Finish())
            return false;
        s.fog = f;
    }
    if (const Json* terrain = r.Object("terrain")) {
        TerrainSpec t;
        Reader q(*terrain, mapjson::Join(path, "terrain"), fault);
        Position(q, "position", t.position);
        rampkit::TerrainParams& p = t.params;
        q.Float("size", p.size, 20.0f, 4000.0f);
        q.Int("cells", p.cells, 2, 400);
        q.Float("flatHalfWidth", p.flatHalfWidth, 0.0f, 2000.0f);
        q.Float("flatHalfLength", p.flatHalfLength, 0.0f, 2000.0f);
        q.Float("blend", p.blend, 1.0f, 4000.0f);
        q.Float("hillHeight", p.hillHeight, 0.0f, 200.0f);
        q.Float("featureSize", p.featureSize, 5.0f, 4000.0f);
        // The seed is unsigned but is read through an int, so the range stops at 2147483647, the
        // largest int. Within 0 to that limit the cast back keeps the value.
        int seed = static_cast<int>(p.seed);
        q.Int("seed", seed, 0, 2147483647);
        p.seed = static_cast<uint32_t>(seed);
        // The flat area is given as half its extent, so it is compared with half the size: with
        // size 100, a flatHalfWidth of 50 is accepted and 70 is refused. The blend distance is not
        // part of this comparison. Asking q.ok() first keeps an earlier fault from being followed
        // by a second one.
        if (q.ok() && p.flatHalfWidth > 0.5f * p.size)
            q.FailKey("flatHalfWidth",
                      pl::Str(p.flatHalfWidth, " is more than half the size (", 0.5f * p.size, ")"));
        if (q.ok() && p.flatHalfLength > 0.5f * p.size)
            q.FailKey("flatHalfLength",
                      pl::Str(p.flatHalfLength, " is more than half the size (", 0.5f * p.size, ")"));
        if (!q.Finish())
            return false;
        s.terrain = t;
    }
    r.Int("texturePack", s.texturePack, 0, kTexturePackCount - 1);
    return r.Finish();
}

bool ReadCamera(const Json& object, const std::string& path, CameraSpec& c, Fault& fault) {
    Reader r(object, path, fault);
    r.Require("position");
    r.Require("lookAt");
    Position(r, "position", c.position);
    Position(r, "lookAt", c.lookAt);
    r.Float("fieldOfView", c.fieldOfView, 10.0f, 120.0f);
    // The limit is on the squared distance, so 1e-6 means the two points are closer than 1 mm.
    // Such a pair gives no usable viewing direction.
    if (r.ok() && (c.lookAt - c.position).sqrMagnitude() < 1e-6f)
        r.FailKey("lookAt", "is the camera's own position");
    return r.Finish();
}

// Fills as many slots of trick as there are texts and leaves the others as they were: [ "A", "B" ]
// writes slots 0 and 1. No Reader is used because the entry is an array, so faults are set
// directly. The "1 to 3" in the message is fixed text and must follow kSkateTextsPerTrick.
bool ReadTrick(const Json& entry, const std::string& path, SkateTrick& trick, Fault& fault) {
    if (!entry.is_array() || entry.empty() || entry.size() > static_cast<size_t>(kSkateTextsPerTrick))
        return mapjson::SetFault(fault, path,
                                 "expected 1 to 3 trick-label texts, found " + mapjson::ShowValue(entry));
    for (size_t i = 0; i < entry.size(); ++i) {
        const Json& t = entry[i];
        const bool first = i == 0;
        // The last argument permits an empty text, which is granted from the second label on. The
        // type test comes first because get_ref throws on anything but a string.
        if (!t.is_string() || !mapjson::IsPrintableText(t.get_ref<const std::string&>(), !first))
            return mapjson::SetFault(
                fault, mapjson::Index(path, i),
                pl::Str("expected ", first ? "non-empty " : "", "text of at most ", mapjson::kMaxTextLength,
                        " printable characters, found ", mapjson::ShowValue(t)));
        trick[i] = t.get<std::string>();
    }
    return true;
}

bool ReadSkate(const Json& object, const std::string& path, std::array<SkateSpotSpec, kSkateSpotCount>& spots,
               Fault& fault) {
    Reader r(object, path, fault);
    r.Require("spots");
    const Json* list = r.Array("spots", kSkateSpotCount, kSkateSpotCount);
    // "spots" is the one key of this object, so r can be finished before the entries are read. The
    // list pointer stays good, as it points into the parsed document and not into the reader.
    if (!list || !r.Finish())
        return false;
    for (size_t i = 0; i < spots.size(); ++i) {
        const std::string at = mapjson::Index(mapjson::Join(path, "spots"), i);
        SkateSpotSpec& spot = spots[i];
        // The default goes in first and carries the spot's place in the list, so an unnamed third
        // spot becomes "SkateSpot3" whatever the others are called.
        spot.name = DefaultSkateSpotName(static_cast<int>(i));
        Reader q((*list)[i], at, fault);
        q.Require("position");
        q.Require("tricks");
        ReadObjectName(q, "name", spot.name);
        if (q.ok() && IsReservedName(spot.name))
            return q.FailKey("name",
                             "\"" + spot.name + "\" is the name of an object the loader makes itself");
        Position(q, "position", spot.position);
        Euler(q, "euler", spot.euler);
        const Json* tricks = q.Array("tricks", kSkateTricksPerSpot, kSkateTricksPerSpot);
        if (!tricks)
            return false;
        for (size_t t = 0; t < tricks->size(); ++t)
            if (!ReadTrick((*tricks)[t], mapjson::Index(mapjson::Join(at, "tricks"), t), spot.tricks[t],
                           fault))
                return false;
        if (!q.Finish())
            return false;
    }
    return true;
}

// Keys are handled in a fixed order, not in the order of the document, so the fault reported is
// the first in this order. A fault inside a nested object returns at once.
bool ReadDocument(const Json& doc, MapDocument& map, Fault& fault) {
    Reader r(doc, "", fault);
    r.Require("format");
    r.Require("spawn");
    r.Require("pieces");
    int format = 0;
    // The range is much wider than the formats in use so that a document with format 2 gets the
    // plain answer "2 is not 1" instead of a range message.
    r.Int("format", format, 0, 1000000);
    if (r.ok() && format != kMapFormat)
        return r.FailKey("format", pl::Str(format, " is not ", kMapFormat));
    r.Text("name", map.name);
    if (const Json* d = r.Object("description")) {
        MapDescription description;
        if (!mapjson::ReadDescription(*d, "description", description, fault))
            return false;
        map.description = std::move(description);
    }

    if (const Json* spawn = r.Object("spawn")) {
        Reader q(*spawn, "spawn", fault);
        q.Require("position");
        Position(q, "position", map.spawnPosition);
        Euler(q, "euler", map.spawnEuler);
        if (!q.Finish())
            return false;
    }
    if (const Json* s = r.Object("surroundings"))
        if (!ReadSurroundings(*s, "surroundings", map.surroundings, fault))
            return false;
    if (const Json* c = r.Object("camera")) {
        CameraSpec camera;
        if (!ReadCamera(*c, "camera", camera, fault))
            return false;
        map.camera = camera;
    }
    if (const Json* pieces = r.Array("pieces", 0, kMaxMapPieces)) {
        map.pieces.reserve(pieces->size());
        for (size_t i = 0; i < pieces->size(); ++i) {
            // A fresh PieceSpec per entry keeps values of one piece from leaking into the next
            // when optional keys are left out.
            PieceSpec piece;
            if (!ReadPiece((*pieces)[i], mapjson::Index("pieces", i), piece, fault))
                return false;
            map.pieces.push_back(std::move(piece));
        }
    }
    if (const Json* skate = r.Object("skate")) {
        std::array<SkateSpotSpec, kSkateSpotCount> spots;
        if (!ReadSkate(*skate, "skate", spots, fault))
            return false;
        map.skate = std::move(spots);
    }
    // Faults in the top-level keys read through r that were not tested on the way, such as a bad
    // "name", come out here.
    return r.Finish();
}

}  // namespace

// The index counts from 0 and the name from 1.
std::string DefaultSkateSpotName(int index) {
    return pl::Str("SkateSpot", index + 1);
}

// Size and nesting are measured on the raw text before the parser sees it. Then come syntax,
// repeated keys and the contents, so a text that is both broken and has a repeated key is reported
// as not valid JSON.
MapParseResult ParseMapDocument(std::string_view text, std::string_view sourceName) {
    if (text.size() > kMaxFileBytes)
        return Fail(sourceName, "", "larger than 4 MiB");
    if (pl::JsonNestingDepth(text) > kMaxNesting)
        return Fail(sourceName, "", pl::Str("nested deeper than ", kMaxNesting, " levels"));

    // The parser keeps the last of two equal keys; the callback notices the
    // repeat so a key written twice by mistake is refused instead.
    std::vector<std::set<std::string>> openObjects;
    std::string duplicateKey;
    // Keeps one set of keys per open object, as a stack. In { "a": { "x": 1 }, "x": 2 } the inner
    // set is dropped at the closing brace, so the two "x" do not clash, while { "x": 1, "x": 2 }
    // does. Keys starting with "_" are not exempt: the same comment key twice in one object is
    // refused too.
    auto watch = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            openObjects.emplace_back();
        } else if (event == Json::parse_event_t::object_end) {
            if (!openObjects.empty())
                openObjects.pop_back();
        } else if (event == Json::parse_event_t::key && !openObjects.empty() && parsed.is_string()) {
            const auto& key = parsed.get_ref<const std::string&>();
            // insert().second is false when the key was there already. The first repeat is kept
            // and later ones are ignored, so the message names the earliest.
            if (!openObjects.back().insert(key).second && duplicateKey.empty())
                duplicateKey = key;
        }
        // Returning false would make the parser drop the value from the result, so the callback
        // just takes notes and the verdict waits until after parsing.
        return true;
    };
    // With exceptions off, a syntax error comes back as a discarded value, which the next test
    // picks up. Comments with slashes are syntax errors under the parser's defaults.
    Json doc = Json::parse(text.begin(), text.end(), watch, /*allow_exceptions=*/false);
    if (doc.is_discarded())
        return Fail(sourceName, "", "not valid JSON");
    if (!duplicateKey.empty())
        return Fail(sourceName, "",
                    pl::Str("key ", mapjson::ShowValue(Json(duplicateKey)), " written twice"));

    MapDocument map;
    Fault fault;
    if (!ReadDocument(doc, map, fault)) {
        // Gives the log line some text if a read returned false without recording a fault.
        if (!fault.set)
            fault.what = "not a map document";
        return Fail(sourceName, fault.path, fault.what);
    }
    MapParseResult result;
    result.map = std::move(map);
    return result;
}

// The whole path, not just the file name, serves as the source name in the error line.
MapParseResult ReadMapFile(const std::filesystem::path& file) {
    std::string text;
    // An empty string from ReadTextFile means success; otherwise it is the reason and goes into
    // the log line as it stands.
    if (std::string failure = ReadTextFile(file, kMaxFileBytes, "4 MiB", text); !failure.empty())
        return Fail(file.string(), "", failure);
    return ParseMapDocument(text, file.string());
}

// Builds the path without checking that the file exists; ReadMapFile reports a missing one.
std::filesystem::path MapFilePath(std::string_view fileName) {
    return GameDataFolder() / "maps" / std::string(fileName);
}

}  // namespace parkline
