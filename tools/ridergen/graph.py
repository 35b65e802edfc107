# Builds data/rider/graph.json: parameters, drivers, clips and states.
import json
import math
import sys

from rmath import V
import rig
import pose as P
from poses import (STAND, CROUCH, FAKIE_STAND, FAKIE_CROUCH, FLY, FLY_B, POP, HEAD_BACK, merge, mirror,
                   pedal_loop, manual, nose_manual, grind_base, lean, GRIND_LIFT, REAR_CONTACT, hand)
from tricks import TRICKS

_HERE = __import__("os").path.dirname(__import__("os").path.abspath(__file__))
_DEFAULT_TABLE = __import__("os").path.join(_HERE, "..", "..", "data", "rider", "tricks.json")
TABLE = json.load(open(sys.argv[2] if len(sys.argv) > 2 else _DEFAULT_TABLE))["tricks"]

CLIPS = {}
STATES = []
ANY = []


def clip(name, keys, length=None, loop=False, ease=True):
    CLIPS[name] = P.Clip(name, keys, length=length, loop=loop, ease=ease)
    return name


def held(name, pose_):
    return clip(name, [(0, pose_)])


def tr(to, conds=(), exit=None, dur=0.1):
    t = {"to": to}
    if conds:
        t["conditions"] = list(conds)
    if exit is not None:
        t["exitTime"] = exit
    t["duration"] = dur
    return t


# Poses between two blend motions: the game mixes neighbouring motions bone
# by bone, which lets a hand or foot drift off the bike when the two are far
# apart; solved poses every quarter of the way keep the mix close to one.
BLEND_STEPS = 4


def blend_motions(name, motions):
    """[(tag, pose, threshold)] -> [(clip, threshold)] with solved poses in between."""
    out = []
    for i, (tag, pose, th) in enumerate(motions):
        out.append((held(name + tag, pose), th))
        if i + 1 < len(motions):
            _, next_pose, nth = motions[i + 1]
            for j in range(1, BLEND_STEPS):
                u = j / BLEND_STEPS
                out.append((held("%s%sTo%s%d" % (name, tag, motions[i + 1][0], j), P.lerp_spec(pose, next_pose, u)),
                            round(th + (nth - th) * u, 4)))
    return out


def state(name, clip=None, blend=None, tag=None, trans=(), loop=None, playBlend=None):
    s = {"name": name}
    if tag:
        s["tag"] = tag
    if clip:
        s["clip"] = clip
    if blend:
        s["blend"] = {"parameter": blend[0], "motions": [{"clip": c, "threshold": t} for c, t in blend[1]]}
    if loop is not None:
        s["loop"] = loop
    if playBlend is not None:
        s["playBlend"] = playBlend
    s["transitions"] = list(trans)
    STATES.append(s)
    return s


def to_ground(dur=0.15):
    return [tr("SitIdle", ["!Fly", "!Switch"], dur=dur), tr("FakieIdle", ["!Fly", "Switch"], dur=dur)]


def manual_starts():
    out = []
    for k, fw, fk in ((1, "Manual", "FakieManual"), (2, "NoseManual", "FakieNoseManual")):
        out.append(tr(fw, ["Manual == %d" % k, "!Switch"], dur=0.2))
        out.append(tr(fk, ["Manual == %d" % k, "Switch"], dur=0.2))
    return out


# ---- ground ------------------------------------------------------------------

SIT_BLEND = ("Crouch", blend_motions("Sit", [("Crouched", CROUCH, 0.45), ("Standing", STAND, 1.0)]))
FAKIE_BLEND = ("Crouch", blend_motions("Fakie", [("Crouched", FAKIE_CROUCH, 0.45), ("Standing", FAKIE_STAND, 1.0)]))
clip("Pedalling", pedal_loop(), length=0.8, loop=True, ease=False)

state("SitIdle", blend=SIT_BLEND,
      trans=[tr("Fly", ["Fly"], dur=0.15)] + manual_starts() +
            [tr("FakieIdle", ["Switch"], dur=0.25), tr("BikeIdle", ["Speed > 0.1", "Crouch > 0.95"], dur=0.3)])
state("BikeIdle", clip="Pedalling",
      trans=[tr("Fly", ["Fly"], dur=0.15)] + manual_starts() +
            [tr("FakieIdle", ["Switch"], dur=0.25), tr("SitIdle", ["Crouch < 0.95"], dur=0.12),
             tr("SitIdle", ["Speed < 0.1"], dur=0.3)])
