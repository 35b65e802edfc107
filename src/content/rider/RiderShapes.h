#pragma once
// Low-poly shapes for the rider and the bike, gathered into one mesh: boxes,
// ellipsoids, tapered tubes with round or flat ends, bent tubes along a path,
// tori and extruded outlines. Round shapes are smooth shaded, boxes and
// extrusions flat. Every triangle is wound clockwise as seen from outside,
// which is the front the renderer draws.
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace parkline {

class ShapeBuilder {
public:
    explicit ShapeBuilder(std::string name);

    // A box with flat faces, its axes turned by `rotation`.
    void Box(pl::Vector3 center, pl::Vector3 halfSize, pl::Quaternion rotation = pl::Quaternion::identity());
    // A box whose end at -y is `bottomHalf` and end at +y is `topHalf` (x, z
    // half sizes), `height` tall, centred on `center`: shoe uppers, torsos.
    void TaperedBox(pl::Vector3 center, pl::Vector2 bottomHalf, pl::Vector2 topHalf, float height,
                    pl::Quaternion rotation = pl::Quaternion::identity(), pl::Vector3 topShift = {});
    void Ellipsoid(pl::Vector3 center, pl::Vector3 radii,
                   pl::Quaternion rotation = pl::Quaternion::identity(), int slices = 12, int stacks = 8);
    // Part of an ellipsoid: the latitudes from `fromLat` to `toLat` degrees
    // (-90 the -y pole, 90 the +y pole), open at a cut end (helmets, caps, hair).
    void EllipsoidBand(pl::Vector3 center, pl::Vector3 radii, float fromLat, float toLat,
                       pl::Quaternion rotation = pl::Quaternion::identity(), int slices = 14, int stacks = 6,
                       bool closeCut = true);
    // A tube from a to b whose radius goes from ra to rb; round ends are
    // half spheres (limbs, capsules), flat ends are discs.
    void Tube(pl::Vector3 a, pl::Vector3 b, float ra, float rb, int sides, bool roundA, bool roundB);
    void Capsule(pl::Vector3 a, pl::Vector3 b, float ra, float rb, int sides = 10) {
        Tube(a, b, ra, rb, sides, true, true);
    }
    void Cylinder(pl::Vector3 a, pl::Vector3 b, float r, int sides = 10) {
        Tube(a, b, r, r, sides, false, false);
    }
    // A round tube through the points (bars, frame tubes), flat ends.
    void Path(const std::vector<pl::Vector3>& points, float radius, int sides = 8);
    // A ring around `axis`: major radius R, tube radius r.
    void Torus(pl::Vector3 center, pl::Vector3 axis, float R, float r, int segments = 24, int sides = 8);
    // A flat outline (convex or star-shaped around its first point) in the
    // plane spanned by u and v at `origin`, extruded `depth` along u x v.
    void Prism(const std::vector<pl::Vector2>& outline, pl::Vector3 origin, pl::Vector3 u, pl::Vector3 v,
               float depth);

    // A smooth body through elliptical rings stacked along its own y axis
    // (torsos, pelvis): each ring at height y has half widths rx (along x)
    // and rz (along z) and is shifted dz along z. The ends close to a point
    // on the axis. `rotation` and `origin` place it.
    struct Ring {
        float y, rx, rz, dz;
    };
    void Loft(const std::vector<Ring>& rings, pl::Vector3 origin = {},
              pl::Quaternion rotation = pl::Quaternion::identity(), int sides = 14);

    // A flat rectangle facing `normal`, `right` and `up` its half extents,
    // with texture coordinates running 0..1 from its top-left corner (prints).
    void TexturedQuad(pl::Vector3 center, pl::Vector3 right, pl::Vector3 up, pl::Vector3 normal);

    bool empty() const;
    // The mesh, or null when nothing was added.
    pl::MeshPtr Finish();

private:
    uint32_t Vertex(pl::Vector3 p, pl::Vector3 n);
    void Triangle(uint32_t a, uint32_t b, uint32_t c, pl::Vector3 outward);
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, pl::Vector3 outward);
    void FlatPolygon(const std::vector<pl::Vector3>& pts, pl::Vector3 normal);

    pl::MeshPtr m_mesh;
};

// While one is alive, every ShapeBuilder makes round shapes with `fraction`
// of the segments they ask for (never fewer than keeps them round) and
// leaves out tubes, rings, ellipsoids and boxes thinner than `thinnest` (a
// radius, or a box's largest half size): the same
// rider, coarse enough for a far or see-through copy (the best-run ghost).
// Scopes nest; the rider's own meshes are made outside any.
class ShapeDetail {
public:
    ShapeDetail(float fraction, float thinnest);
    ~ShapeDetail();
    ShapeDetail(const ShapeDetail&) = delete;
    ShapeDetail& operator=(const ShapeDetail&) = delete;

private:
    float m_fraction, m_thinnest;
};

// Two unit vectors at right angles to `axis` (and to each other).
void PerpendicularAxes(pl::Vector3 axis, pl::Vector3& u, pl::Vector3& v);

}  // namespace parkline
