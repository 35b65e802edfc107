# Air tricks: each is ("grab", intro seconds, peak pose_) or
# ("flick", seconds, [(fraction, pose_), ...]) starting and ending in FLY.
from rmath import V, X, euler
import rig
from rig import REST
from poses import FLY, merge, hand, foot, mirror, HEAD_BACK

SEAT_TOP = rig.SEAT + V(0, 0.05, 0)


def F(**kw):
    """FLY with changes."""
    return merge(FLY, kw)


def rest_hand(side, off=V(), rot=(0, 0, 0), rel="chest"):
    """A hand near where it holds the grip, moved by `off` (rest rig space)."""
    h = REST["ORG-hand_" + side]
    return (rel, X(h.p + off, euler(*rot) * h.r))


def rest_foot(side, off=V(), rot=(0, 0, 0), rel="hips"):
    f = REST["ORG-foot_" + side]
    return (rel, X(f.p + off, euler(*rot) * f.r))


def grip_off(side, off):
    """Hand just off its grip (it moves with the bars)."""
    h = REST["ORG-hand_" + side]
    return ("steer", X(h.p + off, h.r))


FEET_TUCK = {"foot_L": rest_foot("L", V(-0.08, 0.2, 0.05), (-20, 0, 0)),
             "foot_R": rest_foot("R", V(0.08, 0.2, -0.05), (-20, 0, 0))}
HANDS_OUT = {"hand_L": hand("L", V(-0.62, 1.42, 0.02), (0, 0, -70)),
             "hand_R": hand("R", V(0.62, 1.42, 0.02), (0, 0, 70)),
             "elbowPole_L": V(-0.2, -1, -0.3), "elbowPole_R": V(0.2, -1, -0.3)}

TRICKS = {}

# 1 X-Up: bars turned all the way round, arms crossed.
TRICKS["XUp"] = ("grab", 0.24, F(steer=180, bikeOff=V(0, 0.12, 0.02), chest=(4, -8, 0), neck=(-14, 0, 0),
                                 elbowPole_L=V(-0.7, -0.8, 0.1), elbowPole_R=V(0.7, -0.8, 0.1)))

# 2 Turndown: bars and bike twisted flat, the body turned the other way.
TRICKS["Turndown"] = ("grab", 0.28, F(steer=-100, bikeRot=(8, -20, 32), bikePivot=V(0, 0.5, 0),
                                      bikeOff=V(0.02, 0.2, 0.04), hipsRot=(12, 24, -8), spine=(4, 12, 0),
                                      chest=(2, 10, 0), neck=(-10, -26, 0), head=(-6, -10, 0)))

# 3 Can Can: the left leg over the top tube, out to the right.
_CANCAN = F(foot_L=foot("L", V(0.64, 0.84, 0.26), (-20, 70, 80), "hips"), kneePole_L=V(0.3, 1.0, 0.8),
            hipsOff=V(-0.06, 0.06, -0.02), hipsRot=(4, 14, -12), chest=(0, -8, 8), bikeRot=(-4, 0, -12),
            bikeOff=V(0.02, 0.1, 0.01))
TRICKS["CanCan"] = ("flickgrab", 0.3, [(0.45, F(foot_L=foot("L", V(-0.05, 0.98, 0.02), (-40, 0, 0), "hips"),
                                                kneePole_L=V(0.2, 1.0, 0.6), hipsOff=V(-0.02, 0.05, -0.02))),
                                      (1.0, _CANCAN)])
# The repeats kick the other leg over, then the first again.
_CANCAN_R = mirror(_CANCAN)
TRICKS["CanCanAgain"] = ("flickgrab", 0.3, [(0.45, mirror(F(foot_L=foot("L", V(-0.05, 0.98, 0.02), (-40, 0, 0), "hips"),
                                                            kneePole_L=V(0.2, 1.0, 0.6), hipsOff=V(-0.02, 0.05, -0.02)))),
                                           (1.0, _CANCAN_R)])
TRICKS["CanCanThird"] = TRICKS["CanCan"]