state("FakieIdle", blend=FAKIE_BLEND,
      trans=[tr("Fly", ["Fly"], dur=0.15)] + manual_starts() + [tr("SitIdle", ["!Switch"], dur=0.25)])

clip("JumpPop", [(0, CROUCH), (0.11, POP), (0.3, FLY)], length=0.3)
state("Jump", clip="JumpPop", playBlend=0.05,
      trans=[tr("Fly", ["Fly"], exit=0.75, dur=0.12), tr("SitIdle", ["!Fly"], exit=1.0, dur=0.2)])

clip("Flying", [(0, FLY), (0.8, FLY_B), (1.6, FLY)], length=1.6, loop=True)

# ---- air tricks ----------------------------------------------------------------

by_state = {e["state"]: e for e in TABLE}
input_of = {e["state"]: e["input"] for e in TABLE if "input" in e}
# Repeats: the state each one leads to when the input is pressed (again) in the same air.
REPEAT_NEXT = {"Tailwhip": "TailwhipAgain", "TailwhipAgain": "Tailwhip",
               "Barspin": "BarspinAgain", "BarspinAgain": "Barspin",
               "CanCan": "CanCanAgain", "CanCanAgain": "CanCanThird", "CanCanThird": "CanCanAgain",
               "TuckNoHander": "TuckNoHanderAgain", "TuckNoHanderAgain": "TuckNoHander",
               "HeelClicker": "HeelClickerAgain", "HeelClickerAgain": "HeelClicker",
               "DownsideWhip": "DownsideWhipAgain", "DownsideWhipAgain": "DownsideWhip",
               "Decade": "DecadeAgain", "DecadeAgain": "Decade",
               "BikeFlip": "BikeFlipAgain", "BikeFlipAgain": "BikeFlip"}
FAMILY = {}
for base, nxt in REPEAT_NEXT.items():
    FAMILY.setdefault(base, base)
for s in list(REPEAT_NEXT):
    root = s
    while root not in input_of:
        root = [k for k, v in REPEAT_NEXT.items() if v == root and k in input_of][0] if any(
            v == root and k in input_of for k, v in REPEAT_NEXT.items()) else REPEAT_NEXT[root]
    FAMILY[s] = root

fly_trans = to_ground(0.12)
for name, t in sorted(input_of.items(), key=lambda kv: kv[1]):
    fly_trans.append(tr(name, ["Trick == %d" % t], dur=0.06))
fly_trans += [tr("Manual", ["Manual == 1"], dur=0.2), tr("NoseManual", ["Manual == 2"], dur=0.2)]
state("Fly", clip="Flying", trans=fly_trans)

for name, (kind, length, body) in TRICKS.items():
    family = FAMILY.get(name, name)
    t = input_of[family]
    nxt = REPEAT_NEXT.get(name)
    if kind == "flick":
        clip(name + "Clip", [(0, FLY)] + [(f * length, s) for f, s in body], length=length, ease=False)
        trans = [tr("SitIdle", ["!Fly"], dur=0.12)]
        if nxt:
            trans.append(tr(nxt, ["Trick == %d" % t], exit=1.0, dur=0.04))
        trans.append(tr("Fly", [], exit=1.0, dur=0.1))
        state(name, clip=name + "Clip", tag="Trick", trans=trans)
    else:
        keys = [(0, FLY)] + ([(length, body)] if kind == "grab" else [(f * length, s) for f, s in body])
        clip(name + "Clip", keys, length=length)
        peak = body if kind == "grab" else body[-1][1]
        trans = [tr("SitIdle", ["!Fly"], dur=0.12)]
        if nxt:
            # Let go, and pressing the same input again while the pose comes
            # back repeats the trick (the label counts up); otherwise back to Fly.
            out = name + "Out"
            clip(out + "Clip", [(0, peak), (0.22, FLY)], length=0.22)
            trans.append(tr(out, ["Trick != %d" % t], dur=0.06))
            state(out, clip=out + "Clip", tag="Trick",
                  trans=[tr("SitIdle", ["!Fly"], dur=0.12), tr(nxt, ["Trick == %d" % t], dur=0.08),
                         tr("Fly", [], exit=1.0, dur=0.05)])
        else:
            trans.append(tr("Fly", ["Trick != %d" % t], dur=0.12))
        st = state(name, clip=name + "Clip", tag="Trick", trans=trans)
        # Keep the grab's own state after its repeat-out state in the file.
        if nxt:
            STATES.remove(st)
            STATES.insert(len(STATES) - 1, st)

# ---- manuals -----------------------------------------------------------------

