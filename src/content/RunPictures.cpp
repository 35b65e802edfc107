#include "content/RunPictures.h"

#include <cmath>

#include "content/PictureCanvas.h"
#include "platform/CacheFile.h"
#include "platform/StartupPhases.h"

namespace parkline {

namespace {

// The touch controls' face and rim, so the pause button sits with them.
constexpr pl::Color kFace{0.05f, 0.07f, 0.11f, 0.42f};
constexpr pl::Color kRim{1.0f, 1.0f, 1.0f, 0.82f};
constexpr pl::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr pl::Color kGold{1.0f, 0.80f, 0.16f, 1.0f};
constexpr pl::Color kGoldDeep{0.93f, 0.52f, 0.05f, 1.0f};

// Each picture is painted the first time something samples it (a headless
// run never does) and kept in the picture cache; they are drawn from code
// alone, so the cache's build key covers what they are made from.
pl::TexturePtr Picture(const std::string& name, int width, int height, void (*draw)(PictureCanvas&)) {
    return PictureCanvas::Lazy(name, width, height, draw, uint64_t{0});
}

void DrawPauseButton(PictureCanvas& c) {
    const int n = 128;
    const pl::Vector2 mid{n * 0.5f, n * 0.5f};
    c.FillCircle(mid, 58.0f, {0.0f, 0.0f, 0.0f, 0.25f});
    c.FillCircle(mid, 55.0f, kFace);
    c.Ring(mid, 53.0f, 5.0f, kRim);
    c.FillRoundRect({42.0f, 36.0f, 15.0f, 56.0f}, 4.0f, kWhite);
    c.FillRoundRect({71.0f, 36.0f, 15.0f, 56.0f}, 4.0f, kWhite);
}

void DrawExitButton(PictureCanvas& c) {
    const int n = 128;
    const pl::Vector2 mid{n * 0.5f, n * 0.5f};
    c.FillCircle(mid, 58.0f, {0.0f, 0.0f, 0.0f, 0.3f});
    c.FillCircle(mid, 55.0f, {0.86f, 0.20f, 0.16f, 0.96f});
    c.Ring(mid, 53.0f, 5.0f, kRim);
    c.Segment({42.0f, 42.0f}, {86.0f, 86.0f}, 12.0f, kWhite);
    c.Segment({86.0f, 42.0f}, {42.0f, 86.0f}, 12.0f, kWhite);
}

void DrawLevelUpBadge(PictureCanvas& c) {
    const int n = 512;
    const pl::Vector2 mid{n * 0.5f, n * 0.5f};
    // A burst of rays behind a gold medal with an arrow and the words.
    for (int k = 0; k < 16; ++k) {
        const float a = k * 22.5f * 3.14159265f / 180.0f;
        const pl::Vector2 tip{mid.x + std::cos(a) * 250.0f, mid.y + std::sin(a) * 250.0f};
        const float s = 0.09f;
        const pl::Vector2 l{mid.x + std::cos(a - s) * 150.0f, mid.y + std::sin(a - s) * 150.0f};
        const pl::Vector2 r{mid.x + std::cos(a + s) * 150.0f, mid.y + std::sin(a + s) * 150.0f};
        c.Triangle(l, tip, r, {1.0f, 0.86f, 0.35f, 0.55f});
    }
    c.FillCircle(mid, 196.0f, {0.0f, 0.0f, 0.0f, 0.35f});
    c.FillRoundRect({mid.x - 186.0f, mid.y - 186.0f, 372.0f, 372.0f}, 186.0f, kGold, kGoldDeep);
    c.Ring(mid, 176.0f, 8.0f, {1.0f, 0.97f, 0.80f, 0.95f});
    c.Triangle({mid.x, 98.0f}, {mid.x + 92.0f, 200.0f}, {mid.x - 92.0f, 200.0f}, kWhite);
    c.FillRoundRect({mid.x - 38.0f, 196.0f, 76.0f, 80.0f}, 8.0f, kWhite);
    const char* words = "LEVEL UP!";
    const float em = 66.0f;
    const float w = c.TextWidth(words, em, FontWeight::Bold);
    c.Text(words, mid.x - w * 0.5f + 3.0f, 365.0f + 3.0f, em, {0.35f, 0.16f, 0.0f, 0.6f}, FontWeight::Bold);
    c.Text(words, mid.x - w * 0.5f, 365.0f, em, kWhite, FontWeight::Bold);
}

// A bar texture: a vertical gradient, stretched across the bar.
pl::TexturePtr Bar(const char* name, pl::Color top, pl::Color bottom) {
    // The colours are what it is drawn from, beside the code.
    const float inputs[8] = {top.r, top.g, top.b, top.a, bottom.r, bottom.g, bottom.b, bottom.a};
    pl::TexturePtr t = PictureCanvas::Lazy(
        name, 4, 64,
        [top, bottom](PictureCanvas& c) { c.FillRoundRect({0.0f, 0.0f, 4.0f, 64.0f}, 0.0f, top, bottom); },
        pl::CacheHash(inputs, sizeof(inputs)));
    t->mipmaps = false;
    return t;
}

}  // namespace

RunPictures PaintRunPictures() {
    pl::ScopedPhase phase("run pictures");
    RunPictures p;
    p.pauseButton = Picture("PauseButton", 128, 128, DrawPauseButton);
    p.xpBarBack = Bar("XPBarBack", {0.20f, 0.22f, 0.27f, 1.0f}, {0.34f, 0.36f, 0.41f, 1.0f});
    p.xpBarFill = Bar("XPBarFill", {1.0f, 0.90f, 0.35f, 1.0f}, {0.96f, 0.62f, 0.06f, 1.0f});
    p.xpBarFrame = Bar("XPBarFrame", {0.02f, 0.02f, 0.03f, 1.0f}, {0.06f, 0.06f, 0.08f, 1.0f});
    p.levelUp = Picture("LevelUp", 512, 512, DrawLevelUpBadge);
    p.exitButton = Picture("ExitButton", 128, 128, DrawExitButton);
    return p;
}

const RunPictures& SharedRunPictures() {
    static const RunPictures pictures = PaintRunPictures();
    return pictures;
}

pl::GuiSkinPtr MakeRunSkin() {
    auto skin = std::make_shared<pl::GuiSkin>();
    skin->name = "RunSkin";
    skin->label.alignment = pl::TextAnchor::UpperCenter;
    skin->box.cornerRadius = 14;
    skin->button.cornerRadius = 12;
    return skin;
}

}  // namespace parkline