# 4 Superman: feet off, body stretched out flat behind the bars.
_SUPER = F(hipsOff=V(0, 0.12, 0.02), hipsRot=(64, 0, 0), spine=(-6, 0, 0), chest=(-6, 0, 0), neck=(-42, 0, 0),
           head=(-18, 0, 0), bikeOff=V(0, 0.02, 0.14), bikeRot=(6, 0, 0),
           foot_L=foot("L", V(-0.13, 1.12, -1.25), (-80, 0, 0), "rig"),
           foot_R=foot("R", V(0.13, 1.16, -1.22), (-80, 0, 0), "rig"),
           kneePole_L=V(0, -1, 0.1), kneePole_R=V(0, -1, 0.1),
           elbowPole_L=V(-0.6, -0.6, -0.5), elbowPole_R=V(0.6, -0.6, -0.5))
TRICKS["Superman"] = ("grab", 0.3, _SUPER)

# 5 Tailwhip: the frame whipped once round the head tube, bars held.
def whip_keys(extra=None, turns=360.0):
    extra = extra or {}
    off = merge(FEET_TUCK, {"hipsOff": V(0, 0.06, 0.0), "bikeOff": V(0, 0.05, 0.02)})
    ks = [(0.1, F(whip=0.06 * turns, **off)), (0.3, F(whip=0.3 * turns, **off, **extra.get(0.3, {}))),
          (0.5, F(whip=0.55 * turns, **off, **extra.get(0.5, {}))), (0.7, F(whip=0.8 * turns, **off, **extra.get(0.7, {}))),
          (0.86, F(whip=0.96 * turns, **off)), (1.0, F(whip=turns))]
    return ks


TRICKS["Tailwhip"] = ("flick", 0.55, whip_keys())
TRICKS["TailwhipAgain"] = TRICKS["Tailwhip"]

# 6 Tabletop: the bike pulled up and laid flat to the side, the rider over it.
TRICKS["Tabletop"] = ("grab", 0.3, F(bikeRot=(-10, 18, 72), bikePivot=V(0, 0.5, -0.05), bikeOff=V(0.12, 0.28, -0.02),
                                     steer=36, hipsOff=V(-0.12, -0.06, -0.02), hipsRot=(20, 14, -34), spine=(6, 4, -6),
                                     chest=(4, 4, -6), neck=(-18, -10, 20), head=(-6, 0, 8),
                                     kneePole_L=V(0.6, 0.2, 1), kneePole_R=V(0.6, 0.8, 1)))

# 7 No Footer: both feet off, legs spread wide.
TRICKS["NoFooter"] = ("grab", 0.26, F(hipsOff=V(0, 0.05, -0.02), foot_L=foot("L", V(-0.56, 0.78, -0.2), (-10, -20, -55), "hips"),
                                      foot_R=foot("R", V(0.56, 0.78, -0.16), (-10, 20, 55), "hips"),
                                      kneePole_L=V(-1, 0.3, 0.4), kneePole_R=V(1, 0.3, 0.4), neck=(-12, 0, 0)))

# 8 Barspin: the bars spun once, hands let go and catch them again.
_HANDS_OFF_BARS = {"hand_L": rest_hand("L", V(-0.06, 0.11, -0.05)), "hand_R": rest_hand("R", V(0.06, 0.11, -0.05))}
TRICKS["Barspin"] = ("flick", 0.5, [(0.12, F(steer=18, **_HANDS_OFF_BARS)), (0.4, F(steer=140, **_HANDS_OFF_BARS)),
                                    (0.65, F(steer=250, **_HANDS_OFF_BARS)), (0.86, F(steer=340, **_HANDS_OFF_BARS)),
                                    (1.0, F(steer=360))])
TRICKS["BarspinAgain"] = TRICKS["Barspin"]

# 9 Lookback: the bike twisted out to the side, the rider looking back over his shoulder.
TRICKS["Lookback"] = ("grab", 0.3, F(bikeRot=(-10, -72, 42), bikePivot=V(0, 0.55, 0), bikeOff=V(-0.08, 0.24, -0.04),
                                     steer=78, hipsRot=(4, 38, 10), spine=(-4, 18, 0), chest=(-4, 18, 0),
                                     neck=(4, 34, 0), head=(10, 55, 0)))

