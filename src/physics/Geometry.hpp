#pragma once
// Polygon helpers: area, centroid, convexity, convex decomposition and the split
// of large convex polygons into pieces the engine accepts.

#include <cstddef>
#include <span>
#include <vector>

#include "physics/Vec2.hpp"

namespace phys {

using Polygon = std::vector<Vec2>;

/// Shoelace area: positive for one winding, negative for the other.
double signedArea(std::span<const Vec2> points);

/// Area centroid of a simple polygon of non-zero area.
Vec2 centroid(std::span<const Vec2> points);

/// True when every corner turns the same way (collinear corners allowed).
bool isConvex(std::span<const Vec2> points);

/// Even-odd point-in-polygon test; points on the boundary may go either way.
bool contains(std::span<const Vec2> polygon, Vec2 p);

/// Cuts a simple polygon (either winding) into convex pieces that cover it exactly,
/// using only its own vertices: ear clipping, then merging neighbours across each
/// diagonal while the union stays convex. Pieces come out with positive area.
/// Throws std::invalid_argument for fewer than 3 points, zero area or a polygon
/// that cannot be clipped (self-intersecting).
std::vector<Polygon> convexDecompose(std::span<const Vec2> outline);

/// Splits a convex polygon into a fan of pieces of at most `maxVertices` points that
/// share its first vertex: [0..7], [0, 7..13], [0, 13..] for the engine's limit of 8.
/// A polygon within the limit comes back whole.
std::vector<Polygon> splitConvex(std::span<const Vec2> points, std::size_t maxVertices);

}  // namespace phys
