# The rider's poses as poses_ (see pose.py). Positions are in rest rig space:
# x right, y up, z forward, metres; the ground is y = 0 at rest.
from rmath import V, Q, X, euler, aa
import rig
from rig import REST
import pose as P


def merge(*poses_):
    out = {}
    for s in poses_:
        out.update(s)
    return out


def hand(side, pos, rot=(0, 0, 0), rel="chest"):
    return (rel, X(pos, euler(*rot) * REST["ORG-hand_" + side].r))


def foot(side, pos, rot=(0, 0, 0), rel="hips"):
    return (rel, X(pos, euler(*rot) * REST["ORG-foot_" + side].r))


def mx(v):
    return V(-v.x, v.y, v.z)


def mirror(pose_):
    """Left/right mirror of a pose_ (for poses that have a twin on the other side)."""
    out = {}
    for k, v in pose_.items():
        if k in P.EUL_KEYS:
            out[k] = (v[0], -v[1], -v[2])
        elif k in ("rigPos", "bikeOff", "hipsOff", "bikePivot"):
            out[k] = mx(v)
        elif k in ("whip", "steer"):
            out[k] = -v
        elif k == "crank":
            out[k] = v
        else:
            out[k] = v
    # swap the sided keys
    res = {}
    for k, v in out.items():
        if k.endswith("_L") or k.endswith("_R"):
            other = k[:-1] + ("R" if k.endswith("_L") else "L")
            if k.startswith("shoulder"):
                res[other] = v
            elif k.startswith(("elbowPole", "kneePole")):
                res[other] = mx(v)
            elif isinstance(v, tuple):
                kind, x = v
                sd = other[-1]
                base = REST[("ORG-hand_" if k.startswith("hand") else "ORG-foot_") + k[-1]].r
                delta = x.r * base.inv()
                dm = Q(delta.x, -delta.y, -delta.z, delta.w)
                nb = REST[("ORG-hand_" if k.startswith("hand") else "ORG-foot_") + sd].r
                res[other] = (kind, X(mx(x.p), dm * nb))
            else:
                res[other] = v
        else:
            res[k] = v
    return res


HEAD_BACK = {"head": (10, -85, -8), "neck": (0, -15, 0), "chest": (0, -8, 0)}

# ---- riding -----------------------------------------------------------------

STAND = {"hipsSpace": "rig"}
CROUCH = merge(STAND, {
    "hipsOff": V(0, -0.21, -0.07), "hipsRot": (12, 0, 0), "spine": (6, 0, 0), "chest": (4, 0, 0),
    "neck": (-14, 0, 0), "head": (-6, 0, 0),
})
FAKIE_STAND = merge(STAND, HEAD_BACK, {"hipsOff": V(0, 0, -0.02)})
FAKIE_CROUCH = merge(CROUCH, HEAD_BACK)

# Air: the bike tucked up under the rider, knees bent, arms relaxed.
FLY = merge(STAND, {
    "bikeOff": V(0, 0.1, 0.01), "bikeRot": (-4, 0, 0), "hipsOff": V(0, 0.0, -0.02), "hipsRot": (6, 0, 0),
    "spine": (2, 0, 0), "neck": (-8, 0, 0),
})
FLY_B = merge(FLY, {"bikeOff": V(0, 0.12, 0.0), "hipsOff": V(0, 0.02, -0.03), "spine": (4, 0, 0), "head": (-4, 0, 0)})

POP = merge(STAND, {  # the jump: legs and arms extended, front lifted
    "bikeOff": V(0, 0.02, 0), "bikeRot": (-14, 0, 0), "bikePivot": rig.REAR_AXLE,
    "hipsOff": V(0, 0.05, -0.06), "hipsRot": (-6, 0, 0), "spine": (-4, 0, 0), "neck": (-6, 0, 0),
})


def pedal_loop():
    keys = []
    n = 8
    for i in range(n + 1):
        a = 360.0 * i / n
        bob = 0.02 * abs(__import__("math").sin(__import__("math").radians(a)))
        sway = 4 * __import__("math").sin(__import__("math").radians(a))
        keys.append((0.8 * i / n, merge(STAND, {
            "crank": a, "hipsOff": V(0, -0.03 - bob, 0.02), "hipsRot": (6, 0, sway * 0.5),
            "spine": (4, 0, -sway * 0.5), "rigRot": (0, 0, sway * 0.6)})))
    return keys


# ---- manuals ----------------------------------------------------------------

REAR_CONTACT = V(0, 0, rig.REAR_AXLE.z)
FRONT_CONTACT = V(0, 0, rig.FRONT_AXLE.z)


def manual(angle, lean):
    """Wheelie on the back wheel: front up `angle` degrees, hips back by `lean`."""
    return merge(STAND, {
        "bikeRot": (-angle, 0, 0), "bikePivot": REAR_CONTACT,
        "hipsOff": V(0, -0.13 - 0.002 * angle, -0.2 - lean), "hipsRot": (-angle * 0.6, 0, 0),
        "spine": (-6, 0, 0), "chest": (-4, 0, 0), "neck": (10 + angle * 0.4, 0, 0), "head": (4, 0, 0),
        "elbowPole_L": V(-1, -0.2, -0.3), "elbowPole_R": V(1, -0.2, -0.3),
    })


def nose_manual(angle, lean):
    """On the front wheel: rear up `angle` degrees, weight over the bars."""
    return merge(STAND, {
        "bikeRot": (angle, 0, 0), "bikePivot": FRONT_CONTACT,
        "hipsOff": V(0, -0.05 + 0.004 * angle, 0.16 + lean), "hipsRot": (18 + angle * 0.3, 0, 0),
        "spine": (10, 0, 0), "chest": (6, 0, 0), "neck": (-26 - angle * 0.4, 0, 0), "head": (-10, 0, 0),
    })


# ---- grinds -----------------------------------------------------------------

GRIND_LIFT = 0.045  # pegs ride on top of the rail, not in it


def grind_base():
    return merge(CROUCH, {"rigPos": V(0, GRIND_LIFT, 0), "hipsOff": V(0, -0.16, -0.05)})


def lean(pose_, deg):
    """The whole rig leaned about the rail line (balance)."""
    s = dict(pose_)
    r = s.get("rigRot", (0, 0, 0))
    s["rigRot"] = (r[0], r[1], r[2] + deg)
    # lean about the rail contact, not the ground point
    p = s.get("rigPos", V())
    s["rigPos"] = p + V(-0.27 * __import__("math").sin(__import__("math").radians(deg)), 0, 0)
    s["hipsRot"] = tuple(a + b for a, b in zip(s.get("hipsRot", (0, 0, 0)), (0, 0, -deg * 0.8)))
    return s