# 10 Bar Hop: both legs over the bars and back.
_HOP_UP = F(foot_L=foot("L", V(-0.12, 1.12, 0.05), (-60, 0, 0), "rig"), foot_R=foot("R", V(0.12, 1.12, 0.05), (-60, 0, 0), "rig"),
            kneePole_L=V(0, 1, 0.4), kneePole_R=V(0, 1, 0.4), hipsOff=V(0, 0.02, -0.08), hipsRot=(-8, 0, 0))
_HOP_OVER = F(foot_L=foot("L", V(-0.12, 0.92, 0.72), (-10, 0, 0), "rig"), foot_R=foot("R", V(0.12, 0.92, 0.72), (-10, 0, 0), "rig"),
              kneePole_L=V(0, 1, 0.2), kneePole_R=V(0, 1, 0.2), hipsOff=V(0, -0.06, 0.14), hipsRot=(-20, 0, 0),
              bikeOff=V(0, 0.04, 0.0), neck=(-4, 0, 0))
TRICKS["BarHop"] = ("flick", 0.65, [(0.28, _HOP_UP), (0.55, _HOP_OVER), (0.78, _HOP_UP), (1.0, FLY)])

# 11 Nac Nac: the left leg kicked back over the rear wheel.
_NAC = F(foot_L=foot("L", V(0.38, 0.9, -0.72), (-70, 40, 30), "rig"), kneePole_L=V(0.6, 1, -0.4),
         hipsOff=V(-0.03, 0.05, 0.02), hipsRot=(10, -16, -6), chest=(0, 10, 0), neck=(-10, 18, 0))
TRICKS["NacNac"] = ("flick", 0.6, [(0.3, F(foot_L=foot("L", V(-0.2, 1.0, -0.55), (-60, 0, 0), "rig"), kneePole_L=V(0, 1, -0.3),
                                           hipsOff=V(-0.02, 0.04, 0))),
                                   (0.55, _NAC), (0.75, _NAC), (1.0, FLY)])

# 12 Indian Air: legs scissored, left forward and right back.
TRICKS["IndianAir"] = ("grab", 0.3, F(foot_L=foot("L", V(-0.16, 0.86, 0.5), (-30, 0, 0), "rig"),
                                      foot_R=foot("R", V(0.2, 1.0, -0.78), (-70, 0, 0), "rig"),
                                      kneePole_L=V(0, 0.4, 1), kneePole_R=V(0, -1, 0.2), hipsOff=V(0, 0.06, 0.0),
                                      hipsRot=(14, 0, 0), neck=(-14, 0, 0)))

# 13 Downside Whip: the frame flicked up on its side and whipped round.
TRICKS["DownsideWhip"] = ("flick", 0.62, whip_keys({0.3: {"bikeRot": (0, 0, -50), "bikePivot": V(0, 0.6, 0.3)},
                                                    0.5: {"bikeRot": (0, 0, -70), "bikePivot": V(0, 0.6, 0.3)},
                                                    0.7: {"bikeRot": (0, 0, -40), "bikePivot": V(0, 0.6, 0.3)}}))
TRICKS["DownsideWhipAgain"] = TRICKS["DownsideWhip"]

# 14 Toboggan: one hand on the seat, bars turned, bike pulled up to the side.
_SEAT_R = ("frame", X(SEAT_TOP + V(0.04, 0.02, -0.02), euler(-60, 0, 80) * REST["ORG-hand_R"].r))
_TOB = F(hand_R=_SEAT_R, steer=-85, bikeRot=(-28, -18, 48), bikePivot=V(0, 0.5, 0), bikeOff=V(0.04, 0.28, 0.08),
         hipsOff=V(0.02, 0.02, -0.04), hipsRot=(16, -10, 10), chest=(6, -14, 0), neck=(-20, 10, 0),
         elbowPole_R=V(1, -0.3, -0.6))
TRICKS["Toboggan"] = ("flick", 0.75, [(0.3, _TOB), (0.72, _TOB), (1.0, FLY)])

# 15 Heel Clicker: legs round the arms, heels clicked in front of the bars.
_CLICK = F(foot_L=foot("L", V(-0.05, 1.06, 0.7), (-20, 30, 0), "rig"), foot_R=foot("R", V(0.05, 1.06, 0.7), (-20, -30, 0), "rig"),
           kneePole_L=V(-1, 0.4, 0.3), kneePole_R=V(1, 0.4, 0.3), hipsOff=V(0, -0.02, 0.08), hipsRot=(-14, 0, 0))
