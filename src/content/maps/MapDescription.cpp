// The "description" object of a map: what the menu says about it.
#include "content/maps/MapDocument.h"
#include "content/maps/MapJsonReader.h"
#include "platform/Log.h"

namespace parkline::mapjson {

namespace {

bool IsPrintable(const std::string& s, size_t maxLength) {
    if (s.empty() || s.size() > maxLength)
        return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

}  // namespace

// { "feel": "text up to 200", "bestLines": [ "line", "line", "line" ] }, both required.
bool ReadDescription(const Json& object, const std::string& path, MapDescription& out, Fault& fault) {
    Reader r(object, path, fault);
    r.Require("feel");
    r.Require("bestLines");
    if (!r.ok())
        return false;
    // Longer than the other texts of a map: a sentence or two for the menu.
    const Json& f = object.at("feel");
    if (!f.is_string() || !IsPrintable(f.get_ref<const std::string&>(), kMaxFeelLength))
        return SetFault(fault, Join(path, "feel"),
                        pl::Str("expected non-empty text of at most ", kMaxFeelLength,
                                " printable characters, found ", ShowValue(f)));
    out.feel = f.get<std::string>();
    const Json* lines = r.Array("bestLines", kBestLineCount, kBestLineCount);
    if (!lines)
        return false;
    for (size_t i = 0; i < lines->size(); ++i) {
        const Json& t = (*lines)[i];
        if (!t.is_string() || !IsPrintableText(t.get_ref<const std::string&>(), false))
            return SetFault(fault, Index(Join(path, "bestLines"), i),
                            pl::Str("expected non-empty text of at most ", kMaxTextLength,
                                    " printable characters, found ", ShowValue(t)));
        out.bestLines[i] = t.get<std::string>();
    }
    return r.Finish();
}

}  // namespace parkline::mapjson
