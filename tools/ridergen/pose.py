# Pose descriptions -> bone transforms -> clip keys.
#
# A pose description is a dict; every key is optional (missing = the riding pose):
#   rigPos V, rigRot (x,y,z)        the whole rig, about the ground point
#   bikeRot (x,y,z), bikePivot V, bikeOff V   bike (frame and bars together)
#   whip deg                        frame turned about the steering axis (bars stay)
#   frameRot (x,y,z)                frame turned about the bottom bracket
#   steer deg                       bars turned about the steering axis
#   crank deg                       cranks (0: right crank forward)
#   hipsOff V, hipsRot (x,y,z), hipsSpace 'bike'|'rig'
#   spine, chest, neck, head, shoulder_L, shoulder_R: (x,y,z) deltas
#   hand_L/R, foot_L/R: targets, see TARGET KINDS below
#   elbowPole_L/R, kneePole_L/R: V (in rig space, turned with chest / hips)
# TARGET KINDS (hand_*: the hand bone; foot_*: ball of the foot):
#   'grip' | 'pedal' | 'pegRear' | 'pegFront'
#   ('frame', X)  ('steer', X)  ('rig', X)  ('chest', X)  ('hips', X)
#     X in rest rig space, moved with that part.
import json
import math
from rmath import V, Q, X, aa, euler, frame, about, slerp, smooth, RIGHT, UP, FWD
import rig
from rig import REST, REST_LOCAL, PATHS, short, parent_of

EUL_KEYS = ["rigRot", "bikeRot", "frameRot", "hipsRot", "spine", "chest", "neck", "head",
            "shoulder_L", "shoulder_R"]
VEC_KEYS = ["rigPos", "bikeOff", "hipsOff", "elbowPole_L", "elbowPole_R", "kneePole_L", "kneePole_R"]
NUM_KEYS = ["whip", "steer", "crank", "decade"]
TGT_KEYS = ["hand_L", "hand_R", "foot_L", "foot_R"]

DEFAULT_TARGET = {"hand_L": "grip", "hand_R": "grip", "foot_L": "pedal", "foot_R": "pedal"}


def E(t):
    return euler(*t) if t else Q()


def side_of(key):
    return key[-1]


def full(pose_):
    """Pose with every key filled in."""
    s = {}
    for k in EUL_KEYS:
        s[k] = tuple(pose_.get(k, (0.0, 0.0, 0.0)))
    for k in VEC_KEYS:
        s[k] = pose_.get(k)
    s["rigPos"] = s["rigPos"] or V()
    s["bikeOff"] = s["bikeOff"] or V()
    s["hipsOff"] = s["hipsOff"] or V()
    for k in NUM_KEYS:
        s[k] = float(pose_.get(k, 0.0))
    s["bikePivot"] = pose_.get("bikePivot", rig.BB)
    s["hipsSpace"] = pose_.get("hipsSpace", "rig")
    for k in TGT_KEYS:
        s[k] = pose_.get(k, DEFAULT_TARGET[k])
    return s


# ---- resolving parts ---------------------------------------------------------

def parts(s):
    """Deltas of the moving parts in rig space."""
    bike = X(s["bikeOff"], Q()) * about(s["bikePivot"], E(s["bikeRot"]))
    fr = bike * about(rig.STEER_ORIGIN, aa(s["whip"], rig.STEER_AXIS)) * about(rig.BB, E(s["frameRot"]))
    st = bike * about(rig.STEER_ORIGIN, aa(s["steer"] + s["decade"], rig.STEER_AXIS))
    return bike, fr, st