TRICKS["HeelClicker"] = ("flick", 0.55, [(0.3, F(foot_L=foot("L", V(-0.42, 1.0, 0.25), (-40, 0, 0), "rig"),
                                                 foot_R=foot("R", V(0.42, 1.0, 0.25), (-40, 0, 0), "rig"),
                                                 kneePole_L=V(-1, 0.4, 0.3), kneePole_R=V(1, 0.4, 0.3), hipsOff=V(0, 0.02, 0.0))),
                                         (0.55, _CLICK), (0.75, _CLICK), (1.0, FLY)])
TRICKS["HeelClickerAgain"] = TRICKS["HeelClicker"]

# 16 Decade: the rider swings right round the head tube, bars in hand.
_DEC_FEET = merge(FEET_TUCK, {"hipsOff": V(0, 0.05, 0.05)})
TRICKS["Decade"] = ("flick", 0.85, [(0.12, F(decade=20, **_DEC_FEET)), (0.35, F(decade=130, **_DEC_FEET)),
                                    (0.6, F(decade=240, **_DEC_FEET)), (0.85, F(decade=335, **_DEC_FEET)), (1.0, F(decade=360))])
TRICKS["DecadeAgain"] = TRICKS["Decade"]

# 17 Tuck No Hander: knees tucked against the bars, arms out wide.
_TUCK = F(bikeOff=V(0, 0.3, 0.04), bikeRot=(-12, 0, 0), hipsOff=V(0, 0.04, -0.04), hipsRot=(-4, 0, 0), neck=(-4, 0, 0),
          **HANDS_OUT)
TRICKS["TuckNoHander"] = ("grab", 0.26, _TUCK)
TRICKS["TuckNoHanderAgain"] = ("grab", 0.26, merge(_TUCK, {
    "hand_L": hand("L", V(-0.36, 1.95, 0.05), (0, 0, -160)), "hand_R": hand("R", V(0.36, 1.95, 0.05), (0, 0, 160))}))

# 18 Cliffhanger: feet hooked under the bars, hands off and out.
_CLIFF = F(foot_L=foot("L", V(-0.2, 0.84, 0.14), (-10, 0, 0), "steer"), foot_R=foot("R", V(0.2, 0.84, 0.14), (-10, 0, 0), "steer"),
           kneePole_L=V(-0.4, 1, 0.4), kneePole_R=V(0.4, 1, 0.4), hipsOff=V(0, 0.1, -0.12), hipsRot=(-24, 0, 0),
           spine=(-6, 0, 0), neck=(8, 0, 0), bikeOff=V(0, 0.08, 0.0), bikeRot=(-8, 0, 0),
           hand_L=hand("L", V(-0.5, 1.7, -0.1), (0, 0, -120)), hand_R=hand("R", V(0.5, 1.7, -0.1), (0, 0, 120)),
           elbowPole_L=V(-0.4, -1, -0.2), elbowPole_R=V(0.4, -1, -0.2))
TRICKS["Cliffhanger"] = ("flick", 0.75, [(0.3, _CLIFF), (0.72, _CLIFF), (1.0, FLY)])

# 19 Candybar: the right leg up over the bars between the arms.
_CANDY = F(foot_R=foot("R", V(0.04, 1.24, 0.58), (-10, 0, 0), "rig"), kneePole_R=V(0.3, 1, 0.4),
           hipsOff=V(0.03, 0.0, -0.1), hipsRot=(-14, 0, -6), neck=(-2, 0, 0))
TRICKS["Candybar"] = ("flick", 0.6, [(0.25, F(foot_R=foot("R", V(0.18, 1.1, 0.1), (-50, 0, 0), "rig"), kneePole_R=V(0.4, 1, 0.2))),
                                     (0.5, _CANDY), (0.72, _CANDY), (1.0, FLY)])

# 20 Superman Seat Grab: the superman holding the seat with one hand.
TRICKS["SupermanSeatGrab"] = ("grab", 0.32, merge(_SUPER, {
    "hand_R": ("frame", X(SEAT_TOP + V(0.0, 0.03, 0.02), euler(-80, 0, 90) * REST["ORG-hand_R"].r)),
    "elbowPole_R": V(1, 0.2, -0.5), "chest": (-6, -10, 8)}))

