// The painted control pictures: every picture field filled, see-through
// faces, and pad highlights that light the same eighth of the pad the
// touch reading gives that direction for.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/rider/HudCanvas.h"
#include "content/rider/HudPictures.h"
#include "platform/World.h"
#include "rider/PlayerScript.h"

namespace {

// Checks the painted control pictures pixel by pixel, and the canvas and shape functions they can
// be built from. AlphaAt samples a picture at a fraction of its size, held to the last pixel so
// that 1.0 stays inside, and PadDirection works out the direction of a touch independently of the
// pictures, as the yardstick for the highlights. Most picture tests use the one shared set, but
// the last builds its own, because reading pixels is what makes a picture paint itself.
float AlphaAt(const pl::Texture& t, float u, float v) {
    const int x = std::min(t.width() - 1, static_cast<int>(u * static_cast<float>(t.width())));
    const int y = std::min(t.height() - 1, static_cast<int>(v * static_cast<float>(t.height())));
    return t.GetPixel(x, y).a;
}

// The pad reading: the direction (1..8) of a touch at offset (x, y) from
// the pad's centre, GUI axes (y down), for a pad `size` pixels wide; 0 in
// the dead zone, whose radius is a quarter of the pad's width.
int PadDirection(float x, float y, float size) {
    // Leaving early in the dead zone also means that the division by the length below never meets
    // a zero.
    const float len = std::sqrt(x * x + y * y);
    if (len <= 0.25f * size)
        return 0;
    // The angle from straight down: 0 is down, 90 sideways, 180 up. The clamp matters because
    // rounding could push the quotient just past 1, where acos gives NaN.
    const float g = std::acos(std::clamp(y / len, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    // acos can't tell left from right, so the sign of x has to. A touch exactly on the vertical
    // line counts as right, which changes nothing, since straight up and straight down ignore the
    // side.
    const bool right = x >= 0.0f;
    // Each direction covers 45 degrees around its centre, counted anticlockwise from 1 at the top.
    // On a pad 100 wide, (-30, -30) is 42.4 from the centre and at 135 degrees, on the left, hence
    // 2; (50, 0) is at 90 degrees on the right, hence 7.
    if (g < 22.5f)
        return 5;
    if (g < 67.5f)
        return right ? 6 : 4;
    if (g < 112.5f)
        return right ? 7 : 3;
    if (g < 157.5f)
        return right ? 8 : 2;
    return 1;
}

TEST(RiderHudPictures, EveryPictureFieldIsFilled) {
    pl::World world;
    PlayerScript* rider = world.CreateGameObject("Rider")->AddComponent<PlayerScript>();
    ASSERT_TRUE(parkline::SharedHudPictures().complete());
    parkline::AssignHudPictures(*rider);
    for (const pl::TexturePtr* t :
         {&rider->SelectText, &rider->JumpCircle1Text, &rider->JumpCircle2Text, &rider->JumpCircle3Text,
          &rider->JumpCircle4Text, &rider->JumpCircle5Text, &rider->FlipForwTexture, &rider->FlipBackTexture,
          &rider->JumpTexture, &rider->SpecialTexture, &rider->SpecialSelect, &rider->ForwText,
          &rider->BackText, &rider->LeftText, &rider->RightText, &rider->Man1Text, &rider->Man2Text,
          &rider->DropDownText}) {
        // Fatal, since the next checks read through the pointer.
        ASSERT_NE(*t, nullptr);
        EXPECT_GT((*t)->width(), 0);
        EXPECT_FALSE((*t)->repeat) << (*t)->name << ": a wrapped edge bleeds into the rim";
    }
    ASSERT_EQ(rider->CircleHighLight.size(), 8u) << "one highlight per pad direction";
    // A set of addresses, so one texture placed in two slots would leave fewer than eight.
    std::set<const pl::Texture*> distinct;
    for (const pl::TexturePtr& t : rider->CircleHighLight) {
        ASSERT_NE(t, nullptr);
        distinct.insert(t.get());
    }
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_NE(rider->JumpCircle3Text, rider->JumpCircle4Text);
    EXPECT_NE(rider->JumpCircle4Text, rider->JumpCircle5Text);
    // Two of them are shared by every rider rather than painted again.
    PlayerScript* other = world.CreateGameObject("Other")->AddComponent<PlayerScript>();
    parkline::AssignHudPictures(*other);
    // Equal pointers: both riders hold the same texture object, not two that look alike.
    EXPECT_EQ(other->JumpCircle1Text, rider->JumpCircle1Text);
}

TEST(RiderHudPictures, ButtonsAreRoundAndLetTheParkShowThrough) {
    const parkline::HudPictures& p = parkline::SharedHudPictures();
    for (const pl::TexturePtr& t :
         {p.jump, p.pad[0], p.pad[2], p.pedal, p.brake, p.turnLeft, p.flipForward, p.manual}) {
        SCOPED_TRACE(t->name);
        EXPECT_EQ(AlphaAt(*t, 0.01f, 0.01f), 0.0f) << "a round button has empty corners";
        EXPECT_EQ(AlphaAt(*t, 0.99f, 0.99f), 0.0f);
        // The rim stands out...
        EXPECT_GT(AlphaAt(*t, 0.5f, 0.03f), 0.6f);
        // ...while the face inside it is mostly see-through, yet there.
        int face = 0, clear = 0, empty = 0;
        const float half = static_cast<float>(t->width()) * 0.5f;
        for (int y = 0; y < t->height(); ++y) {
            for (int x = 0; x < t->width(); ++x) {
                const float dx = static_cast<float>(x) + 0.5f - half,
                            dy = static_cast<float>(y) + 0.5f - half;
                // 0.84 applies to the squared radius, so the face reaches 0.917 of the half width.
                // The half added above measures from pixel centres.
                if (dx * dx + dy * dy > 0.84f * half * half)
                    continue;
                ++face;
                const float a = t->GetPixel(x, y).a;
                clear += a < 0.6f;
                empty += a < 0.1f;
            }
        }
        // Up to three tenths of the face may be more opaque, which leaves room for a symbol, but
        // no pixel of it may be nearly empty.
        EXPECT_GT(clear, face * 7 / 10);
        EXPECT_EQ(empty, 0);
    }
    // Nothing but the ring in the charge picture: the button shows inside it.
    EXPECT_EQ(AlphaAt(*p.jumpCharge, 0.5f, 0.5f), 0.0f);
    EXPECT_GT(AlphaAt(*p.jumpCharge, 0.5f, 0.045f), 0.6f);
}

TEST(RiderHudPictures, EmptyPixelsCarryNoDarkColourIntoFilteredEdges) {
    const pl::Texture& t = *parkline::SharedHudPictures().pedal;
    // Filtering blends the colour of empty pixels too. Halfway between a white rim pixel and an
    // empty black one the colour would be grey 0.5; with white in the empty pixel it stays 1.
    const pl::Color corner = t.GetPixel(0, 0);
    EXPECT_EQ(corner.a, 0.0f);
    EXPECT_EQ(corner.r, 1.0f);
    EXPECT_EQ(corner.g, 1.0f);
}

TEST(RiderHudPictures, EachPadHighlightLightsItsOwnDirectionOutsideTheDeadZone) {
    const parkline::HudPictures& p = parkline::SharedHudPictures();
    for (int d = 1; d <= 8; ++d) {
        SCOPED_TRACE(d);
        const pl::Texture& t = *p.padHighlight[static_cast<size_t>(d - 1)];
        const float size = static_cast<float>(t.width());
        int lit = 0, wrong = 0;
        for (int y = 0; y < t.height(); ++y) {
            for (int x = 0; x < t.width(); ++x) {
                // Faint pixels are passed over, so a soft edge may cross into the neighbouring
                // direction without counting as wrong.
                if (t.GetPixel(x, y).a < 0.6f)
                    continue;
                ++lit;
                const float dx = static_cast<float>(x) + 0.5f - size * 0.5f;
                const float dy = static_cast<float>(y) + 0.5f - size * 0.5f;
                // PadDirection gives 0 in the dead zone, which never equals a direction, so a lit
                // pixel there counts as wrong too.
                wrong += PadDirection(dx, dy, size) != d;
            }
        }
        // A real share of the pad lights up, and all of it in that direction.
        EXPECT_GT(lit, static_cast<int>(size * size * 0.03f));
        EXPECT_EQ(wrong, 0);
    }
}

TEST(RiderHudPictures, PadModifiersLookDifferent) {
    const parkline::HudPictures& p = parkline::SharedHudPictures();
    // Counts colour channels, not pixels, that differ by more than 40 steps, so one pixel can add
    // up to four. Both pictures must have the same size, as the index runs over the first one's
    // data.
    auto differ = [](const pl::Texture& a, const pl::Texture& b) {
        int n = 0;
        for (size_t i = 0; i < a.pixels().size(); ++i)
            n += std::abs(static_cast<int>(a.pixels()[i]) - static_cast<int>(b.pixels()[i])) > 40;
        return n;
    };
    const int px = p.pad[0]->width() * p.pad[0]->height();
    EXPECT_GT(differ(*p.pad[0], *p.pad[1]), px / 50);
    EXPECT_GT(differ(*p.pad[1], *p.pad[2]), px / 50);
}

TEST(HudCanvas, EdgesAreAntiAliasedAndShapesCombine) {
    using namespace parkline;
    HudCanvas c(64, 64);
    c.Fill(
        hudshape::Subtract(hudshape::Circle({32.0f, 32.0f}, 20.0f), hudshape::Circle({32.0f, 32.0f}, 10.0f)),
        {1.0f, 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(c.At(32, 32).a, 0.0f) << "the hole";
    // The centre of this pixel is 14.5 from the middle of the ring, well between the radii 10 and
    // 20, so no edge softening reaches it.
    EXPECT_FLOAT_EQ(c.At(32, 17).a, 1.0f) << "inside the ring";
    EXPECT_EQ(c.At(2, 2).a, 0.0f);
    // A pixel whose centre sits on the edge is half covered.
    HudCanvas half(8, 8);
    // Row 4 has its centre at 4.5, exactly on the edge, and gets half; rows 5 and 3 lie a full
    // pixel to either side and get all or nothing.
    half.Fill(hudshape::Below(4.5f), pl::Color::white());
    EXPECT_NEAR(half.At(0, 4).a, 0.5f, 1e-5f);
    EXPECT_NEAR(half.At(0, 5).a, 1.0f, 1e-5f);
    EXPECT_NEAR(half.At(0, 3).a, 0.0f, 1e-5f);
    // Painting over: half-transparent blue on opaque red.
    c.Fill(hudshape::Circle({32.0f, 17.0f}, 3.0f), {0.0f, 0.0f, 1.0f, 0.5f});
    const pl::Color mixed = c.At(32, 17);
    // Half the red stays, 1 x (1 - 0.5), and half the blue is added, while alpha comes to 0.5 + 1
    // x 0.5 = 1, so painting over an opaque pixel never thins it.
    EXPECT_NEAR(mixed.r, 0.5f, 1e-4f);
    EXPECT_NEAR(mixed.b, 0.5f, 1e-4f);
    EXPECT_NEAR(mixed.a, 1.0f, 1e-4f);
}

TEST(HudCanvas, PolygonAndSectorTellInsideFromOutside) {
    using namespace parkline;
    const HudShape tri = hudshape::Polygon({{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}});
    // A shape returns a signed distance: negative inside, positive outside. At (5, -3) the nearest
    // edge is the one along y = 0, so the result is the true distance of 3.
    EXPECT_LT(tri({2.0f, 2.0f}), 0.0f);
    EXPECT_GT(tri({8.0f, 8.0f}), 0.0f);
    EXPECT_NEAR(tri({5.0f, -3.0f}), 3.0f, 1e-4f);
    // A wedge 20 degrees either side of straight down the screen.
    const HudShape down = hudshape::Sector({0.0f, 0.0f}, 90.0f, 20.0f);
    EXPECT_LT(down({0.0f, 10.0f}), 0.0f);
    // The opposite direction must be outside, so the wedge ends at its tip instead of running on
    // through it.
    EXPECT_GT(down({0.0f, -10.0f}), 0.0f);
    EXPECT_GT(down({10.0f, 10.0f}), 0.0f) << "45 degrees off";
    EXPECT_LT(down({3.0f, 10.0f}), 0.0f) << "17 degrees off";
}

}  // namespace

TEST(RiderHudPictures, PicturesArePaintedOnFirstUseAtTheSizeTheyPromised) {
    // A fresh set, because another test in the same process may already have painted the shared
    // one.
    const parkline::HudPictures pictures = parkline::BuildHudPictures();
    std::vector<pl::TexturePtr> all = {pictures.select, pictures.jump, pictures.jumpCharge, pictures.special,
                                       pictures.specialSelect, pictures.flipForward, pictures.flipBack,
                                       pictures.pedal, pictures.brake, pictures.turnLeft, pictures.turnRight,
                                       pictures.manual, pictures.dropDown};
    all.insert(all.end(), pictures.pad.begin(), pictures.pad.end());
    all.insert(all.end(), pictures.padHighlight.begin(), pictures.padHighlight.end());
    for (const pl::TexturePtr& t : all) {
        ASSERT_NE(t, nullptr);
        EXPECT_FALSE(t->painted()) << t->name << " was painted before anything drew it";
        // Size and version are read before the first call to pixels(), which triggers the
        // painting; afterwards they couldn't show that the size was known in advance or that the
        // version stayed put.
        const int w = t->width(), h = t->height();
        const uint64_t version = t->version();
        ASSERT_EQ(t->pixels().size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 4) << t->name;
        EXPECT_TRUE(t->painted());
        EXPECT_EQ(t->version(), version) << t->name << ": painting late is not a change to upload again";
        double alpha = 0;
        // Four values per pixel with alpha last, hence the start at 3 and the step of 4.
        for (size_t i = 3; i < t->pixels().size(); i += 4) alpha += t->pixels()[i];
        EXPECT_GT(alpha, 0.0) << t->name << " painted nothing";
    }
}