def body_fk(s, fr):
    """Hips and spine chain. Returns world transforms and accumulated deltas."""
    W, D = {}, {}
    hip_rest = REST["ORG-hips"]
    local = X(hip_rest.p + s["hipsOff"], E(s["hipsRot"]) * hip_rest.r)
    if s["hipsSpace"] == "bike":
        local = fr * local
    if s["decade"]:
        # The body swings round the head tube, bars in hand.
        bike = X(s["bikeOff"], Q()) * about(s["bikePivot"], E(s["bikeRot"]))
        local = bike * about(rig.STEER_ORIGIN, aa(s["decade"], rig.STEER_AXIS)) * bike.inv() * local
    W["ORG-hips"] = local
    D["ORG-hips"] = local.r * hip_rest.r.inv()

    def child(name, parent, delta):
        d = D[parent] * E(delta)
        p = W[parent].p + D[parent] * (REST[name].p - REST[parent].p)
        W[name] = X(p, d * REST[name].r)
        D[name] = d

    child("ORG-spine", "ORG-hips", s["spine"])
    child("ORG-chest", "ORG-spine", s["chest"])
    child("ORG-neck", "ORG-chest", s["neck"])
    child("ORG-head", "ORG-neck", s["head"])
    child("Eyes", "ORG-neck", (0, 0, 0))
    child("FirstPersonEye", "ORG-neck", (0, 0, 0))
    for sd in "LR":
        child("ORG-shoulder_" + sd, "ORG-chest", s["shoulder_" + sd])
        # The shoulder joint itself (upper arm origin) rides on the clavicle.
        p = W["ORG-shoulder_" + sd].p + D["ORG-shoulder_" + sd] * (
            REST["ORG-upper_arm_" + sd].p - REST["ORG-shoulder_" + sd].p)
        W["_shoulder_" + sd] = p
        p = W["ORG-hips"].p + D["ORG-hips"] * (REST["ORG-thigh_" + sd].p - REST["ORG-hips"].p)
        W["_hip_" + sd] = p
    return W, D


def target_frames(s, W, D, bike, fr, st):
    chest = X(W["ORG-chest"].p - D["ORG-chest"] * REST["ORG-chest"].p, D["ORG-chest"])
    hips = X(W["ORG-hips"].p - D["ORG-hips"] * REST["ORG-hips"].p, D["ORG-hips"])
    return {"frame": fr, "steer": st, "rig": X(), "chest": chest, "hips": hips, "bike": bike}


def resolve_target(key, tgt, F, s):
    """World transform of the hand bone (hand_*) or of the ball of the foot (foot_*)."""
    sd = side_of(key)
    k = rig.SIDES[sd]
    if tgt == "grip":
        return F["steer"] * REST["ORG-hand_" + sd]
    if tgt == "pedal":
        ball = rig.pedal_point(k, s["crank"])
        return F["frame"] * X(ball, REST["ORG-foot_" + sd].r)
    if tgt in ("pegRear", "pegFront"):
        ball = rig.peg_point("rear" if tgt == "pegRear" else "front", k)
        part = F["frame"] if tgt == "pegRear" else F["steer"]
        return part * X(ball, REST["ORG-foot_" + sd].r)
    kind, x = tgt
    return F[kind] * x


FOOT_BALL = {}
for _sd in "LR":
    ankle = REST["ORG-foot_" + _sd]
    ball = rig.pedal_point(rig.SIDES[_sd], 0.0)
    FOOT_BALL[_sd] = ankle.r.inv() * (ball - ankle.p)  # ball in the foot's own frame


def attached(tgt):
    """A hand or foot that holds on to the bike (the body must reach it)."""
    if isinstance(tgt, tuple):
        return tgt[0] in ("frame", "steer", "bike")
    return True


def solve_world(pose_):
    """Solves the pose; when a hand or foot that holds the bike cannot reach,
    the body is moved towards it until it does (poses stay attached)."""
    s = full(pose_)
    shift = V()
    for _ in range(6):
        t = dict(s)
        t["hipsOff"] = s["hipsOff"] + shift
        W, misses, dirs = solve_once(t)
        need = [(misses[k], dirs[k]) for k in misses if misses[k] > 0.002 and attached(s[k])]
        if not need:
            break
        push = V()
        for m, d in need:
            push = push + d * (m + 0.004)
        shift = shift + push / len(need)
    return W, misses


