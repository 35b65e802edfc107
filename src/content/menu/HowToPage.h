#pragma once
// The how-to page as the player's controls make it: the shipped page's
// riding table names the default controls inside marked cells
// (<span data-keys="Pedal,Brake">, <span data-pads="...">); these are filled
// with the controls in force.
#include <filesystem>
#include <string>
#include <string_view>

#include "rider/RideBindings.h"

namespace parkline {

// The page with every marked cell naming `controls` (keys or pad controls,
// ", " between actions); the rest of the page as it is.
std::string FillHowToPage(std::string_view page, const rider::RideBindings& controls);

// The link to open: the shipped page (a file:// link) filled and written to
// `folder` as "howto.html", or the shipped link itself when there is no
// folder, the link is not a file or the page cannot be read or written.
std::string HowToPageFor(const std::string& shippedLink, const rider::RideBindings& controls,
                         const std::filesystem::path& folder);

}  // namespace parkline