# 21 Bike Flip: the bike thrown through a whole forward turn under the rider.
_BF = merge(HANDS_OUT, FEET_TUCK)
TRICKS["BikeFlip"] = ("flick", 0.85, [(0.12, F(bikeRot=(30, 0, 0), bikePivot=V(0, 0.5, 0), bikeOff=V(0, 0.02, 0.05), **_BF)),
                                      (0.35, F(bikeRot=(140, 0, 0), bikePivot=V(0, 0.5, 0), bikeOff=V(0, -0.12, 0.1), hipsOff=V(0, 0.1, 0), **_BF)),
                                      (0.6, F(bikeRot=(250, 0, 0), bikePivot=V(0, 0.5, 0), bikeOff=V(0, -0.12, 0.1), hipsOff=V(0, 0.1, 0), **_BF)),
                                      (0.85, F(bikeRot=(340, 0, 0), bikePivot=V(0, 0.5, 0), bikeOff=V(0, 0.02, 0.05), **_BF)),
                                      (1.0, F(bikeRot=(360, 0, 0), bikePivot=V(0, 0.5, 0)))])
TRICKS["BikeFlipAgain"] = TRICKS["BikeFlip"]

# 22 Suicide No Hander: hands clapped behind the back, knees on the seat.
_SUI = F(hand_L=hand("L", V(-0.08, 1.28, -0.52), (90, 0, 0)), hand_R=hand("R", V(0.08, 1.28, -0.52), (90, 0, 0)),
         elbowPole_L=V(-1, 0, -0.2), elbowPole_R=V(1, 0, -0.2), bikeOff=V(0, 0.24, 0.0), chest=(8, 0, 0), neck=(-20, 0, 0),
         hipsOff=V(0, 0.02, 0.02))
TRICKS["SuicideNoHander"] = ("flick", 0.65, [(0.32, _SUI), (0.7, _SUI), (1.0, FLY)])

# 23 Nothing: hands and feet off together, the rider floating over the bike.
_NOTHING = F(hipsOff=V(0, 0.2, -0.05), hipsRot=(-6, 0, 0), bikeOff=V(0, -0.02, 0.04),
             hand_L=hand("L", V(-0.5, 1.9, 0.2), (0, 0, -150)), hand_R=hand("R", V(0.5, 1.9, 0.2), (0, 0, 150)),
             elbowPole_L=V(-0.5, -1, 0), elbowPole_R=V(0.5, -1, 0),
             foot_L=foot("L", V(-0.35, 0.62, -0.35), (-30, 0, -30), "hips"), foot_R=foot("R", V(0.35, 0.62, -0.35), (-30, 0, 30), "hips"),
             kneePole_L=V(-0.5, 0, 1), kneePole_R=V(0.5, 0, 1), neck=(6, 0, 0))
TRICKS["Nothing"] = ("flick", 0.7, [(0.32, _NOTHING), (0.66, _NOTHING), (1.0, FLY)])

# 24 Saran Wrap: the left leg swung round the front of the bars, the left hand letting it past.
_SW1 = F(hand_L=hand("L", V(-0.55, 1.45, 0.15), (0, 0, -70)), foot_L=foot("L", V(-0.4, 1.05, 0.45), (-30, 0, 0), "rig"),
         kneePole_L=V(-0.5, 1, 0.5), hipsRot=(0, -10, 6), elbowPole_L=V(-0.3, -1, -0.2))
_SW2 = F(hand_L=hand("L", V(-0.55, 1.45, 0.15), (0, 0, -70)), foot_L=foot("L", V(0.2, 1.0, 0.62), (-20, 60, 0), "rig"),
         kneePole_L=V(0.3, 1, 0.5), hipsRot=(-6, -20, 6), hipsOff=V(-0.02, 0.0, 0.06), elbowPole_L=V(-0.3, -1, -0.2))
TRICKS["SaranWrap"] = ("flick", 0.8, [(0.25, _SW1), (0.5, _SW2), (0.75, _SW1), (1.0, FLY)])