def solve_once(s):
    bike, fr, st = parts(s)
    W, D = body_fk(s, fr)
    F = target_frames(s, W, D, bike, fr, st)
    misses, dirs = {}, {}
    for sd in "LR":
        k = rig.SIDES[sd]
        # arm
        hand = resolve_target("hand_" + sd, s["hand_" + sd], F, s)
        sh = W["_shoulder_" + sd]
        pole = s["elbowPole_" + sd] or rig.ELBOW_POLE[sd]
        pole = D["ORG-chest"] * pole
        elbow, wrist, miss = rig.ik2(sh, hand.p, rig.UPPER, rig.FORE, pole)
        misses["hand_" + sd] = miss
        dirs["hand_" + sd] = (hand.p - sh).norm()
        fu, ff = rig.limb_frames(sh, elbow, wrist, pole)
        W["ORG-upper_arm_" + sd] = X(sh, fu)
        W["ORG-forearm_" + sd] = X(elbow, ff)
        W["ORG-hand_" + sd] = X(wrist, hand.r)
        # leg
        foot = resolve_target("foot_" + sd, s["foot_" + sd], F, s)
        tgt = s["foot_" + sd]
        if isinstance(tgt, tuple):
            ankle_t, foot_r = foot.p, foot.r      # free feet give the ankle itself
        else:
            foot_r = foot.r
            ankle_t = foot.p - foot_r * FOOT_BALL[sd]
        hip = W["_hip_" + sd]
        kp = s["kneePole_" + sd] or rig.KNEE_POLE[sd]
        kp = D["ORG-hips"] * kp
        knee, ankle, miss = rig.ik2(hip, ankle_t, rig.THIGH, rig.SHIN, kp)
        misses["foot_" + sd] = miss
        dirs["foot_" + sd] = (ankle_t - hip).norm()
        ft, fs = rig.limb_frames(hip, knee, ankle, kp)
        W["ORG-thigh_" + sd] = X(hip, ft)
        W["ORG-shin_" + sd] = X(knee, fs)
        W["ORG-foot_" + sd] = X(ankle, foot_r)
    rg = X(s["rigPos"], E(s["rigRot"]))
    W["rig"] = rg
    W["root"] = X()
    for n in ("MCH-hips_rh_ns_ch", "MCH-hips_rh_ns_ch_001", "MCH-shoulder_rh_ns_ch_L",
              "MCH-shoulder_rh_ns_ch_R", "DEF-hips"):
        W[n] = REST[n]
    W["Bike"] = fr * REST["Bike"]
    W["WheelRear"] = W["Bike"] * REST_LOCAL["WheelRear"]
    W["Cranks"] = W["Bike"] * X(REST_LOCAL["Cranks"].p, aa(s["crank"], RIGHT))
    # Pedals stay level with the frame while the cranks turn.
    for sd in "LR":
        pl = REST_LOCAL["Pedal" + sd]
        W["Pedal" + sd] = W["Cranks"] * X(pl.p, aa(-s["crank"], RIGHT))
    W["Steer"] = st * REST["Steer"]
    W["WheelFront"] = W["Steer"] * REST_LOCAL["WheelFront"]
    # Everything but "rig" was computed in rig space; the rig's own transform
    # sits above, so locals below it are unchanged by it.
    return W, misses, dirs


def locals_of(W):
    L = {}
    for p in PATHS:
        n = short(p)
        if n == "rig":
            L[n] = W["rig"]
            continue
        par = short(parent_of(p))
        pw = X() if par == "rig" else W[par]
        L[n] = pw.inv() * W[n]
    return L


# ---- interpolation of poses_ ------------------------------------------------

def lerp_num(a, b, t):
    return a + (b - a) * t


def lerp_target(key, a, b, t, sa, sb):
    if a == b:
        return a
    if isinstance(a, tuple) and isinstance(b, tuple) and a[0] == b[0]:
        xa, xb = a[1], b[1]
        return (a[0], X(xa.p.lerp(xb.p, t), slerp(xa.r, xb.r, t)))
    # Different kinds: blend the two resolved world transforms in rig space.
    fa, fb = world_target(key, a, sa), world_target(key, b, sb)
    return ("rig", X(fa.p.lerp(fb.p, t), slerp(fa.r, fb.r, t)))


def world_target(key, tgt, s):
    s = full(s)
    bike, fr, st = parts(s)
    W, D = body_fk(s, fr)
    F = target_frames(s, W, D, bike, fr, st)
    x = resolve_target(key, tgt, F, s)
    if key.startswith("foot") and not isinstance(tgt, tuple):
        sd = side_of(key)
        x = X(x.p - x.r * FOOT_BALL[sd], x.r)  # free feet are given by the ankle
    return x


def lerp_spec(a, b, t):
    a, b = full(a), full(b)
    out = {}
    for k in EUL_KEYS:
        out[k] = tuple(lerp_num(a[k][i], b[k][i], t) for i in range(3))
    for k in VEC_KEYS:
        va, vb = a[k], b[k]
        if va is None and vb is None:
            out[k] = None
        else:
            if va is None:
                va = default_vec(k)
            if vb is None:
                vb = default_vec(k)
            out[k] = va.lerp(vb, t)
    for k in NUM_KEYS:
        out[k] = lerp_num(a[k], b[k], t)
    out["bikePivot"] = a["bikePivot"].lerp(b["bikePivot"], t)
    out["hipsSpace"] = a["hipsSpace"] if t < 0.5 else b["hipsSpace"]
    if a["hipsSpace"] != b["hipsSpace"]:
        raise ValueError("hipsSpace differs between keys")
    for k in TGT_KEYS:
        out[k] = lerp_target(k, a[k], b[k], t, a, b)
    return out


