#pragma once
// Assembles one mesh of a ramp piece. Triangles are given with the side
// they must face and the builder picks the winding (clockwise seen from that
// side), so a generator states which way a face looks instead of getting
// vertex orders right by hand. Triangles of no area are dropped, which lets
// a grid collapse to a point (a corner with no bottom radius) without
// leaving slivers behind.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Mesh.h"

namespace parkline::rampkit {

// Planar texture mapping: uv = (dot(p - origin, u), dot(p - origin, v)) / kMetresPerRepeat.
struct UvFrame {
    pl::Vector3 origin;
    pl::Vector3 u;
    pl::Vector3 v;
    pl::Vector2 At(pl::Vector3 p) const;
};

// The usual mapping of a face looking along `normal`: u runs along the
// world's horizontal direction in the face, v down the face (rows of the
// texture from the top), or along z on faces that look up or down.
UvFrame UvFrameFor(pl::Vector3 normal);

class MeshBuilder {
public:
    MeshBuilder(std::string name, pl::Color color);

    void SetColor(pl::Color c) { m_color = c; }
    pl::Color color() const { return m_color; }
    uint32_t Vertex(pl::Vector3 p, pl::Vector3 normal, pl::Vector2 uv);
    // A triangle facing `outward`; dropped when it has no area.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, pl::Vector3 outward);
    // a, b, c, d in order round the quad (either direction).
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, pl::Vector3 outward);
    // A flat polygon (any simple outline, convex or not) with its own vertices.
    void Polygon(const std::vector<pl::Vector3>& outline, pl::Vector3 normal, const UvFrame& uv);
    void Polygon(const std::vector<pl::Vector3>& outline, pl::Vector3 normal) {
        Polygon(outline, normal, UvFrameFor(normal));
    }
    // A closed box along the given unit axes, each face flat.
    void Box(pl::Vector3 center, pl::Vector3 halfSize, pl::Vector3 ax = pl::Vector3::right(),
             pl::Vector3 ay = pl::Vector3::up(), pl::Vector3 az = pl::Vector3::forward());
    // A closed round tube along a path (smooth sides, flat end caps). The ring
    // at each path point is perpendicular to the path; `sides` >= 3.
    void Tube(const std::vector<pl::Vector3>& path, float radius, int sides);

    bool empty() const { return m_mesh->indices.empty(); }
    const pl::Mesh& mesh() const { return *m_mesh; }
    // The mesh built, or null when no triangle was added.
    pl::MeshPtr Finish();

private:
    pl::MeshPtr m_mesh;
    pl::Color m_color;
};

// Splits a simple polygon (given in 2D, either orientation) into triangles
// by ear clipping; returns index triples into `points`. Vertices on straight
// stretches are kept, so neighbouring faces that share them stay joined.
std::vector<uint32_t> TriangulatePolygon(const std::vector<pl::Vector2>& points);

}  // namespace parkline::rampkit
