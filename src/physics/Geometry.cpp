/*
 * Polygon arithmetic built on one primitive, the cross product of two successive edges.
 * Decomposition turns the outline counter-clockwise, clips it into triangles, then joins triangles
 * across shared diagonals; during this a piece is a list of indices into one point array, so a
 * shared edge is recognised by equal indices rather than by comparing coordinates. The clipping
 * and merging steps rely on that positive winding and on a single tolerance computed once for the
 * outline. Splitting an already convex polygon needs none of this and simply fans out from its
 * first point.
 */
#include "physics/Geometry.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace phys {

namespace {

// Relative tolerance for turning tests, scaled by the polygon's size.
double turnTolerance(std::span<const Vec2> points) {
    // The extent is the largest absolute coordinate. A cross product grows with the square of
    // lengths, hence the squaring: coordinates up to 200 give 1e-12 * 40000 = 4e-8, while anything
    // within 1 gets the floor of 1e-12.
    double extent = 0;
    for (Vec2 p : points) extent = std::max({extent, std::abs(p.x), std::abs(p.y)});
    return 1e-12 * std::max(1.0, extent * extent);
}

// Positive for a left turn in the sense of signedArea: (0,0), (1,0), (1,1) gives cross((1,0),
// (0,1)) = 1. Zero means the three points are collinear or two neighbours coincide.
double turn(Vec2 a, Vec2 b, Vec2 c) {
    return cross(b - a, c - b);
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, double eps) {
    // Counter-clockwise triangle; points on an edge count as inside, so that an
    // ear touching another vertex is refused.
    return turn(a, b, p) >= -eps && turn(b, c, p) >= -eps && turn(c, a, p) >= -eps;
}

using Piece = std::vector<std::size_t>;
constexpr std::size_t noEdge = static_cast<std::size_t>(-1);

// Triangles of a counter-clockwise outline, as index triples.
std::vector<Piece> clipEars(const Polygon& pts, double eps) {
    // The ring holds the indices of the vertices not yet cut off. Each pass of the loop below
    // removes exactly one or throws, so it ends.
    std::vector<std::size_t> ring(pts.size());
    for (std::size_t i = 0; i < ring.size(); ++i) ring[i] = i;
    std::vector<Piece> triangles;
    while (ring.size() > 3) {
        bool clipped = false;
        for (std::size_t k = 0; k < ring.size() && !clipped; ++k) {
            const std::size_t ia = ring[(k + ring.size() - 1) % ring.size()];
            const std::size_t ib = ring[k];
            const std::size_t ic = ring[(k + 1) % ring.size()];
            if (turn(pts[ia], pts[ib], pts[ic]) <= eps) continue;  // reflex or flat
            bool empty = true;
            // Comparison is by index, so another vertex at the same place as a corner still counts
            // as inside and blocks this ear.
            for (std::size_t j : ring) {
                if (j == ia || j == ib || j == ic) continue;
                if (insideTriangle(pts[j], pts[ia], pts[ib], pts[ic], eps)) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            triangles.push_back({ia, ib, ic});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
            clipped = true;
        }
        if (clipped) continue;
        // No ear: drop a flat corner if there is one, otherwise the outline is not simple.
        bool dropped = false;
        // Removing a flat corner emits no triangle, since it spans no area, but it may let a
        // neighbouring corner become an ear on the next pass.
        for (std::size_t k = 0; k < ring.size() && !dropped; ++k) {
            const std::size_t ia = ring[(k + ring.size() - 1) % ring.size()];
            const std::size_t ic = ring[(k + 1) % ring.size()];
            if (std::abs(turn(pts[ia], pts[ring[k]], pts[ic])) <= eps) {
                ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
                dropped = true;
            }
        }
        if (!dropped)
            throw std::invalid_argument("convex decomposition: the outline is not a simple polygon");
    }
    // The last three vertices may be collinear; they then add no piece.
    if (turn(pts[ring[0]], pts[ring[1]], pts[ring[2]]) > eps)
        triangles.push_back({ring[0], ring[1], ring[2]});
    return triangles;
}

// Position of the directed edge a->b in a piece, or npos.
std::size_t findEdge(const Piece& p, std::size_t a, std::size_t b) {
    for (std::size_t i = 0; i < p.size(); ++i)
        if (p[i] == a && p[(i + 1) % p.size()] == b) return i;
    return noEdge;
}

// p holds a->b at position i, q holds b->a at position j; the union walks p from b
// round to a, then q from a round to just before b.
Piece merged(const Piece& p, std::size_t i, const Piece& q, std::size_t j) {
    // Example: p = {0,1,2} with 2->0 at i = 2 and q = {0,2,3} with 0->2 at j = 0 give 0,1,2 from p
    // and 3 from q. The shared vertices come from p alone, so the size is p + q - 2.
    Piece out;
    for (std::size_t k = 1; k <= p.size(); ++k) out.push_back(p[(i + k) % p.size()]);
    for (std::size_t k = 2; k < q.size(); ++k) out.push_back(q[(j + k) % q.size()]);
    return out;
}

bool convexPiece(const Polygon& pts, const Piece& piece, double eps) {
    for (std::size_t k = 0; k < piece.size(); ++k) {
        const Vec2 a = pts[piece[k]], b = pts[piece[(k + 1) % piece.size()]],
                   c = pts[piece[(k + 2) % piece.size()]];
        if (turn(a, b, c) < -eps) return false;
    }
    return true;
}

// Hertel-Mehlhorn: join pieces across shared diagonals while the result stays convex.
void mergePieces(const Polygon& pts, std::vector<Piece>& pieces, double eps) {
    // Every merge changes the indices and edges being walked, so the scan starts over after each
    // one. It ends because each merge leaves one piece fewer.
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t a = 0; a < pieces.size() && !changed; ++a) {
            for (std::size_t e = 0; e < pieces[a].size() && !changed; ++e) {
                const std::size_t u = pieces[a][e], v = pieces[a][(e + 1) % pieces[a].size()];
                for (std::size_t b = a + 1; b < pieces.size() && !changed; ++b) {
                    // Both pieces are counter-clockwise, so a shared diagonal runs the opposite
                    // way in the neighbour. Looking only at later pieces suffices, as the earlier
                    // ones have already tried this pair.
                    const std::size_t j = findEdge(pieces[b], v, u);
                    if (j == noEdge) continue;
                    Piece joined = merged(pieces[a], e, pieces[b], j);
                    if (!convexPiece(pts, joined, eps)) continue;
                    pieces[a] = std::move(joined);
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(b));
                    changed = true;
                }
            }
        }
    }
}

}  // namespace

