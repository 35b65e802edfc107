// PlayerScript: trick input and trick recognition.
//
// The input step turns keys or touches into the animation parameter
// "Trick" (pad direction + 8 x special modifier), the manual kinds and the
// flips. The animation graph decides which state a trick input plays; the
// recognition step then looks only at the playing state, so a trick counts
// exactly when the player sees it. What a state means to the score follows
// from its index in the trick table (the classes below); the values come
// from the designer's table. Labels and the trick line live in
// PlayerScript_TrickLabels.cpp and PlayerScript_TrickLine.cpp.
#include <cmath>

#include "platform/Log.h"
#include "platform/World.h"
#include "rider/HudLayout.h"
#include "rider/PlayerScript.h"
#include "rider/TrickStateIndex.h"

namespace {

// HUD elements the trick input reads.
constexpr int kTrickPad = hud::kTrickPad;
constexpr int kSpecialButton = hud::kSpecialButton;
constexpr int kFlipForwButton = hud::kFlipForward;
constexpr int kFlipBackButton = hud::kFlipBack;
constexpr int kManualButton = hud::kManualButton;

// Around the pad's centre a thumb resting on it picks nothing.
constexpr float kPadDeadZone = 0.075f;  // of the screen width
constexpr int kSpecialStride = 8;       // trick input = direction + 8 x modifier

// A flip may be doubled once the first has turned this far.
constexpr float kSecondFlipAfter = 315.0f;
constexpr int kFlipPoints = 250;

// ---- index classes of the trick table ---------------------------------------

using rider::AliasTargetOf;
using rider::FixedPartnerOf;
using rider::IsAliasState;
using rider::IsGrindState;
using rider::ManualKindOfState;
using rider::UsesGrabFormula;

bool IsManualState(int i) {
    return ManualKindOfState(i) != 0;
}

bool GrabAt(const PlayerScript& p, int i) {
    return i >= 0 && i < static_cast<int>(p.IsGrab.size()) && p.IsGrab[i];
}
int PointsAt(const PlayerScript& p, int i) {
    return i >= 0 && i < static_cast<int>(p.TrickPoints.size()) ? p.TrickPoints[i] : 0;
}
const std::string& NameAt(const PlayerScript& p, int i) {
    static const std::string kNone;
    return i >= 0 && i < static_cast<int>(p.TrickNames.size()) ? p.TrickNames[i] : kNone;
}

// The state whose re-entry straight into `i` counts as a repeat of the same
// trick, or -1. The flicks among the first nine states pair with state 0 (or
// their own repeat state), so flicking back and forth reads as one trick.
int PartnerOf(const PlayerScript& p, int i) {
    // A grabbed Tailwhip or Barspin slot holds no flick to repeat.
    if ((i == 0 || i == 4) && GrabAt(p, i))
        return -1;
    if (const int fixed = FixedPartnerOf(i); fixed >= 0)
        return fixed;
    if (i >= 1 && i <= 8 && !GrabAt(p, i))
        return 0;
    return -1;
}

// The trick an alias state repeats: its name holds the index. A broken entry
// repeats itself rather than some other trick (the table checks keep it from
// shipping).
int AliasTarget(const PlayerScript& p, int i) {
    const std::string& name = NameAt(p, i);
    const int j = AliasTargetOf(name);
    if (j < 0) {
        static bool warned = false;
        if (!warned)
            pl::Log::Warn(pl::Str("PlayerScript: alias trick state ", i, " names no trick (\"", name, "\")"));
        warned = true;
        return i;
    }
    return j;
}

// Whole points after one frame's gain. Taken in single precision and cut
// toward zero each frame, so a gain below one point per frame is lost; kept
// inside int range whatever the table holds.
int AddHeldGain(int points, float gain) {
    const float sum = static_cast<float>(points) + gain;
    if (!(sum < 2.0e9f))
        return 2000000000;
    if (!(sum > -2.0e9f))
        return -2000000000;
    return static_cast<int>(sum);
}

// Degrees between a pad vector and the screen's downward axis (GUI y grows down).
float AngleFromDown(pl::Vector2 v) {
    const float len = v.magnitude();
    if (len < 1e-15f)
        return 0.0f;
    const float c = pl::Mathf::Clamp(v.y / len, -1.0f, 1.0f);
    return std::acos(c) * pl::Mathf::Rad2Deg;
}

// Pad direction of a touch away from the centre: 1 up, then counter-clockwise
// as seen on screen (2 up-left, 3 left ... 5 down ... 7 right, 8 up-right).
int PadDirection(pl::Vector2 v, bool right) {
    const float g = AngleFromDown(v);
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

// A flip button or key: starts a flip, or queues the second flip once the
// first has nearly come round (one second flip per flip). Each is worth the
// same and shows on the trick label. On touch the pivot is lined up with the
// rider first; the keys leave it as it is.
void FlipInput(PlayerScript& p, bool alignPivot) {
    if (p.SaltoDir == 0.0f) {
        p.SaltoDir = p.PressingFlipBack ? -1.0f : 1.0f;
        if (alignPivot && p.SaltoObj)
            p.SaltoObj->SetRotation((p._transform ? *p._transform : p.transform()).rotation());
        p.SaltoRotated = 0.0f;
    } else if (p.SaltoRotated > kSecondFlipAfter && !p.SaltoDouble) {
        p.SaltoDouble = true;
    } else {
        return;
    }
    ++p.SaltoTimes;
    p.ShowTrickName("Salto");
    p.TrickPointsThisFly += kFlipPoints;
    p.PointsLabelUpdate();
}

}  // namespace

// ---------------------------------------------------------------------------
// Trick input
// ---------------------------------------------------------------------------

void PlayerScript::CheckForTricks() {
    const pl::Input& input = world().input();

    if (OnPC) {
        // Manual keys (Q and E unless rebound): the kind-1 and kind-2 manuals.
        const pl::KeyCode manualKeys[2] = {m_controls.Key(rider::RideAction::Manual),
                                           m_controls.Key(rider::RideAction::NoseManual)};
        for (int kind = 1; kind <= 2; ++kind) {
            if (input.GetKey(manualKeys[kind - 1]) && !Falling && !Sliding && Manual == 0 && !StopManual) {
                Manual = kind;
                SetAnimInt("Manual", kind);
                if (FirstPerson)
                    SetCamFirstPerson();
            }
        }

        PressingTrick = 0;
        PressingSpecial = 0;
        if (input.GetKey(m_controls.Key(rider::RideAction::TrickSetUpper)))
            PressingSpecial = 1;
        if (input.GetKey(m_controls.Key(rider::RideAction::TrickSetLower)))
            PressingSpecial = 2;

        // The highest held digit wins; letting go of 2..8 drops the trick at once.
        pl::KeyCode digits[8];
        for (int k = 0; k < 8; ++k)
            digits[k] = m_controls.Key(static_cast<rider::RideAction>(static_cast<int>(rider::RideAction::Trick1) + k));
        for (int k = 1; k <= 8; ++k) {
            if (input.GetKey(digits[k - 1])) {
                PressingTrick = kSpecialStride * PressingSpecial + k;
                SetAnimInt("Trick", PressingTrick);
            }
            if (k >= 2 && input.GetKeyUp(digits[k - 1])) {
                PressingTrick = 0;
                SetAnimInt("Trick", 0);
            }
        }
        if (PressingTrick == 0)
            SetAnimInt("Trick", 0);

        PressingFlipForw = false;
        PressingFlipBack = false;
        if (Grounded || Sliding || WallRiding)
            return;
        const bool back = input.GetKey(m_controls.Key(rider::RideAction::BackFlip));
        const bool forw = input.GetKey(m_controls.Key(rider::RideAction::FrontFlip));
        if (!back && !forw)
            return;
        if (back)
            PressingFlipBack = true;
        else
            PressingFlipForw = true;

        FlipInput(*this, false);
        return;
    }

    // Touch: the special modifier stays latched from the pad's last input
    // while the pad is held, so letting go of the special button mid-trick
    // keeps the trick.
    const int previous = PressingTrick;
    PressTrick = false;
    PressingTrick = 0;
    PressingSpecial = previous > 2 * kSpecialStride ? 2 : (previous > kSpecialStride ? 1 : 0);
    PressingFlipForw = false;
    PressingFlipBack = false;
    int direction = 0;

    const float w = _ScreenWidth;
    const float h = _ScreenHeight;
    const pl::Rect special = HudRect(kSpecialButton);
    const pl::Rect specialUpper{special.x, special.y, special.width, special.height / 2.0f};
    const pl::Rect specialLower{special.x, special.y + special.height / 2.0f, special.width,
                                special.height / 2.0f};
    const pl::Rect flipForw = HudRect(kFlipForwButton);
    const pl::Rect flipBack = HudRect(kFlipBackButton);
    const pl::Rect pad = HudRect(kTrickPad);
    const pl::Rect manual = HudRect(kManualButton);

    for (const pl::Touch& touch : input.touches()) {
        const pl::Vector2 at{touch.position.x, h - touch.position.y};

        if (specialUpper.Contains(at))
            PressingSpecial = 1;
        if (specialLower.Contains(at))
            PressingSpecial = 2;

        if (!Grounded && !Sliding) {
            if (!WallRiding) {
                if (flipForw.Contains(at))
                    PressingFlipForw = true;
                if (flipBack.Contains(at))
                    PressingFlipBack = true;
            }
            if (PressingFlipForw || PressingFlipBack)
                FlipInput(*this, true);
        }

        if (direction == 0 && pad.Contains(at)) {
            const pl::Vector2 centre{pad.x + pad.width / 2.0f, pad.y + pad.height / 2.0f};
            const pl::Vector2 v{at.x - centre.x, at.y - centre.y};
            if (v.magnitude() > kPadDeadZone * w)
                direction = PadDirection(v, at.x >= centre.x);
        }

        if (manual.Contains(at)) {
            const int kind = at.y > manual.y + manual.height / 2.0f ? 1 : 2;
            // A manual under way (or one that may not start) holds the
            // button: the fingers after it are not read this frame.
            if (Falling || Sliding || Manual != 0 || StopManual)
                break;
            Manual = kind;
            SetAnimInt("Manual", kind);
            if (FirstPerson)
                SetCamFirstPerson();
        }
    }

    if (direction != 0)
        SetTrickVar(direction + kSpecialStride * PressingSpecial);
    if (!PressTrick)
        SetAnimInt("Trick", 0);
}

// ---------------------------------------------------------------------------
// Recognition
// ---------------------------------------------------------------------------

void PlayerScript::PointsForTrick() {
    if (!Anim)
        return;
    if (IsState(FlyState) || IsState(RegularState) || IsState(Regular2State)) {
        Doubler = 0;
        CurrentTrick = 0;
        CurrentTrickHeld = 0.0f;
        return;
    }

    const int state = Anim->GetCurrentAnimatorStateInfo(0).fullPathHash;
    int i = -1;
    for (int k = 0; k < static_cast<int>(TrickStates.size()); ++k) {
        if (TrickStates[k] == state) {
            i = k;
            break;
        }
    }
    if (i < 0)
        return;

    if (CurrentTrick == i + 1) {
        // Held.
        if (!GrabAt(*this, i)) {
            PointsLabelUpdate();
            return;
        }
        const float dt = world().time().deltaTime();
        CurrentTrickHeld += dt;
        const float points = static_cast<float>(PointsAt(*this, i));
        if (UsesGrabFormula(i)) {
            TrickPointsThisFly = AddHeldGain(TrickPointsThisFly, dt * points * (CurrentTrickHeld + 1.0f));
            ChallengeGrabbedFor += dt;
        } else {
            TrickPointsThisFly = AddHeldGain(TrickPointsThisFly, dt * points);
            if (IsManualState(i))
                ChallengeManualedFor += dt;
            if (IsGrindState(i))
                ChallengeSlidedFor += dt;
        }
        PointsLabelUpdate();
        return;
    }

    // Entered.
    const bool manualState = IsManualState(i);
    if (manualState) {
        if (Manual == 0) {
            Manual = ManualKindOfState(i);
            SetAnimInt("Manual", Manual);
            JumpFrom = 2;
        }
        if (BalanceMeter) {
            BalanceMeter->SetActive(true);
            if (BalanceMeterPos.size() > 1)
                BalanceMeter->transform().SetLocalPosition(BalanceMeterPos[1]);
            if (BalanceMeterEul.size() > 1)
                BalanceMeter->transform().SetLocalEulerAngles(BalanceMeterEul[1]);
        }
        ChallengeManualedFor = 0.0f;
    }
    ChallengeGrabbedFor = 0.0f;

    bool repeat = false;
    int j = i;
    if (IsAliasState(i)) {
        ++Doubler;
        j = AliasTarget(*this, i);
        repeat = true;
    }
    const int partner = PartnerOf(*this, i);
    if (partner >= 0 && CurrentTrick == partner + 1) {
        ++Doubler;
        repeat = true;
    }

    // Hopping from rail to rail, or from a manual into the next, is one
    // trick going on: no entry points and no extra count in the line.
    bool noEntryPoints = false;
    if (IsGrindState(i)) {
        ChallengeSlidedFor = 0.0f;
        if (JumpFrom == 1) {
            --TricksInLine;
            noEntryPoints = true;
        }
    }
    if (manualState && JumpFrom == 2) {
        --TricksInLine;
        noEntryPoints = true;
    }

    TricksInLineText = pl::Str("Trick Line: ", TricksInLine, "x");
    CurrentTrick = i + 1;
    CurrentTrickHeld = 0.0f;

    if (repeat) {
        ChangeTrickName(Doubler, NameAt(*this, j));
        TrickPointsThisFly += PointsAt(*this, j);
    } else {
        if (!noEntryPoints)
            TrickPointsThisFly += PointsAt(*this, i);
        ShowTrickName(NameAt(*this, i));
        NewLastDoneTrick(CurrentTrick);
    }
    PointsLabelUpdate();
}
