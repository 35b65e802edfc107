# The rider skeleton, the bike geometry and a pose solver (FK for the body,
# two-bone IK for arms and legs), all in rig space (= model space at rest:
# origin on the ground under the bike, y up, z forward).
import math
from rmath import V, Q, X, aa, euler, frame, from_basis, about, RIGHT, UP, FWD

# ---------------------------------------------------------------- the bike --
WHEEL_R = 0.255           # 20" wheel with its tyre
REAR_AXLE = V(0, WHEEL_R, -0.47)
FRONT_AXLE = V(0, WHEEL_R, 0.48)
BB = V(0, 0.29, -0.13)
CRANK = 0.175
PEDAL_X = 0.165           # pedal body centre off the frame's mid plane
PEDAL_TOP = 0.014
HEAD_ANGLE = 75.0
STEER_AXIS = V(0, math.sin(math.radians(HEAD_ANGLE)), -math.cos(math.radians(HEAD_ANGLE)))
STEER_FWD = V(0, math.cos(math.radians(HEAD_ANGLE)), math.sin(math.radians(HEAD_ANGLE)))
FORK_OFFSET = 0.03
AXIS_PT = FRONT_AXLE - STEER_FWD * FORK_OFFSET
HEAD_BOTTOM = AXIS_PT + STEER_AXIS * 0.40
HEAD_TOP = AXIS_PT + STEER_AXIS * 0.53
STEER_ORIGIN = AXIS_PT + STEER_AXIS * 0.465
STEERER_TOP = AXIS_PT + STEER_AXIS * 0.585
BAR_CLAMP = STEERER_TOP + STEER_FWD * 0.05
GRIP_R = V(0.30, 1.03, 0.275)
GRIP_L = GRIP_R.mirror()
SEAT_CLAMP = V(0, 0.64, -0.25)
SEAT = V(0, 0.74, -0.29)
PEG_IN, PEG_OUT = 0.115, 0.215

POINTS = {
    "rearAxle": REAR_AXLE, "frontAxle": FRONT_AXLE, "bottomBracket": BB,
    "headTop": HEAD_TOP, "headBottom": HEAD_BOTTOM, "steererTop": STEERER_TOP,
    "barClamp": BAR_CLAMP, "gripL": GRIP_L, "gripR": GRIP_R,
    "seatClamp": SEAT_CLAMP, "seat": SEAT, "steerAxis": STEER_AXIS,
    "forkCrown": AXIS_PT + STEER_AXIS * 0.37,
}


def pedal_point(side, crank_deg, frame_x=None):
    """Centre of the top of a pedal. side +1 right (front at 0 deg), -1 left."""
    # Crank angle 0: right crank forward and level. Positive angles turn the
    # cranks the way they turn when pedalling forward (top going forward).
    a = math.radians(crank_deg + (0 if side > 0 else 180))
    # Pedalling forward: the crank tip moves forward at the top, i.e. rotation about +x.
    off = aa(crank_deg + (0 if side > 0 else 180), RIGHT) * V(0, 0, CRANK)
    del a
    return BB + off + V(side * PEDAL_X, PEDAL_TOP, 0)


def peg_point(which, side):
    axle = REAR_AXLE if which == "rear" else FRONT_AXLE
    return axle + V(side * (PEG_IN + PEG_OUT) / 2, 0.021, 0)


# ------------------------------------------------------------- the rider --
THIGH, SHIN, UPPER, FORE = 0.44, 0.44, 0.29, 0.26
ANKLE_UP, ANKLE_BACK = 0.075, 0.125     # ankle above the sole, behind the ball
TOE_AHEAD = 0.065                       # toe tip ahead of the ball
HAND_GRIP = V(0, 0.035, -0.07)          # wrist relative to the grip centre at rest
HIP_X = 0.095

SIDES = {"L": -1, "R": 1}

# Rest stance in rig space.
ST = {}
ST["hips"] = V(0, 1.20, -0.27)
ST["spine"] = V(0, 1.285, -0.225)
ST["chest"] = V(0, 1.425, -0.105)
ST["neck"] = V(0, 1.548, 0.032)
ST["head"] = V(0, 1.63, 0.078)
ST["eyes"] = V(0, 1.715, 0.17)
ST["headTip"] = V(0, 1.85, 0.12)        # top of the head (direction of the head bone)
for s, k in SIDES.items():
    ST["clav" + s] = V(k * 0.03, 1.525, 0.005)
    ST["shoulder" + s] = V(k * 0.175, 1.50, 0.005)
    ST["thigh" + s] = V(k * HIP_X, 1.17, -0.265)