for name, fn, vals, fakie in (("Manual", manual, ((10, 0.0), (22, 0.05), (36, 0.1)), False),
                             ("NoseManual", nose_manual, ((30, 0.06), (20, 0.03), (9, 0.0)), False),
                             ("FakieManual", manual, ((10, 0.0), (22, 0.05), (36, 0.1)), True),
                             ("FakieNoseManual", nose_manual, ((30, 0.06), (20, 0.03), (9, 0.0)), True)):
    poses_ = [fn(a, l) for a, l in vals]
    if fakie:
        poses_ = [merge(s, HEAD_BACK) for s in poses_]
    motions = blend_motions(name, [(tag, s, th) for tag, s, th in zip(("Low", "Mid", "High"), poses_, (-1.0, 0.0, 1.0))])
    ground = "FakieIdle" if fakie else "SitIdle"
    clean = poses_[0] if fn is manual else poses_[2]
    end = name + "End"
    clip(end + "Clip", [(0, clean), (0.3, FAKIE_STAND if fakie else STAND)], length=0.3)
    state(name, blend=("Balance", motions),
          trans=[tr("Fly", ["Manual == 0", "Fly"], dur=0.15), tr(end, ["Manual == 0", "StopManual"], dur=0.08),
                 tr(ground, ["Manual == 0"], dur=0.2)])
    state(end, clip=end + "Clip", trans=[tr("Fly", ["Fly"], dur=0.12), tr(ground, [], exit=1.0, dur=0.1)])

# ---- grinds ------------------------------------------------------------------

def grind_spec(pose):
    b = grind_base()
    if pose in (3, 4):
        lift = 0.08 if pose == 3 else 0.171
        x = 0.0 if pose == 3 else -rig.PEDAL_X
        b = merge(b, {"rigPos": V(x, lift, -rig.BB.z), "crank": 0 if pose == 3 else 90,
                      "hipsOff": V(0, -0.12, -0.03), "spine": (2, 0, 0)})
    elif pose in (5, 11):
        b = merge(manual(30, 0.06), {"rigPos": V(0, GRIND_LIFT, 0), "bikePivot": rig.REAR_AXLE})
    elif pose in (6, 12):
        b = merge(nose_manual(24, 0.02), {"rigPos": V(0, GRIND_LIFT, 0), "bikePivot": rig.FRONT_AXLE})
    elif pose in (7, 13):
        b = merge(nose_manual(18, 0.02), {"rigPos": V(0, GRIND_LIFT, 0), "bikePivot": rig.FRONT_AXLE,
                                          "bikeRot": (18, 22, -14), "chest": (6, -10, 0)})
    elif pose in (8, 14):
        b = merge(b, {"bikeRot": (12, -22, 12), "bikePivot": rig.REAR_AXLE, "hipsOff": V(0.04, -0.2, 0.02),
                      "steer": -14, "chest": (6, 8, 0)})
    elif pose in (9, 15):
        b = merge(b, {"bikeRot": (-16, 28, -6), "bikePivot": rig.REAR_AXLE, "hipsOff": V(-0.03, -0.12, -0.12),
                      "steer": 20, "chest": (-4, -10, 0)})
    elif pose in (10, 16):
        b = merge(b, {"bikeRot": (-7, 18, 10), "bikePivot": rig.REAR_AXLE, "hipsOff": V(-0.02, -0.16, -0.06),
                      "steer": 12})
    if pose in (2, 11, 12, 13, 14, 15, 16):
        b = merge(b, HEAD_BACK)
    return b


grind_of = {e["pose"]: e["state"] for e in TABLE if "pose" in e}
for p in range(1, 17):
    name = grind_of[p]
    base = grind_spec(p)
    motions = blend_motions(name, [("LeanL", lean(base, 12), -1.0), ("Mid", base, 0.0), ("LeanR", lean(base, -12), 1.0)])
    state(name, tag="Slide", blend=("Balance", motions),
          trans=[tr("Fly", ["Slide == 0", "Fly"], dur=0.12)] +
                [tr("SitIdle", ["Slide == 0", "!Switch"], dur=0.15), tr("FakieIdle", ["Slide == 0", "Switch"], dur=0.15)])
    ANY.append(tr(name, ["Slide == %d" % p], dur=0.12))

# ---- wall rides ---------------------------------------------------------------

