#pragma once
// The pictures of the rider's touch controls, painted at start-up: round,
// see-through buttons with a white rim and a bold icon, so the park stays
// visible behind them on a phone. Highlights are bright glows; the rider
// draws them under the button they mark, and the buttons let them through.
//
// Pad directions. Pad input d (1 to 8) points, on screen: 1 up, 2 up-left,
// 3 left, 4 down-left, 5 down, 6 down-right, 7 right, 8 up-right (the trick
// pad's reading). padHighlight[d - 1] lights that eighth of the ring outside
// the dead zone, whose radius is half the pad's.
//
// Modifier colours are shared by the pad and the special button: light blue
// without modifier, orange for modifier 1 (the special button's upper
// half), violet for modifier 2 (its lower half).
#include <array>

#include "platform/Texture.h"

class PlayerScript;

namespace parkline {

struct HudPictures {
    pl::TexturePtr select;                       // SelectText: the glow under a pressed button
    pl::TexturePtr jump;                         // JumpCircle1Text: the jump button
    pl::TexturePtr jumpCharge;                   // JumpCircle2Text: the ring that grows while crouching
    std::array<pl::TexturePtr, 3> pad;           // JumpCircle3Text..5Text: modifier 0, 1, 2
    std::array<pl::TexturePtr, 8> padHighlight;  // CircleHighLight: direction d at d - 1
    pl::TexturePtr special;                      // SpecialTexture: upper half modifier 1, lower half 2
    pl::TexturePtr specialSelect;                // SpecialSelect: the glow on one half of it
    pl::TexturePtr flipForward;                  // FlipForwTexture
    pl::TexturePtr flipBack;                     // FlipBackTexture
    pl::TexturePtr pedal;                        // ForwText
    pl::TexturePtr brake;                        // BackText
    pl::TexturePtr turnLeft;                     // LeftText
    pl::TexturePtr turnRight;                    // RightText
    pl::TexturePtr manual;                       // Man1Text: lower half manual, upper half nose manual
    pl::TexturePtr dropDown;                     // DropDownText

    bool complete() const;
};

// Paints every picture (some tens of milliseconds of work).
HudPictures BuildHudPictures();
// Painted once per run of the program and shared by every rider.
const HudPictures& SharedHudPictures();

// Gives the rider's picture fields their pictures. The fields nothing draws
// (JumpTexture, Man2Text, TrickTextures) get the closest picture, so no
// field is left empty.
void AssignHudPictures(PlayerScript& rider, const HudPictures& pictures);
void AssignHudPictures(PlayerScript& rider);

}  // namespace parkline
