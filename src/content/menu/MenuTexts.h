#pragma once
// What the main menu says, from data/menu/menu.json (game mode titles and
// explanations, tips, skill names, the pages its links open) and the text
// trick and grind lists from data/tricks.md. A missing or broken file gives
// empty lists and one log line; the menu still draws.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace parkline {

struct MenuTexts {
    std::vector<std::string> gameModeTitles;
    std::vector<std::string> gameModeText;
    std::vector<std::string> tips;
    std::array<std::string, 6> skillNames;
    std::string howToLink, privacyLink, ratingLink;  // file:// addresses of pages in data/menu
};

// Parses menu.json text; false with the reason in `error`.
bool ParseMenuTexts(const std::string& text, const std::filesystem::path& pageFolder, MenuTexts& out,
                    std::string& error);
const MenuTexts& SharedMenuTexts();

// The rows of the markdown table under the heading `heading` in `markdown`,
// each row's cells trimmed; the header and separator rows left out.
std::vector<std::vector<std::string>> MarkdownTable(const std::string& markdown, const std::string& heading);

// "X-Up  1  120": the trick inputs; the manuals and grind poses for the grind list.
struct TrickListLines {
    std::vector<std::string> tricks;
    std::vector<std::string> grinds;
};
TrickListLines TrickListLinesFrom(const std::string& markdown);
const TrickListLines& SharedTrickListLines();

std::filesystem::path MenuDataFolder();

}  // namespace parkline
