#pragma once
// The check that every S-K-A-T-E trick a map asks for is one the rider's
// trick labels can write. A label reads
//   [spin " "] [flips] part [" to " part]...
// where spin is a whole number of half turns (180, 360, ...), flips is
// "Flip " or "Double Flip ", and each part is a trick name from the trick
// table, a repeatable one (the target of an alias state) also with its
// repeat word ("Double Tailwhip"). A manual's label is never extended, so a
// manual can only end a label. A text that breaks these can never be
// landed: the map loader refuses the map, naming file, spot and trick.
#include <string>
#include <string_view>
#include <vector>

#include "content/TrickTable.h"
#include "content/maps/MapDocument.h"

namespace parkline {

// Why no line of tricks writes `label`; empty when one does.
std::string WhyNoLabelReads(const TrickTable& table, std::string_view label);

// One line per impossible trick text of the map's spots:
//   skate.spots[1] (SkateSpot2), trick 4: "Duble Peg" is no trick label: "Duble Peg" names no trick
std::vector<std::string> ImpossibleSkateTricks(const MapDocument& map, const TrickTable& table);

// The loader's rule: "" when every spot trick of `map` can be written by the
// shipped trick table, else the one error line naming `sourceName`, the first
// impossible trick and how many there are (logged). Without a loadable trick
// table nothing can be judged and the map passes (with one log line).
std::string CheckSkateTricks(const MapDocument& map, std::string_view sourceName);

}  // namespace parkline
