# Maths in the engine's conventions (left-handed, y up, z forward, degrees,
# Euler applied z, then x, then y; a*b applies b first). The formulas are the
# plain Hamilton ones, exactly as src/platform/Math.cpp has them.
import math


class V:
    __slots__ = ("x", "y", "z")

    def __init__(self, x=0.0, y=0.0, z=0.0):
        self.x, self.y, self.z = float(x), float(y), float(z)

    def __add__(s, o): return V(s.x + o.x, s.y + o.y, s.z + o.z)
    def __sub__(s, o): return V(s.x - o.x, s.y - o.y, s.z - o.z)
    def __mul__(s, k): return V(s.x * k, s.y * k, s.z * k)
    __rmul__ = __mul__
    def __truediv__(s, k): return V(s.x / k, s.y / k, s.z / k)
    def __neg__(s): return V(-s.x, -s.y, -s.z)
    def dot(s, o): return s.x * o.x + s.y * o.y + s.z * o.z
    def cross(a, b): return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x)
    def mag(s): return math.sqrt(s.dot(s))

    def norm(s):
        m = s.mag()
        return V(0, 0, 0) if m < 1e-9 else s / m

    def mirror(s): return V(-s.x, s.y, s.z)
    def lerp(a, b, t): return a + (b - a) * t
    def tup(s): return (s.x, s.y, s.z)
    def __repr__(s): return "V(%.3f, %.3f, %.3f)" % (s.x, s.y, s.z)


RIGHT, UP, FWD = V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)


class Q:
    __slots__ = ("x", "y", "z", "w")

    def __init__(self, x=0.0, y=0.0, z=0.0, w=1.0):
        self.x, self.y, self.z, self.w = float(x), float(y), float(z), float(w)

    def __mul__(a, o):
        if isinstance(o, V):
            q = V(a.x, a.y, a.z)
            t = q.cross(o) * 2.0
            return o + t * a.w + q.cross(t)
        return Q(a.w * o.x + a.x * o.w + a.y * o.z - a.z * o.y,
                 a.w * o.y + a.y * o.w + a.z * o.x - a.x * o.z,
                 a.w * o.z + a.z * o.w + a.x * o.y - a.y * o.x,
                 a.w * o.w - a.x * o.x - a.y * o.y - a.z * o.z)

    def inv(s): return Q(-s.x, -s.y, -s.z, s.w)
    def dot(a, b): return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w

    def norm(s):
        n = math.sqrt(s.dot(s))
        return Q(s.x / n, s.y / n, s.z / n, s.w / n)

    def tup(s): return (s.x, s.y, s.z, s.w)

    def canon(s):  # w >= 0, for stable output
        return s if s.w >= 0 else Q(-s.x, -s.y, -s.z, -s.w)

    def angle_to(a, b):
        d = min(1.0, abs(a.dot(b)))
        return math.degrees(2 * math.acos(d))


def aa(deg, axis):
    n = axis.norm()
    h = math.radians(deg) * 0.5
    s = math.sin(h)
    return Q(n.x * s, n.y * s, n.z * s, math.cos(h))


def euler(x, y=0.0, z=0.0):
    return aa(y, UP) * aa(x, RIGHT) * aa(z, FWD)


def from_to(a, b):
    a, b = a.norm(), b.norm()
    d = a.dot(b)
    if d < -0.999999:
        ax = RIGHT.cross(a)
        if ax.mag() < 1e-6:
            ax = UP.cross(a)
        return aa(180, ax)
    c = a.cross(b)
    return Q(c.x, c.y, c.z, 1 + d).norm()


def from_basis(X, Y, Z):
    # Rotation taking the unit axes onto X, Y, Z (columns of the matrix).
    m00, m01, m02 = X.x, Y.x, Z.x
    m10, m11, m12 = X.y, Y.y, Z.y
    m20, m21, m22 = X.z, Y.z, Z.z
    tr = m00 + m11 + m22
    if tr > 0:
        s = math.sqrt(tr + 1.0) * 2
        q = Q((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s)
    elif m00 > m11 and m00 > m22:
        s = math.sqrt(1.0 + m00 - m11 - m22) * 2
        q = Q(0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s)
    elif m11 > m22:
        s = math.sqrt(1.0 + m11 - m00 - m22) * 2
        q = Q((m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s)
    else:
        s = math.sqrt(1.0 + m22 - m00 - m11) * 2
        q = Q((m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s)
    return q.norm()


def frame(Y, xref):
    # Orthonormal frame with Y along `Y` and X as close to `xref` as it can be.
    Y = Y.norm()
    X = (xref - Y * xref.dot(Y)).norm()
    Z = X.cross(Y)
    return from_basis(X, Y, Z)


def slerp(a, b, t):
    d = a.dot(b)
    if d < 0:
        b = Q(-b.x, -b.y, -b.z, -b.w)
        d = -d
    if d > 0.9995:
        return Q(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                 a.w + (b.w - a.w) * t).norm()
    th = math.acos(d)
    s = math.sin(th)
    wa, wb = math.sin((1 - t) * th) / s, math.sin(t * th) / s
    return Q(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)


class X:
    """A rigid transform: p + r * v."""
    __slots__ = ("p", "r")

    def __init__(self, p=None, r=None):
        self.p = p if p is not None else V()
        self.r = r if r is not None else Q()

    def __mul__(a, b):
        if isinstance(b, V):
            return a.p + a.r * b
        return X(a.p + a.r * b.p, a.r * b.r)

    def inv(s):
        ri = s.r.inv()
        return X(ri * (-s.p), ri)


def about(pivot, rot):
    """Rotation `rot` about the point `pivot`."""
    return X(pivot - rot * pivot, rot)


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)