ELBOW_POLE = {s: V(k * 1.0, 0.35, -0.55) for s, k in SIDES.items()}
KNEE_POLE = {s: V(k * 0.08, 0.1, 1.0) for s, k in SIDES.items()}


def ik2(root, target, a, b, pole):
    d = target - root
    dist = d.mag()
    dist = max(abs(a - b) + 1e-4, min(dist, (a + b) * 0.9995))
    along = d.norm()
    cos_a = (a * a + dist * dist - b * b) / (2 * a * dist)
    cos_a = max(-1.0, min(1.0, cos_a))
    sin_a = math.sqrt(1 - cos_a * cos_a)
    perp = (pole - along * pole.dot(along)).norm()
    mid = root + along * (a * cos_a) + perp * (a * sin_a)
    end = root + along * dist
    return mid, end, (target - root).mag() - (a + b) * 0.9995


def hinge(y1, y2, ref):
    """The joint's bend axis, y1 x y2. It is never flipped to face a fixed
    direction: a limb that turns past that direction would get its frames
    turned half round between two neighbouring poses, and the game, which
    mixes poses bone by bone, would swing the limb the long way round between
    them. A straight limb bends towards its pole `ref`, the same way."""
    h = y1.cross(y2)
    if h.mag() < 1e-4:
        h = ref.cross(y1)
    return h.norm()


def limb_frames(j0, j1, j2, pole):
    y1 = (j1 - j0).norm()
    y2 = (j2 - j1).norm()
    h = hinge(y1, y2, pole)
    return frame(y1, h), frame(y2, h)


# Bones in depth-first order: (path, parent path or None).
def bone_paths():
    B = []
    body = "rig/root"  # the body's root bone; its bones hang below it
    org = body + "/ORG-hips"
    B += ["rig", body, org, org + "/ORG-spine", org + "/ORG-spine/ORG-chest",
          org + "/ORG-spine/ORG-chest/ORG-neck", org + "/ORG-spine/ORG-chest/ORG-neck/ORG-head",
          org + "/ORG-spine/ORG-chest/ORG-neck/Eyes", org + "/ORG-spine/ORG-chest/ORG-neck/FirstPersonEye"]
    for s in "LR":
        c = org + "/ORG-spine/ORG-chest/ORG-shoulder_" + s
        B += [c, c + "/ORG-upper_arm_" + s, c + "/ORG-upper_arm_" + s + "/ORG-forearm_" + s,
              c + "/ORG-upper_arm_" + s + "/ORG-forearm_" + s + "/ORG-hand_" + s]
    for s in "LR":
        t = org + "/ORG-thigh_" + s
        B += [t, t + "/ORG-shin_" + s, t + "/ORG-shin_" + s + "/ORG-foot_" + s]
    B += [body + "/" + n for n in ("MCH-hips_rh_ns_ch", "MCH-hips_rh_ns_ch_001", "MCH-shoulder_rh_ns_ch_L",
                                     "MCH-shoulder_rh_ns_ch_R", "DEF-hips")]
    B += ["rig/Bike", "rig/Bike/WheelRear", "rig/Bike/Cranks", "rig/Bike/Cranks/PedalL",
          "rig/Bike/Cranks/PedalR", "rig/Steer", "rig/Steer/WheelFront"]
    return B


def short(path):
    return path.rsplit("/", 1)[-1]


def parent_of(path):
    return path.rsplit("/", 1)[0] if "/" in path else None


PATHS = bone_paths()
BY_SHORT = {short(p): p for p in PATHS}


def P(name):
    return BY_SHORT[name]


