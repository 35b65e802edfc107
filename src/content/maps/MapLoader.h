#pragma once
// Maps: JSON documents in data/maps that list ramp-kit pieces and what the
// rider and the run manager look for in a map scene. The loader reads a whole
// document and checks it before it builds anything, so a bad file leaves the
// scene empty and writes ONE log line naming the file, the JSON path and the
// fault ("testpark.json: pieces[3].params.height: 9 is outside 0.2 .. 2.5").
// Unknown keys and kinds, wrong types, numbers out of range and keys written
// twice are all faults; keys starting with "_" are comments anywhere.
//
// ============================================================================
// The document
// ============================================================================
// {
//   "format": 1,                      required, this layout
//   "name": "Test park",              optional text
//   "description": { "feel": "...",   optional: what the menu says of the map,
//       "bestLines": [ "...", "...", "..." ] }   a text of up to 200
//                                     characters and its three best lines
//   "spawn": { "position": [x, y, z],  required: the object "SpawnPos", where
//              "euler": [x, y, z] },             the rider starts (euler optional)
//   "surroundings": { ... },          optional, see SURROUNDINGS
//   "camera": { "position": [x, y, z], "lookAt": [x, y, z], "fieldOfView": 60 },
//                                     optional: an overview camera tagged
//                                     "MainCamera" (for maps seen without a rider)
//   "pieces": [ PIECE, ... ],         required, at most 4000
//   "skate": { "spots": [ SPOT x 4 ] }   optional: the object "SKATE-Parent"
// }
//
// Text is printable ASCII, 1 to 64 characters. Positions lie within
// +-10000, Euler angles (degrees, applied z, then x, then y) within +-360,
// colours are [r, g, b] or [r, g, b, a] with channels 0..1.
//
// PIECE
// { "kind": "quarterPipe",           required, one of the kinds below
//   "name": "BigQuarter",            optional, the root object's name (default:
//                                    the kind's, e.g. "QuarterPipe"); no "/",
//                                    not "SpawnPos" or "SKATE-Parent"
//   "position": [x, y, z],           required
//   "euler": [x, y, z],              optional; pieces with copings turn about y
//                                    only, so their copings keep world up
//   "layer": 0, "tag": "Untagged",   optional, of the root object (loose
//                                    objects default to layer 17)
//   "params": { ... },               optional, the kind's parameters below
//   "copings": [ { "layer": 12, "AmICorner": true, "CornerAngle": 30 }, ... ],
//   "rails": [ { "RailWidth": 0.2, "RightSideOnly": false }, ... ] }
//                                    optional designer values per coping (rail)
//                                    line in the piece's order; what an entry
//                                    leaves out keeps the line's own value,
//                                    and a piece has only so many lines
//
// Kinds and their params (metres; defaults as in the ramp kit's headers):
//   ground             width, length, thickness                   park floor
//   kicker             width, height, length, topLength, segments
//   bank               width, height, length, deckLength
//   quarterPipe        width, height, radius, deckLength, backBankLength,
//                      copingRadius, segments, coping (bool)        1 coping
//   cornerQuarterPipe  height, radius, deckLength, bottomRadius, copingRadius,
//                      segments, sweepSegments, copingPieces     copingPieces copings
//   spine              width, height, radius, topWidth, copingRadius, segments
//                                                                   2 copings
//   dropInDeck         width, height, radius, deckLength, backBankLength,
//                      copingRadius, segments             1 coping, on layer 12
//   funbox             width, topLength, height, bankLength, rail (bool),
//                      railHeight, railShape ("round", "square")  2 or 3 rails
//   pyramid            topWidth, topLength, height, bankLength
//   ledge              length, width, height, metalEdges (bool)      2 rails
//   hubba              length, width, lowHeight, highHeight, metalEdges (bool)
//                                                     a sloped ledge, 2 rails
//   wall               length, height, thickness
//   stairs             width, steps, rise, run, topLength, handrail ("none",
//                      "left", "right", "both"), railHeight, railInset, railShape
//   rail               length, height, rise, shape, halfWidth, posts  1 rail
//   looseBox           size [x, y, z], color, mass (default 8)     rigid body
//   cone               height, baseSize, radius, segments, mass (default 2)
//   respawnVolume      size [x, y, z]          box trigger with TriggerScript
//   dropInVolume       size [x, y, z]          box trigger with DropInScript
//   marking            width, length, color    paint on the floor, drawn only
//
// SURROUNDINGS (every key optional)
// { "sky": { "top": C, "horizon": C, "ground": C, "sunSize": 2 },
//   "light": { "color": C, "intensity": 1, "euler": [50, 30, 0], "shadowStrength": 0.8 },
//                                    the object "Directional light"
//   "ambient": { "sky": C, "ground": C },
//   "fog": { "color": C, "start": 80, "end": 450 },        absent: no fog
//   "terrain": { "position": [x, y, z], "size": 400, "cells": 100,
//                "flatHalfWidth": 70, "flatHalfLength": 70, "blend": 40,
//                "hillHeight": 14, "featureSize": 90, "seed": 1 },   absent: none
//   "texturePack": 0 }               ramp texture pack 0..2 put on the shared
//                                    ramp materials when the map is built
//
// SPOT
// { "name": "SkateSpot1",            optional (default "SkateSpot" + 1..4)
//   "position": [x, y, z], "euler": [x, y, z],   where the rider is put
//   "tricks": [ TRICK x 5 ] }        in play order
// TRICK: [ "label" ] to [ "label", "label", "label" ]: the trick-label texts
// one landed line must show, in order; the first is not empty, the others
// may be "". LoadMap refuses a map with a trick text no line of labels can
// write (content/maps/SkateTrickCheck.h), naming file, spot and trick.
// ============================================================================
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/maps/MapDocument.h"
#include "platform/GameObject.h"
#include "platform/World.h"

namespace parkline {

inline constexpr int kMapFormat = 1;
inline constexpr int kMaxMapPieces = 4000;

struct MapParseResult {
    std::optional<MapDocument> map;  // empty on failure
    std::string error;               // the one log line; empty on success

    bool ok() const { return map.has_value(); }
};

// Parses and checks a document; `sourceName` names it in the error line. On
// failure the line has been logged.
MapParseResult ParseMapDocument(std::string_view text, std::string_view sourceName);
// The same from a file; a missing, unreadable or oversized (4 MiB) file is a fault.
MapParseResult ReadMapFile(const std::filesystem::path& file);

struct MapBuildResult {
    bool ok = false;
    std::string error;
    pl::GameObject* spawn = nullptr;  // "SpawnPos"
    pl::GameObject* skateParent = nullptr;
    std::vector<pl::GameObject*> pieces;  // the roots, in the document's order
};

// Builds a checked map into the active scene: surroundings, pieces, "SpawnPos",
// "SKATE-Parent" and the overview camera.
MapBuildResult BuildMap(pl::World& world, const MapDocument& map);
// Parse and build; nothing is built when the document has a fault.
MapBuildResult BuildMapFromJson(pl::World& world, std::string_view text, std::string_view sourceName);
MapBuildResult LoadMap(pl::World& world, const std::filesystem::path& file);

// A map shipped in the game's data folder.
std::filesystem::path MapFilePath(std::string_view fileName);

// The name a spot marker gets when the map names none: "SkateSpot1" .. "SkateSpot4".
std::string DefaultSkateSpotName(int index);

}  // namespace parkline