def wall(side, fakie):
    """side -1: wall on the model's left. Wheels on the wall, rider leaning off it."""
    k = side
    s = merge(CROUCH, {"rigPos": V(k * 0.62, rig.WHEEL_R + 0.42, 0), "rigRot": (0, 0, k * 68),
                       "hipsRot": (10, 0, -k * 30), "spine": (0, 0, -k * 10), "neck": (-10, 0, -k * 16),
                       "head": (-4, 0, -k * 8)})
    return merge(s, HEAD_BACK) if fakie else s


wall_of = {e["wallRide"]: e["state"] for e in TABLE if "wallRide" in e}
for w, name in sorted(wall_of.items()):
    # Riding fakie the model faces backwards, so the wall is on its other side.
    side = (-1 if w < 0 else 1) * (-1 if abs(w) == 2 else 1)
    c = held(name + "Pose", wall(side, abs(w) == 2))
    state(name, clip=c, trans=[tr("Fly", ["WallRide == 0", "Fly"], dur=0.15), tr("SitIdle", ["WallRide == 0"], dur=0.15)])
    ANY.append(tr(name, ["WallRide == %d" % w], dur=0.15))

# ---- landings and drop-ins ------------------------------------------------------

def sketchy(side, fakie):
    k = side  # +1 wobbles to the right
    base = FAKIE_CROUCH if fakie else CROUCH
    out = {"hand_L": hand("L", V(-0.55, 1.35, 0.1), (0, 0, -60))} if k > 0 else {
        "hand_R": hand("R", V(0.55, 1.35, 0.1), (0, 0, 60))}
    a = merge(base, {"rigRot": (0, k * 8, -k * 16), "hipsRot": (12, 0, k * 18), "chest": (4, 0, k * 10)}, out)
    b = merge(base, {"rigRot": (0, -k * 3, k * 7), "hipsRot": (12, 0, -k * 6)})
    end = FAKIE_STAND if fakie else STAND
    return [(0, base), (0.2, a), (0.42, b), (0.7, end)]


for name, side, fakie in (("SketchyLeft", -1, False), ("SketchyRight", 1, False),
                          ("SketchyFakieLeft", -1, True), ("SketchyFakieRight", 1, True)):
    c = clip(name + "Clip", sketchy(side, fakie), length=0.7)
    state(name, clip=c, trans=[tr("Fly", ["Fly"], dur=0.12), tr("FakieIdle" if fakie else "SitIdle", [], exit=1.0, dur=0.15)])


def dropdown(turn):
    back = merge(CROUCH, {"hipsOff": V(0, -0.16, -0.2), "hipsRot": (-6, 0, 0), "neck": (4, 0, 0)})
    return [(0, merge(back, {"rigRot": (0, turn, 0)})), (0.32, merge(back, {"rigRot": (0, turn * 0.1, 0)})),
            (0.5, CROUCH)]


for name, turn in (("DropDownLeft", 90), ("DropDownRight", -90)):
    c = clip(name + "Clip", dropdown(turn), length=0.5)
    state(name, clip=c, playBlend=0.0,
          trans=[tr("Fly", ["Fly"], exit=1.0, dur=0.12), tr("SitIdle", ["!Fly"], exit=1.0, dur=0.12)])

# ---- the document ------------------------------------------------------------

PARAMS = [("Turn", "float", 0), ("Speed", "float", 0), ("Crouch", "float", 1), ("WheelSpeed", "float", 0),
          ("Balance", "float", 0), ("Fly", "bool", False), ("Switch", "bool", False), ("StopManual", "bool", False),
          ("Trick", "int", 0), ("Slide", "int", 0), ("Manual", "int", 0), ("WallRide", "int", 0)]
WHEEL_SCALE = round(180.0 / math.pi / rig.WHEEL_R, 2)
DRIVERS = [
    {"bone": "rig", "parameter": "Turn", "axis": [0, 0, 1], "mode": "angle", "scale": -7},
    {"bone": "rig/Bike/WheelRear", "parameter": "WheelSpeed", "axis": [1, 0, 0], "mode": "spin", "scale": WHEEL_SCALE},
    {"bone": "rig/Steer/WheelFront", "parameter": "WheelSpeed", "axis": [1, 0, 0], "mode": "spin", "scale": WHEEL_SCALE},
]

# Every state named in the trick table must exist.
names = {s["name"] for s in STATES}
missing = [e["state"] for e in TABLE if e["state"] not in names]
assert not missing, missing


# Bone paths in the file are written below the model's "rig" ("" is the rig
# itself), so the whole body reads "root/ORG-hips/..." and the file says so once.
BONE_ROOT = "rig"


def below_root(path):
    if path == BONE_ROOT:
        return ""
    assert path.startswith(BONE_ROOT + "/"), path
    return path[len(BONE_ROOT) + 1:]