def rest_world():
    """Rest (riding) pose: world transform of every bone, by short name."""
    W = {}
    W["rig"] = X()
    W["root"] = X()
    W["ORG-hips"] = X(ST["hips"], frame(ST["spine"] - ST["hips"], RIGHT))
    W["ORG-spine"] = X(ST["spine"], frame(ST["chest"] - ST["spine"], RIGHT))
    W["ORG-chest"] = X(ST["chest"], frame(ST["neck"] - ST["chest"], RIGHT))
    W["ORG-neck"] = X(ST["neck"], frame(ST["head"] - ST["neck"], RIGHT))
    W["ORG-head"] = X(ST["head"], frame(ST["headTip"] - ST["head"], RIGHT))
    W["Eyes"] = X(ST["eyes"], Q())
    # The first-person camera hangs 0.246 behind and 0.11 above this point,
    # pitched 30 degrees down: placed so the camera is at the eyes looking
    # 39 degrees down: the bars at the bottom of the view, the way ahead above.
    fp_rot = euler(9, 0, 0)
    W["FirstPersonEye"] = X(V(0, 1.8, 0.07) - fp_rot * V(0, 0.11, -0.246), fp_rot)
    for s, k in SIDES.items():
        W["ORG-shoulder_" + s] = X(ST["clav" + s], frame(ST["shoulder" + s] - ST["clav" + s], FWD))
        grip = GRIP_R if k > 0 else GRIP_L
        wrist_t = grip + HAND_GRIP
        sh = ST["shoulder" + s]
        elbow, wrist, miss = ik2(sh, wrist_t, UPPER, FORE, ELBOW_POLE[s])
        assert miss < 0, ("rest arm out of reach", s, miss)
        fu, ff = limb_frames(sh, elbow, wrist, ELBOW_POLE[s])
        W["ORG-upper_arm_" + s] = X(sh, fu)
        W["ORG-forearm_" + s] = X(elbow, ff)
        W["ORG-hand_" + s] = X(wrist, frame(grip - wrist, RIGHT))
        ball = pedal_point(k, 0.0)
        ankle_t = ball + V(0, ANKLE_UP, -ANKLE_BACK)
        hip = ST["thigh" + s]
        knee, ankle, miss = ik2(hip, ankle_t, THIGH, SHIN, KNEE_POLE[s])
        assert miss < 0, ("rest leg out of reach", s, miss)
        ft, fs = limb_frames(hip, knee, ankle, KNEE_POLE[s])
        W["ORG-thigh_" + s] = X(hip, ft)
        W["ORG-shin_" + s] = X(knee, fs)
        toe = ball + V(0, -ANKLE_UP * 0 + 0.0, TOE_AHEAD)
        W["ORG-foot_" + s] = X(ankle, frame(toe - ankle, RIGHT))
    W["MCH-hips_rh_ns_ch"] = X(ST["thighL"], Q())
    W["MCH-hips_rh_ns_ch_001"] = X(ST["thighR"], Q())
    W["MCH-shoulder_rh_ns_ch_L"] = X(ST["shoulderL"], Q())
    W["MCH-shoulder_rh_ns_ch_R"] = X(ST["shoulderR"], Q())
    W["DEF-hips"] = X(ST["hips"], Q())
    W["Bike"] = X(BB, Q())
    W["WheelRear"] = X(REAR_AXLE, Q())
    W["Cranks"] = X(BB, Q())
    W["PedalL"] = X(BB + V(-PEDAL_X, 0, -CRANK), Q())
    W["PedalR"] = X(BB + V(PEDAL_X, 0, CRANK), Q())
    W["Steer"] = X(STEER_ORIGIN, frame(STEER_AXIS, RIGHT))
    W["WheelFront"] = X(FRONT_AXLE, Q())
    return W


REST = rest_world()


def locals_from_world(W):
    L = {}
    for p in PATHS:
        n = short(p)
        par = parent_of(p)
        pw = W[short(par)] if par else X()
        L[n] = pw.inv() * W[n]
    return L


REST_LOCAL = locals_from_world(REST)

# Lengths of the bones, for the meshes: to the main child, or the size of an end bone.
END_LENGTH = {"ORG-head": 0.22, "Eyes": 0.0, "ORG-hand_L": 0.09, "ORG-hand_R": 0.09,
              "ORG-foot_L": (ANKLE_BACK ** 2 + ANKLE_UP ** 2) ** 0.5 + TOE_AHEAD,
              "ORG-foot_R": (ANKLE_BACK ** 2 + ANKLE_UP ** 2) ** 0.5 + TOE_AHEAD}
MAIN_CHILD = {"ORG-hips": "ORG-spine", "ORG-spine": "ORG-chest", "ORG-chest": "ORG-neck",
              "ORG-neck": "ORG-head"}
for s in "LR":
    MAIN_CHILD["ORG-shoulder_" + s] = "ORG-upper_arm_" + s
    MAIN_CHILD["ORG-upper_arm_" + s] = "ORG-forearm_" + s
    MAIN_CHILD["ORG-forearm_" + s] = "ORG-hand_" + s
    MAIN_CHILD["ORG-thigh_" + s] = "ORG-shin_" + s
    MAIN_CHILD["ORG-shin_" + s] = "ORG-foot_" + s


def bone_length(n):
    if n in MAIN_CHILD:
        return (REST[MAIN_CHILD[n]].p - REST[n].p).mag()
    return END_LENGTH.get(n, 0.0)
