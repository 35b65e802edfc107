// Paints the game's desktop icon: a rider's-eye badge of a quarter pipe in
// the evening sky with a BMX wheel riding up its face. Run at build time;
// the picture is made by code like every other picture of the game.
#include <cmath>
#include <cstdio>

#include "platform/Screenshot.h"
#include "platform/Texture.h"

namespace {

constexpr int kSize = 256;

pl::Color Mix(pl::Color a, pl::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// 0 outside, 1 inside, soft over one pixel at the edge of a disc.
float Disc(float x, float y, float cx, float cy, float r) {
    const float d = std::hypot(x - cx, y - cy);
    return std::fmin(1.0f, std::fmax(0.0f, r - d + 0.5f));
}

float Ring(float x, float y, float cx, float cy, float r, float width) {
    const float d = std::fabs(std::hypot(x - cx, y - cy) - r);
    return std::fmin(1.0f, std::fmax(0.0f, width * 0.5f - d + 0.5f));
}

pl::Color IconPixel(float x, float y) {
    const pl::Color clear{0, 0, 0, 0};
    const float badge = Disc(x, y, 128, 128, 120);
    if (badge <= 0.0f)
        return clear;
    // Sky from warm orange at the horizon to deep blue above.
    const float t = y / kSize;
    pl::Color c = Mix({0.13f, 0.23f, 0.52f, 1}, {1.0f, 0.58f, 0.2f, 1}, std::fmin(1.0f, t * 1.3f));
    // The quarter pipe: a quarter circle face rising to the right, deck beyond.
    const float cx = 70.0f, cy = 60.0f, r = 150.0f;  // transition's centre and radius
    const bool underFace = x > cx && y > cy && std::hypot(x - cx, y - cy) > r;
    const bool deck = x > cx + r - 6 && y > cy - 2;
    if (underFace || deck || y > 210)
        c = Mix({0.55f, 0.58f, 0.62f, 1}, {0.36f, 0.38f, 0.42f, 1}, (y - 60) / 196.0f);
    // The coping: a dark steel line along the lip.
    c = Mix(c, {0.12f, 0.12f, 0.14f, 1}, Disc(x, y, cx + r, cy, 7));
    // A wheel riding up the face: tyre, rim and spokes.
    const float wx = 143, wy = 147, wr = 36;  // resting on the face, half-way up
    c = Mix(c, {0.08f, 0.08f, 0.09f, 1}, Ring(x, y, wx, wy, wr, 11));
    c = Mix(c, {0.95f, 0.8f, 0.15f, 1}, Ring(x, y, wx, wy, wr - 8, 4));
    for (int k = 0; k < 6; ++k) {
        const float a = k * 3.14159265f / 6.0f;
        const float dx = x - wx, dy = y - wy;
        const float along = dx * std::cos(a) + dy * std::sin(a);
        const float across = std::fabs(-dx * std::sin(a) + dy * std::cos(a));
        if (std::fabs(along) < wr - 8)
            c = Mix(c, {0.9f, 0.9f, 0.92f, 1}, std::fmin(1.0f, std::fmax(0.0f, 1.5f - across)));
    }
    c = Mix(c, {0.9f, 0.9f, 0.92f, 1}, Disc(x, y, wx, wy, 6));
    // A white rim round the badge.
    c = Mix(c, {1, 1, 1, 1}, Ring(x, y, 128, 128, 116, 6));
    c.a *= badge;
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: parkline-icon FILE.png\n");
        return 2;
    }
    pl::Texture icon("ParklineIcon", kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            icon.SetPixel(x, y, IconPixel(x + 0.5f, y + 0.5f));
    return pl::SavePng(icon, argv[1]) ? 0 : 1;
}
