#pragma once
// Ramps with a riding face: kicker, bank, quarter pipe, spine and the drop-in
// deck. All rise towards +z from the front edge on z = 0 (the spine is
// centred on its coping instead) and span x in [-width/2, width/2].
// Out-of-range values are clamped, non-numbers take the defaults, so a map
// file cannot ask for a piece that cannot be built.
#include "content/rampkit/PieceGeometry.h"

namespace parkline::rampkit {

// Launch ramp: a circular arc tangent to the ground at z = 0 that ends in a
// lip at (z = length, y = height), then a vertical back (or a short flat top).
struct KickerParams {
    float width = 1.6f;
    float height = 0.8f;     // 0.2 .. 2.5, at most 0.95 x length (the lip stays below vertical)
    float length = 1.8f;     // horizontal run of the curve, 0.4 .. 6
    float topLength = 0.0f;  // flat table behind the lip, 0 .. 4
    int segments = 0;        // 0: about one per 0.2 m of curve
};

// Flat slope from z = 0 up to height over length, an optional flat deck.
struct BankParams {
    float width = 2.4f;
    float height = 1.0f;
    float length = 2.0f;
    float deckLength = 0.6f;  // 0 .. 6
};

// Curved face of radius r up to height h (vertical above y = r when h > r),
// a flat deck behind the lip with a steel coping, a vertical back or a bank
// down at the back.
struct QuarterPipeParams {
    float width = 3.0f;
    float height = 1.8f;          // 0.3 .. radius + 1 (vert extension at most 1 m)
    float radius = 2.2f;          // 0.5 .. 6
    float deckLength = 1.5f;      // 0.3 .. 8
    float backBankLength = 0.0f;  // 0: vertical back; else a bank down to the ground behind the deck
    float copingRadius = 0.03f;   // 0.015 .. 0.08
    int segments = 0;
    bool coping = true;  // steel tube and coping line along the lip
};

// Two transitions back to back sharing one coping on the centre line
// (z = 0). With a vertical top (height > radius) the faces stand
// topWidth apart with a flat strip between them.
struct SpineParams {
    float width = 3.0f;
    float height = 1.5f;
    float radius = 2.0f;
    float topWidth = 0.0f;  // 0 .. 0.6; at least 0.1 when the faces go vertical
    float copingRadius = 0.03f;
    int segments = 0;
};

// A raised deck to drop in from: a quarter pipe face under a coping meant
// for dropping in (layer 12), a long deck, and a bank at the back to ride up.
struct DropInDeckParams {
    float width = 3.0f;
    float height = 2.0f;
    float radius = 2.2f;
    float deckLength = 2.5f;
    float backBankLength = 3.5f;  // 0: vertical back (reached from elsewhere)
    float copingRadius = 0.03f;
    int segments = 0;
};

PieceGeometry MakeKicker(const KickerParams& params);
PieceGeometry MakeBank(const BankParams& params);
// Copings: one, along the lip at (z = zTop, y = height) where zTop is the
// face's horizontal run, forward (0, 0, -1), right (-1, 0, 0).
PieceGeometry MakeQuarterPipe(const QuarterPipeParams& params);
// Copings: two on the same line (x along the centre, y = height, z = 0),
// one per face: forward (0, 0, -1) for the face rising from -z, forward
// (0, 0, 1) for the face rising from +z. Each is meant for riders coming up
// its own face; their triggers should sit on their own side of the line.
PieceGeometry MakeSpine(const SpineParams& params);
// Copings: one, as the quarter pipe's, marked dropDown.
PieceGeometry MakeDropInDeck(const DropInDeckParams& params);

// The horizontal run of a transition of this radius and height (where its
// lip lies on z).
float TransitionRun(float radius, float height);
// The circle radius of a kicker curve of this height and length.
float KickerRadius(float height, float length);

}  // namespace parkline::rampkit