def default_vec(k):
    if k.startswith("elbowPole"):
        return rig.ELBOW_POLE[side_of(k)]
    if k.startswith("kneePole"):
        return rig.KNEE_POLE[side_of(k)]
    return V()


# ---- clips -------------------------------------------------------------------

ANIMATED = [short(p) for p in PATHS if short(p) not in (
    "root", "Eyes", "FirstPersonEye", "WheelRear", "WheelFront", "MCH-hips_rh_ns_ch", "MCH-hips_rh_ns_ch_001",
    "MCH-shoulder_rh_ns_ch_L", "MCH-shoulder_rh_ns_ch_R", "DEF-hips")]
POSITIONED = {"rig", "ORG-hips", "Bike", "Steer"}
PATH_OF = {short(p): p for p in PATHS}

WARN = []


def bone_keys(pose_, label, keep_rot=(), keep_pos=()):
    """The clip entry of a pose: the bones it moves from rest, and also those in
    keep_rot / keep_pos (a bone keyed anywhere in a clip must be keyed in every
    key of it, or the game holds the nearest key's value where it should rest)."""
    W, misses = solve_world(pose_)
    for k, m in misses.items():
        if m > 0.015:
            WARN.append("%s: %s misses its target by %.3f" % (label, k, m))
    L = locals_of(W)
    out = {}
    for n in ANIMATED:
        l = L[n]
        rest = REST_LOCAL[n]
        entry = {}
        rot_moved = rest.r.angle_to(l.r) > 0.02 or n in keep_rot
        pos_moved = n in POSITIONED and ((l.p - rest.p).mag() > 0.0005 or n in keep_pos)
        # A bone a clip leaves out shows its rest pose, so only moved bones are keyed.
        if rot_moved:
            entry["q"] = [round(c, 4) + 0.0 for c in l.r.canon().tup()]
        if pos_moved:
            entry["pos"] = [round(c, 4) + 0.0 for c in l.p.tup()]
        if entry:
            out[PATH_OF[n]] = entry
    return out


class Clip:
    def __init__(self, name, keys, length=None, loop=False, fps=20, ease=True):
        """keys: [(t, pose_)] in time order. A single key is a held pose."""
        self.name, self.keys, self.loop, self.fps, self.ease = name, keys, loop, fps, ease
        self.length = length if length is not None else (keys[-1][0] if keys[-1][0] > 0 else None)

    def sample(self, t):
        ks = self.keys
        if t <= ks[0][0]:
            return ks[0][1]
        for (t0, s0), (t1, s1) in zip(ks, ks[1:]):
            if t <= t1:
                u = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
                return lerp_spec(s0, s1, smooth(u) if self.ease else u)
        return ks[-1][1]

    def to_json(self):
        out = {}
        if self.length is not None:
            out["length"] = round(self.length, 4)
        if self.loop:
            out["loop"] = True
        keys = []
        if len(self.keys) == 1:
            keys.append({"t": 0, "bones": bone_keys(self.keys[0][1], self.name)})
        else:
            end = self.keys[-1][0]
            n = max(1, int(math.ceil(end * self.fps)))
            times = [end * i / n for i in range(n + 1)]
            if self.loop:
                times = times[:-1]  # the loop joins the last key to the first
            first = [bone_keys(self.sample(t), "%s@%.2f" % (self.name, t)) for t in times]
            keep_rot = {short(b) for k in first for b, e in k.items() if "q" in e}
            keep_pos = {short(b) for k in first for b, e in k.items() if "pos" in e}
            for t, k in zip(times, first):
                if ({short(b) for b, e in k.items() if "q" in e} != keep_rot or
                        {short(b) for b, e in k.items() if "pos" in e} != keep_pos):
                    k = bone_keys(self.sample(t), "%s@%.2f" % (self.name, t), keep_rot, keep_pos)
                keys.append({"t": round(t, 4), "bones": k})
        out["keys"] = keys
        return out
