// Plane geometry on 32-bit floats: points, rectangles, circles and triangles.
//
// The tests answer for closed shapes (edges count as inside) except where a
// routine says otherwise. Rectangles are given by two corners; a routine
// states whether it reorders them. The three-way results are
// GEOMETRY_OUTSIDE (no common point), GEOMETRY_INSIDE (the whole source
// shape lies within) and GEOMETRY_OVERLAP (some, not all).
#pragma once

enum GeometryOverlap { GEOMETRY_OUTSIDE = 0, GEOMETRY_INSIDE = 1, GEOMETRY_OVERLAP = 2 };

// x1 <= px <= x2 and y1 <= py <= y2: the corners are not reordered.
bool Geometry_PointInRectangle(float px, float py, float x1, float y1, float x2, float y2);
// Barycentric test: the edges from the first vertex are inside, the edge from
// the second to the third is outside; a degenerate triangle holds no point.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
// The distance to the centre is at most the radius.
bool Geometry_PointInCircle(float px, float py, float cx, float cy, float radius);
// Both rectangles reordered first; edges shared count as overlap.
GeometryOverlap Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1,
                                              float dx2, float dy2);
// The source corners are taken as given.
GeometryOverlap Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy,
                                           float radius);
// Corners by Geometry_PointInTriangle, then a separating-axis test on which
// touching shapes count as separate.
GeometryOverlap Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2,
                                             float y2, float x3, float y3);

void Geometry_RegisterBuiltins();