def dump(out):
    w = []
    w.append("{")
    w.append('  "_about": [')
    about = [
        "The rider's animation graph, posed against the rest pose of data/rider/skeleton.json.",
        "Parameters and states are the ones the rider drives and tests; data/tricks.md tells",
        "what each trick input, grind pose and manual does. Air tricks carry the tag Trick,",
        "grinds the tag Slide. A flick played to its end goes on to its repeat state while its",
        "input is still held; a grab that has a repeat passes through its ...Out state when",
        "let go, and pressing the input again there repeats it. Clips key local bone",
        "rotations (q: x, y, z, w) and, for rig, hips, bike and bars, positions.",
    ]
    w.append(",\n".join('    %s' % json.dumps(a) for a in about))
    w.append("  ],")
    w.append('  "parameters": [')
    w.append(",\n".join('    { "name": %s, "type": "%s", "default": %s }' % (json.dumps(n), t, json.dumps(d))
                        for n, t, d in PARAMS))
    w.append("  ],")
    w.append('  "defaultState": "SitIdle",')
    w.append('  "playBlend": 0.1,')
    w.append('  "boneRoot": %s,' % json.dumps(BONE_ROOT))
    w.append('  "drivers": [')
    w.append(",\n".join("    " + json.dumps(dict(d, bone=below_root(d["bone"]))) for d in DRIVERS))
    w.append("  ],")
    w.append('  "anyState": [')
    w.append(",\n".join("    " + json.dumps(t) for t in ANY))
    w.append("  ],")
    w.append('  "states": [')
    st = []
    for s in STATES:
        head = {k: v for k, v in s.items() if k != "transitions"}
        lines = ["    { " + json.dumps(head)[1:-1] + ', "transitions": [']
        lines.append(",\n".join("        " + json.dumps(t) for t in s["transitions"]))
        lines.append("      ] }")
        st.append("\n".join(lines))
    w.append(",\n".join(st))
    w.append("  ],")
    w.append('  "clips": {')
    cl = []
    for name, c in CLIPS.items():
        j = c.to_json()
        lines = ['    %s: { %s"keys": [' % (json.dumps(name), "".join(
            '"%s": %s, ' % (k, json.dumps(j[k])) for k in ("length", "loop") if k in j))]
        keys = []
        for k in j["keys"]:
            bl = ['      { "t": %s, "bones": {' % json.dumps(k["t"])]
            bl.append(",\n".join('          %s: %s' % (json.dumps(below_root(b)), json.dumps(v))
                                  for b, v in k["bones"].items()))
            bl.append("      } }")
            keys.append("\n".join(bl))
        lines.append(",\n".join(keys))
        lines.append("    ] }")
        cl.append("\n".join(lines))
    w.append(",\n".join(cl))
    w.append("  }")
    w.append("}")
    with open(out, "w") as f:
        f.write("\n".join(w) + "\n")


def key_times(c):
    """The times to_json keys a clip at."""
    if len(c.keys) == 1:
        return [0.0]
    end = c.keys[-1][0]
    n = max(1, int(math.ceil(end * c.fps)))
    times = [end * i / n for i in range(n + 1)]
    return times[:-1] if c.loop else times


def dump_holds(out):
    """holds.json: for every clip and key time, the hands on the grips and the
    feet on the pedals, so a test can hold the game's poses to them."""
    clips = {}
    for name, c in CLIPS.items():
        keys = []
        for t in key_times(c):
            s = P.full(c.sample(t))
            holds = [k for k in P.TGT_KEYS if s[k] in ("grip", "pedal")]
            keys.append({"t": round(t, 4), "holds": holds})
        clips[name] = keys
    doc = {"_about": ["Written by tools/ridergen/graph.py beside graph.json: for every clip and key time,",
                      "the hands that hold the grips and the feet that stand on the pedals in that pose."],
           "clips": clips}
    with open(out, "w") as f:
        f.write("{\n")
        f.write('  "_about": %s,\n' % json.dumps(doc["_about"]))
        f.write('  "clips": {\n')
        f.write(",\n".join("    %s: %s" % (json.dumps(n), json.dumps(k)) for n, k in clips.items()))
        f.write("\n  }\n}\n")


dump(sys.argv[1])
dump_holds(__import__("os").path.join(__import__("os").path.dirname(__import__("os").path.abspath(sys.argv[1])),
                                      "holds.json"))
for line in P.WARN:
    print("warning:", line)
print("states", len(STATES), "clips", len(CLIPS))