double signedArea(std::span<const Vec2> points) {
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        twice += cross(points[i], points[(i + 1) % points.size()]);
    return twice / 2;
}

// Each fan triangle o, o+a, o+b has its centroid at o + (a+b)/3, weighted by its doubled area w;
// the 3 is divided out at the end. For (0,0), (3,0), (0,3): w = 9, sum = (27,27), result (1,1).
// Either winding works because the signs cancel. Zero area yields the first point, no points the
// origin.
Vec2 centroid(std::span<const Vec2> points) {
    // Measured from the first point to keep the sums small.
    const Vec2 o = points.empty() ? Vec2{} : points[0];
    double area2 = 0;
    Vec2 sum;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i] - o, b = points[i + 1] - o;
        const double w = cross(a, b);
        area2 += w;
        sum += w * (a + b);
    }
    if (area2 == 0) return o;
    return o + (1.0 / (3 * area2)) * sum;
}

bool isConvex(std::span<const Vec2> points) {
    const double eps = turnTolerance(points);
    int sign = 0;
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const double t = turn(points[i], points[(i + 1) % n], points[(i + 2) % n]);
        // Flat corners have no say, so the first real turn sets the sign. Fewer than three points
        // pass as convex.
        if (std::abs(t) <= eps) continue;
        const int s = t > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

bool contains(std::span<const Vec2> polygon, Vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Vec2 a = polygon[i], b = polygon[j];
        // The half-open height test counts a vertex shared by two edges once and skips horizontal
        // edges, so the division never meets b.y == a.y. The edge is crossed when it lies to the
        // +x side of p.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

std::vector<Polygon> convexDecompose(std::span<const Vec2> outline) {
    if (outline.size() < 3) throw std::invalid_argument("convex decomposition: fewer than 3 points");
    const double area = signedArea(outline);
    if (area == 0) throw std::invalid_argument("convex decomposition: the outline has no area");
    Polygon pts(outline.begin(), outline.end());
    // Ear clipping takes only positive turns for ears, so a negative winding is reversed first.
    if (area < 0) std::reverse(pts.begin(), pts.end());
    const double eps = turnTolerance(pts);

    std::vector<Piece> pieces = clipEars(pts, eps);
    mergePieces(pts, pieces, eps);

    std::vector<Polygon> out;
    out.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        Polygon poly;
        for (std::size_t i : piece) poly.push_back(pts[i]);
        out.push_back(std::move(poly));
    }
    return out;
}

std::vector<Polygon> splitConvex(std::span<const Vec2> points, std::size_t maxVertices) {
    // With 2 the end below would equal the start and the loop would never advance.
    if (maxVertices < 3) throw std::invalid_argument("splitConvex: a piece needs at least 3 points");
    if (points.size() <= maxVertices) return {Polygon(points.begin(), points.end())};
    std::vector<Polygon> out;
    for (std::size_t start = 1; start + 1 < points.size();) {
        // One place goes to point 0 and both ends are included, hence the -2. Ten points with a
        // limit of 8 give [0, 1..7] and [0, 7..9]; point 7 is repeated so that the pieces share
        // the diagonal 0-7.
        const std::size_t end = std::min(start + maxVertices - 2, points.size() - 1);
        Polygon piece{points[0]};
        piece.insert(piece.end(), points.begin() + static_cast<std::ptrdiff_t>(start),
                     points.begin() + static_cast<std::ptrdiff_t>(end) + 1);
        out.push_back(std::move(piece));
        start = end;
    }
    return out;
}

}  // namespace phys
