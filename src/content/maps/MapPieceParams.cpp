// Piece kinds of the map format: their names, their "params" objects and the
// geometry they make.
#include <algorithm>
#include <cmath>

#include "content/maps/MapDocument.h"
#include "content/maps/MapJsonReader.h"
#include "platform/Log.h"

namespace parkline {

namespace {

// One row per piece kind: key is the spelling used in documents, objectName the default name of
// the root object. Both point to string literals, so they stay valid for the whole run.
struct KindInfo {
    PieceKind kind;
    const char* key;
    const char* objectName;
};

// Info uses the enum's value as the index, so the rows must stand in the order of PieceKind. A row
// too few would still compile: the array's last entry would then hold null pointers, which
// PieceKindFromKey would go on to compare.
constexpr KindInfo kKinds[kPieceKindCount] = {
    {PieceKind::Ground, "ground", "Ground"},
    {PieceKind::Kicker, "kicker", "Kicker"},
    {PieceKind::Bank, "bank", "Bank"},
    {PieceKind::QuarterPipe, "quarterPipe", "QuarterPipe"},
    {PieceKind::CornerQuarterPipe, "cornerQuarterPipe", "CornerQuarterPipe"},
    {PieceKind::Spine, "spine", "Spine"},
    {PieceKind::DropInDeck, "dropInDeck", "DropInDeck"},
    {PieceKind::Funbox, "funbox", "Funbox"},
    {PieceKind::Pyramid, "pyramid", "Pyramid"},
    {PieceKind::Ledge, "ledge", "Ledge"},
    {PieceKind::Wall, "wall", "Wall"},
    {PieceKind::Stairs, "stairs", "Stairs"},
    {PieceKind::Rail, "rail", "Rail"},
    {PieceKind::LooseBox, "looseBox", "LooseBox"},
    {PieceKind::Cone, "cone", "Cone"},
    {PieceKind::RespawnVolume, "respawnVolume", "RespawnVolume"},
    {PieceKind::DropInVolume, "dropInVolume", "DropInVolume"},
    {PieceKind::Marking, "marking", "Marking"},
    {PieceKind::Hubba, "hubba", "Hubba"},
};

// A value outside the enum gets row 0, the ground, so the returned reference is always to a real
// row. PieceKindKey and PieceKindObjectName rely on this and do no check of their own.
const KindInfo& Info(PieceKind kind) {
    const int i = static_cast<int>(kind);
    return kKinds[i >= 0 && i < kPieceKindCount ? i : 0];
}

using rampkit::RailShape;

// Mass is not among the ramp kit's parameters but a field of PieceSpec, so the defaults of the two
// loose kinds are kept here.
constexpr float kDefaultBoxMass = 8.0f;
constexpr float kDefaultConeMass = 2.0f;
constexpr float kMinMass = 0.1f;
constexpr float kMaxMass = 1000.0f;
// Upper bound for the curved ramp pieces, sweepSegments included. The cone has its own range, 6 to
// 32.
constexpr int kMaxSegments = 64;

// Shared by the kinds with a rail shape, so that the two spellings stay the same under "shape" and
// "railShape".
bool RailShapeChoice(mapjson::Reader& r, const char* key, RailShape& out) {
    return r.Choice<RailShape>(key, out, {{"round", RailShape::Round}, {"square", RailShape::Square}});
}

// A transition cannot rise more than a metre of vertical wall above its curve.
bool TransitionHeightFits(mapjson::Reader& r, float height, float radius) {
    // With radius 2 a height of 3 is accepted and 3.5 is refused. If an earlier read has failed,
    // the values may not be the document's, so the comparison is skipped and the first fault
    // stands. A document that gives just the height is measured against the default radius.
    if (!r.ok() || height <= radius + 1.0f)
        return r.ok();
    return r.FailKey("height", pl::Str(height, " is more than radius + 1 (", radius + 1.0f, ")"));
}

}  // namespace

const char* PieceKindKey(PieceKind kind) {
    return Info(kind).key;
}
const char* PieceKindObjectName(PieceKind kind) {
    return Info(kind).objectName;
}

// The match is exact, so "quarterpipe" finds nothing. ReadPiece turns the empty result into its
// "unknown piece kind" fault.
std::optional<PieceKind> PieceKindFromKey(std::string_view key) {
    for (const KindInfo& k : kKinds)
        if (key == k.key)
            return k.kind;
    return std::nullopt;
}

// ReadPiece uses this to choose the default layer before "layer" is read, so a document can still
// override it.
bool IsLooseKind(PieceKind kind) {
    return kind == PieceKind::LooseBox || kind == PieceKind::Cone;
}
bool IsVolumeKind(PieceKind kind) {
    return kind == PieceKind::RespawnVolume || kind == PieceKind::DropInVolume;
}

namespace mapjson {

// Reads a piece's "params" object (null: all defaults) for piece.kind.
bool ReadPieceParams(const Json* params, const std::string& path, PieceSpec& piece, Fault& fault) {
    // A missing "params" takes the same road as an empty object, so the comparisons between values
    // run on the defaults as well. The object is static so that it outlives the Reader that refers
    // to it.
    static const Json kEmpty = Json::object();
    Reader r(params ? *params : kEmpty, path, fault);
    // Shared ending of the cases: stores the parameters, whose type picks the variant's
    // alternative, and lets Finish give the verdict. That is why the cases below can ignore what
    // FailKey returns. The parameters are stored even when there is a fault, so piece must not be
    // used after a false result.
    auto done = [&](auto& value) {
        piece.params = value;
        return r.Finish();
    };
    // The cases share one pattern: start from the ramp kit's defaults, read each key with its own
    // range, then compare values that must fit together. Those comparisons ask r.ok() first, so
    // that they do not judge values from a failed read.
    switch (piece.kind) {
        case PieceKind::Ground: {
            rampkit::GroundParams p;
            r.Float("width", p.width, 0.5f, 2000.0f);
            r.Float("length", p.length, 0.5f, 2000.0f);
            r.Float("thickness", p.thickness, 0.02f, 12.0f);
            return done(p);
        }
        case PieceKind::Kicker: {
            rampkit::KickerParams p;
            r.Float("width", p.width, 0.3f, 12.0f);
            r.Float("height", p.height, 0.2f, 2.5f);
            r.Float("length", p.length, 0.4f, 6.0f);
            r.Float("topLength", p.topLength, 0.0f, 4.0f);
            r.Int("segments", p.segments, 0, kMaxSegments);
            // A kicker 2 m long may be at most 1.9 m high. The range of height alone would let 2.5
            // through at any length.
            if (r.ok() && p.height > 0.95f * p.length)
                r.FailKey("height",
                          pl::Str(p.height, " is more than 0.95 x length (", 0.95f * p.length, ")"));
            return done(p);
        }
        case PieceKind::Bank: {
            rampkit::BankParams p;
            r.Float("width", p.width, 0.3f, 40.0f);
            r.Float("height", p.height, 0.1f, 4.0f);
            r.Float("length", p.length, 0.3f, 12.0f);
            r.Float("deckLength", p.deckLength, 0.0f, 6.0f);
            return done(p);
        }
        case PieceKind::QuarterPipe: {
            rampkit::QuarterPipeParams p;
            r.Float("width", p.width, 0.3f, 40.0f);
            r.Float("height", p.height, 0.3f, 7.0f);
            r.Float("radius", p.radius, 0.5f, 6.0f);
            r.Float("deckLength", p.deckLength, 0.3f, 8.0f);
            r.Float("backBankLength", p.backBankLength, 0.0f, 12.0f);
            r.Float("copingRadius", p.copingRadius, 0.015f, 0.08f);
            r.Int("segments", p.segments, 0, kMaxSegments);
            // This also decides whether the piece has a coping line at all, and with it whether
            // ReadPiece accepts a "copings" entry or a tilt.
            r.Bool("coping", p.coping);
            // The return value is not needed, since a fault stays in r and done reports it.
            TransitionHeightFits(r, p.height, p.radius);
            return done(p);
        }
        case PieceKind::CornerQuarterPipe: {
            rampkit::CornerQuarterPipeParams p;
            r.Float("height", p.height, 0.3f, 7.0f);
            r.Float("radius", p.radius, 0.5f, 6.0f);
            r.Float("deckLength", p.deckLength, 0.3f, 8.0f);
            r.Float("bottomRadius", p.bottomRadius, 0.0f, 6.0f);
            r.Float("copingRadius", p.copingRadius, 0.015f, 0.08f);
            r.Int("segments", p.segments, 0, kMaxSegments);
            r.Int("sweepSegments", p.sweepSegments, 0, kMaxSegments);
            // CopingLineCount clamps to the same 1 to 6, so the two ranges have to be changed
            // together.
            r.Int("copingPieces", p.copingPieces, 1, 6);
            TransitionHeightFits(r, p.height, p.radius);
            return done(p);
        }
        case PieceKind::Spine: {
            rampkit::SpineParams p;
            r.Float("width", p.width, 0.3f, 40.0f);
            r.Float("height", p.height, 0.3f, 7.0f);
            r.Float("radius", p.radius, 0.5f, 6.0f);
            r.Float("topWidth", p.topWidth, 0.0f, 0.6f);
            r.Float("copingRadius", p.copingRadius, 0.015f, 0.08f);
            r.Int("segments", p.segments, 0, kMaxSegments);
            TransitionHeightFits(r, p.height, p.radius);
            return done(p);
        }
        case PieceKind::DropInDeck: {
            rampkit::DropInDeckParams p;
            r.Float("width", p.width, 0.3f, 40.0f);
            r.Float("height", p.height, 0.5f, 7.0f);
            r.Float("radius", p.radius, 0.5f, 6.0f);
            r.Float("deckLength", p.deckLength, 0.5f, 8.0f);
            r.Float("backBankLength", p.backBankLength, 0.0f, 12.0f);
            r.Float("copingRadius", p.copingRadius, 0.015f, 0.08f);
            r.Int("segments", p.segments, 0, kMaxSegments);
            TransitionHeightFits(r, p.height, p.radius);
            return done(p);
        }
        case PieceKind::Funbox: {
            rampkit::FunboxParams p;
            r.Float("width", p.width, 0.5f, 20.0f);
            r.Float("topLength", p.topLength, 0.3f, 20.0f);
            r.Float("height", p.height, 0.1f, 3.0f);
            r.Float("bankLength", p.bankLength, 0.2f, 10.0f);
            // The rail's height and shape are read even when this is false, so they may stay in
            // the document and are still checked.
            r.Bool("rail", p.rail);
            r.Float("railHeight", p.railHeight, 0.15f, 1.0f);
            RailShapeChoice(r, "railShape", p.railShape);
            return done(p);
        }
        case PieceKind::Pyramid: {
            rampkit::PyramidParams p;
            r.Float("topWidth", p.topWidth, 0.2f, 20.0f);
            r.Float("topLength", p.topLength, 0.2f, 20.0f);
            r.Float("height", p.height, 0.1f, 3.0f);
            r.Float("bankLength", p.bankLength, 0.2f, 10.0f);
            return done(p);
        }
        case PieceKind::Ledge: {
            rampkit::LedgeParams p;
            r.Float("length", p.length, 0.5f, 30.0f);
            r.Float("width", p.width, 0.15f, 4.0f);
            r.Float("height", p.height, 0.1f, 1.5f);
            r.Bool("metalEdges", p.metalEdges);
            return done(p);
        }
        case PieceKind::Hubba: {
            rampkit::HubbaParams p;
            r.Float("length", p.length, 0.5f, 30.0f);
            r.Float("width", p.width, 0.15f, 4.0f);
            r.Float("lowHeight", p.lowHeight, 0.1f, 2.0f);
            r.Float("highHeight", p.highHeight, 0.1f, 2.5f);
            r.Bool("metalEdges", p.metalEdges);
            // Equal heights are accepted and give a level top.
            if (r.ok() && p.highHeight < p.lowHeight)
                r.FailKey("highHeight", pl::Str(p.highHeight, " is below lowHeight (", p.lowHeight, ")"));
            // Rise may not exceed length, which is a slope of 45 degrees. With lowHeight 0.5 and
            // length 0.5, highHeight may reach 1.0. On a longer hubba the plain limit of 2.5 is
            // often met first.
            if (r.ok() && p.highHeight > p.lowHeight + p.length)
                r.FailKey("highHeight", pl::Str(p.highHeight, " is steeper than 45 degrees over length ",
                                                p.length, " (at most ", p.lowHeight + p.length, ")"));
            return done(p);
        }
        case PieceKind::Wall: {
            rampkit::WallParams p;
            r.Float("length", p.length, 0.5f, 400.0f);
            r.Float("height", p.height, 0.3f, 12.0f);
            r.Float("thickness", p.thickness, 0.05f, 3.0f);
            return done(p);
        }
        case PieceKind::Stairs: {
            rampkit::StairsParams p;
            r.Float("width", p.width, 0.5f, 20.0f);
            r.Int("steps", p.steps, 1, 30);
            r.Float("rise", p.rise, 0.08f, 0.3f);
            r.Float("run", p.run, 0.2f, 0.6f);
            r.Float("topLength", p.topLength, 0.3f, 10.0f);
            // The choice also sets how many rail lines the stairs have: none, one for either side,
            // or two for both.
            r.Choice<rampkit::HandrailSide>("handrail", p.handrail,
                                            {{"none", rampkit::HandrailSide::None},
                                             {"left", rampkit::HandrailSide::Left},
                                             {"right", rampkit::HandrailSide::Right},
                                             {"both", rampkit::HandrailSide::Both}});
            r.Float("railHeight", p.railHeight, 0.3f, 1.2f);
            r.Float("railInset", p.railInset, 0.05f, 10.0f);
            RailShapeChoice(r, "railShape", p.railShape);
            // The limit of 10 above is half of the greatest width, 20, so narrower stairs need
            // this comparison: at width 2 the inset may be at most 1. It is made even when
            // "handrail" is "none".
            if (r.ok() && p.railInset > 0.5f * p.width)
                r.FailKey("railInset",
                          pl::Str(p.railInset, " is more than half the width (", 0.5f * p.width, ")"));
            return done(p);
        }
        case PieceKind::Rail: {
            rampkit::RailParams p;
            r.Float("length", p.length, 0.5f, 30.0f);
            r.Float("height", p.height, 0.1f, 1.5f);
            // Negative values slope the rail down. 15 is half of the greatest length, 30, and the
            // comparison below tightens it for shorter rails.
            r.Float("rise", p.rise, -15.0f, 15.0f);
            RailShapeChoice(r, "shape", p.shape);
            r.Float("halfWidth", p.halfWidth, 0.0f, 0.15f);
            r.Int("posts", p.posts, 0, 32);
            // A rail 4 m long may rise or fall by at most 2 m.
            if (r.ok() && std::fabs(p.rise) > 0.5f * p.length)
                r.FailKey("rise", pl::Str(p.rise, " is more than half the length (", 0.5f * p.length,
                                          ") either way"));
            // The far end sits at height + rise. A rail 0.6 high may therefore fall by 0.5 and no
            // more, even if its length would allow a steeper drop.
            if (r.ok() && p.rise < -(p.height - 0.1f))
                r.FailKey("rise", pl::Str(p.rise, " would take the rail's end below 0.1 above the ground"));
            // The range has to begin at 0 because 0 has a meaning of its own, which leaves a gap
            // to close: 0 and 0.01 are accepted, 0.005 is not.
            if (r.ok() && p.halfWidth > 0.0f && p.halfWidth < 0.01f)
                r.FailKey("halfWidth", pl::Str(p.halfWidth, " is below 0.01 (0 takes the shape's default)"));
            return done(p);
        }
        case PieceKind::LooseBox: {
            rampkit::LooseBoxParams p;
            // Set before "mass" is read so that a document without the key keeps it. The cone does
            // the same with its lighter default.
            piece.mass = kDefaultBoxMass;
            r.Vec3("size", p.size, 0.05f, 3.0f);
            r.Colour("color", p.color);
            r.Float("mass", piece.mass, kMinMass, kMaxMass);
            return done(p);
        }
        case PieceKind::Cone: {
            rampkit::ConeParams p;
            piece.mass = kDefaultConeMass;
            r.Float("height", p.height, 0.15f, 1.5f);
            r.Float("baseSize", p.baseSize, 0.08f, 1.5f);
            r.Float("radius", p.radius, 0.03f, 0.75f);
            r.Int("segments", p.segments, 6, 32);
            r.Float("mass", piece.mass, kMinMass, kMaxMass);
            // The radius is compared with half the base because the base size is a full width: a
            // base of 0.4 takes a radius of up to 0.2, where the round part just reaches the
            // edges.
            if (r.ok() && p.radius > 0.5f * p.baseSize)
                r.FailKey("radius",
                          pl::Str(p.radius, " is more than half the base size (", 0.5f * p.baseSize, ")"));
            return done(p);
        }
        // Both volumes store the same parameter type, so code that has to tell them apart must
        // look at piece.kind and not at piece.params.
        case PieceKind::RespawnVolume:
        case PieceKind::DropInVolume: {
            VolumeParams p;
            r.Vec3("size", p.size, 0.1f, 5000.0f);
            return done(p);
        }
        case PieceKind::Marking: {
            MarkingParams p;
            r.Float("width", p.width, 0.01f, 400.0f);
            r.Float("length", p.length, 0.01f, 2000.0f);
            r.Colour("color", p.color);
            return done(p);
        }
    }
    // Reached when the kind is not one of the cases, for instance a number cast to the enum. The
    // fault is put on the path as a whole, since no single key is to blame.
    return r.Fail(path, "unknown piece kind");
}

}  // namespace mapjson

// Decided by the parameters the piece holds, so a document put together by
// hand with a kind that does not match its parameters still counts right.
int CopingLineCount(const PieceSpec& piece) {
    // ReadPiece must have read the parameters before it asks, as the coping switch is among them:
    // true gives 1 line, false gives 0.
    if (auto* p = std::get_if<rampkit::QuarterPipeParams>(&piece.params))
        return p->coping ? 1 : 0;
    // The reader already limits this value, but a piece put together in code has not been through
    // it: 0 counts as 1 and 9 as 6.
    if (auto* p = std::get_if<rampkit::CornerQuarterPipeParams>(&piece.params))
        return std::clamp(p->copingPieces, 1, 6);
    if (std::holds_alternative<rampkit::SpineParams>(piece.params))
        return 2;
    if (std::holds_alternative<rampkit::DropInDeckParams>(piece.params))
        return 1;
    // Everything else has no coping line, so ReadPiece lets it tilt about x and z and refuses any
    // "copings" entry.
    return 0;
}

// Like CopingLineCount, this goes by the parameters held. ReadPiece uses the result as the upper
// limit for the "rails" list.
int RailLineCount(const PieceSpec& piece) {
    // The two lines are there with or without the rail, which adds the third.
    if (auto* p = std::get_if<rampkit::FunboxParams>(&piece.params))
        return p->rail ? 3 : 2;
    // metalEdges makes no difference to the count, so overrides are accepted for a ledge without
    // metal edges as well.
    if (std::holds_alternative<rampkit::LedgeParams>(piece.params) ||
        std::holds_alternative<rampkit::HubbaParams>(piece.params))
        return 2;
    if (auto* p = std::get_if<rampkit::StairsParams>(&piece.params)) {
        // A single handrail is one line whichever side it is on, so its override is entry 0 for
        // "left" and for "right".
        if (p->handrail == rampkit::HandrailSide::None)
            return 0;
        return p->handrail == rampkit::HandrailSide::Both ? 2 : 1;
    }
    if (std::holds_alternative<rampkit::RailParams>(piece.params))
        return 1;
    return 0;
}

// Dispatches on the parameter type held in the variant, not on piece.kind, so the two cannot
// disagree about which builder runs. The values are passed on unchanged, with no range check here;
// for a parsed document ReadPieceParams has done that.
rampkit::PieceGeometry MakePieceGeometry(const PieceSpec& piece) {
    using namespace rampkit;
    // The visitor is compiled once per parameter type, and if constexpr drops the branches that do
    // not match. With a plain if, every builder would have to accept every type and this would not
    // compile. The decay is needed because p is a const reference, which would match none of the
    // names. The last branch returns empty geometry for volumes and markings. A newly added
    // parameter type would land there too without a compile error, so it needs its own branch.
    return std::visit(
        [&](const auto& p) -> PieceGeometry {
            using P = std::decay_t<decltype(p)>;
            if constexpr (std::is_same_v<P, GroundParams>)
                return MakeGround(p);
            else if constexpr (std::is_same_v<P, KickerParams>)
                return MakeKicker(p);
            else if constexpr (std::is_same_v<P, BankParams>)
                return MakeBank(p);
            else if constexpr (std::is_same_v<P, QuarterPipeParams>)
                return MakeQuarterPipe(p);
            else if constexpr (std::is_same_v<P, CornerQuarterPipeParams>)
                return MakeCornerQuarterPipe(p);
            else if constexpr (std::is_same_v<P, SpineParams>)
                return MakeSpine(p);
            else if constexpr (std::is_same_v<P, DropInDeckParams>)
                return MakeDropInDeck(p);
            else if constexpr (std::is_same_v<P, FunboxParams>)
                return MakeFunbox(p);
            else if constexpr (std::is_same_v<P, PyramidParams>)
                return MakePyramid(p);
            else if constexpr (std::is_same_v<P, LedgeParams>)
                return MakeLedge(p);
            else if constexpr (std::is_same_v<P, HubbaParams>)
                return MakeHubba(p);
            else if constexpr (std::is_same_v<P, WallParams>)
                return MakeWall(p);
            else if constexpr (std::is_same_v<P, StairsParams>)
                return MakeStairs(p);
            else if constexpr (std::is_same_v<P, RailParams>)
                return MakeRail(p);
            else if constexpr (std::is_same_v<P, LooseBoxParams>)
                return MakeLooseBox(p);
            else if constexpr (std::is_same_v<P, ConeParams>)
                return MakeCone(p);
            else
                return PieceGeometry{};
        },
        piece.params);
}

}  // namespace parkline
