/*
 * Rewrites the marked cells of an HTML page with the player's controls and stores the result as a
 * new file. HowToPageFor reads the shipped page, passes its text through FillHowToPage and returns
 * a link to the copy, falling back to the shipped link on failure. FillHowToPage scans for marked
 * spans and has CellText turn each id list into escaped text.
 */
#include "content/menu/HowToPage.h"

#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace parkline {

namespace {

std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Wraps each id as "{Pedal}" or, for pads, "{pad:Pedal}" and lets FillBindingNames replace it. If
// no id yields a name, the cell ends up empty.
std::string CellText(std::string_view ids, bool pads, const rider::RideBindings& controls) {
    std::string out;
    size_t start = 0;
    // The end is inclusive so that the last id, which has no comma after it, is handled too. For
    // "Pedal,Brake" (11 characters) start goes 0, 6, 12 and the loop stops.
    while (start <= ids.size()) {
        size_t end = ids.find(',', start);
        if (end == std::string_view::npos)
            end = ids.size();
        const std::string id(ids.substr(start, end - start));
        start = end + 1;
        std::string mark = pads ? "{pad:" : "{";
        mark.append(id);
        mark.push_back('}');
        const std::string filled = rider::FillBindingNames(mark, controls);
        if (filled.empty() || filled.front() == '{')
            continue;  // not an action this build knows
        if (!out.empty())
            out += ", ";
        out += filled;
    }
    // Escaping comes last, on the joined names, since a control's name may itself be a character
    // such as "<" that would break the page.
    return EscapeHtml(out);
}

}  // namespace

std::string FillHowToPage(std::string_view page, const rider::RideBindings& controls) {
    std::string out;
    out.reserve(page.size());
    size_t i = 0;
    while (i < page.size()) {
        const size_t open = page.find("<span data-", i);
        if (open == std::string_view::npos) {
            out.append(page.substr(i));
            break;
        }
        const size_t attrStart = open + 11;  // after "<span data-"
        const bool keys = page.compare(attrStart, 6, "keys=\"") == 0;
        const bool pads = page.compare(attrStart, 6, "pads=\"") == 0;
        const size_t idsStart = attrStart + 6;
        const size_t idsEnd = page.find('"', idsStart);
        // A failed search passes npos on to the next, so testing close alone covers a missing
        // quote, bracket or end tag.
        const size_t tagEnd = idsEnd == std::string_view::npos ? idsEnd : page.find('>', idsEnd);
        const size_t close = tagEnd == std::string_view::npos ? tagEnd : page.find("</span>", tagEnd);
        if ((!keys && !pads) || close == std::string_view::npos) {
            // Copies up to and including "<span data-" and resumes behind it; resuming at the tag
            // itself would find it again forever.
            out.append(page.substr(i, attrStart - i));
            i = attrStart;
            continue;
        }
        // The opening tag is kept with its attribute; only the text between the tags is replaced.
        out.append(page.substr(i, tagEnd + 1 - i));
        out += CellText(page.substr(idsStart, idsEnd - idsStart), pads, controls);
        out += "</span>";
        i = close + 7;
    }
    return out;
}

std::string HowToPageFor(const std::string& shippedLink, const rider::RideBindings& controls,
                         const std::filesystem::path& folder) {
    constexpr std::string_view kFile = "file://";
    if (folder.empty() || shippedLink.compare(0, kFile.size(), kFile) != 0)
        return shippedLink;
    std::ifstream in(shippedLink.substr(kFile.size()), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        pl::Log::Warn("the how-to page does not read; it opens as shipped");
        return shippedLink;
    }
    const std::filesystem::path file = folder / "howto.html";
    std::ofstream outFile(file, std::ios::binary | std::ios::trunc);
    outFile << FillHowToPage(text.str(), controls);
    // Closing flushes the buffered text, so the test below also catches a write that fails only at
    // that point.
    outFile.close();
    if (!outFile) {
        pl::Log::Warn("the how-to page with your controls cannot be written to " + file.string() +
                      "; it opens as shipped");
        return shippedLink;
    }
    return "file://" + file.lexically_normal().string();
}

}  // namespace parkline
