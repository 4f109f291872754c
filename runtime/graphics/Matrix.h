// 4 x 4 matrix arithmetic.
//
// A matrix is 16 floats in row-major order, m[4 * row + column]. Vectors are
// rows multiplied on the left (v' = v x M), so the translation sits in row 3
// (elements 12, 13, 14) and a product A x B applies A first. The coordinate
// system is left-handed (the camera looks along +z) and projections map depth
// to 0 .. 1.
#pragma once

void Matrix_Identity(float* out);
// out = a x b; out may be a or b.
void Matrix_Multiply(float* out, const float* a, const float* b);
// The same product, the form sprite transforms and the frustum use.
void Matrix_MultiplyAlt(float* out, const float* a, const float* b);
void Matrix_BuildLookAt(float* out, const float eye[3], const float at[3], const float up[3]);
// Identity for a zero width or height or near = far.
void Matrix_BuildOrtho(float* out, float width, float height, float zNear, float zFar);
// fov in radians; identity for a zero fov or aspect or near = far.
void Matrix_BuildPerspectiveFov(float* out, float fov, float aspect, float zNear, float zFar);
void Matrix_BuildPerspective(float* out, float width, float height, float zNear, float zFar);
void Matrix_BuildRotationZ(float* out, float degrees);
// Inverts in place; false (matrix unchanged) when the determinant is exactly 0.
bool Matrix_Invert(float* m);
// Six planes (left, right, top, bottom, near, far), four floats each,
// normalised by the length of their (a, b, c).
void Matrix_ExtractFrustumPlanes(float* planes, const float* m);
