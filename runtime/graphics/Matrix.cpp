#include "runtime/graphics/Matrix.h"

#include <cmath>
#include <cstring>

void Matrix_Identity(float* out) {
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

void Matrix_Multiply(float* out, const float* a, const float* b) {
    float r[16];
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r[4 * row + col] = a[4 * row] * b[col] + a[4 * row + 1] * b[4 + col] + a[4 * row + 2] * b[8 + col] +
                               a[4 * row + 3] * b[12 + col];
    std::memcpy(out, r, sizeof r);
}

void Matrix_MultiplyAlt(float* out, const float* a, const float* b) { Matrix_Multiply(out, a, b); }

namespace {
void Normalise(float* v) {
    float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (len > 0) {
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
}
void Cross(float* out, const float* a, const float* b) {
    float r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}
float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
}  // namespace

void Matrix_BuildLookAt(float* out, const float eye[3], const float at[3], const float up[3]) {
    float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
    Normalise(z);
    float u[3] = {up[0], up[1], up[2]};
    Normalise(u);
    float x[3];
    Cross(x, u, z);
    Normalise(x);
    float y[3];
    Cross(y, z, x);
    Normalise(y);
    for (int r = 0; r < 3; ++r) {
        out[4 * r + 0] = x[r];
        out[4 * r + 1] = y[r];
        out[4 * r + 2] = z[r];
        out[4 * r + 3] = 0;
    }
    out[12] = -Dot(x, eye);
    out[13] = -Dot(y, eye);
    out[14] = -Dot(z, eye);
    out[15] = 1;
}

void Matrix_BuildOrtho(float* out, float width, float height, float zNear, float zFar) {
    Matrix_Identity(out);
    if (width == 0 || height == 0 || zNear == zFar) return;
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = 2.0f / width;
    out[5] = 2.0f / height;
    out[10] = 1.0f / (zFar - zNear);
    out[14] = zNear / (zNear - zFar);
    out[15] = 1.0f;
}

void Matrix_BuildPerspectiveFov(float* out, float fov, float aspect, float zNear, float zFar) {
    Matrix_Identity(out);
    if (fov == 0 || aspect == 0 || zNear == zFar) return;
    float y = 1.0f / std::tan(fov / 2.0f);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = y / aspect;
    out[5] = y;
    out[10] = zFar / (zFar - zNear);
    out[11] = 1.0f;
    out[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildPerspective(float* out, float width, float height, float zNear, float zFar) {
    Matrix_Identity(out);
    if (width == 0 || height == 0 || zNear == zFar) return;
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = 2.0f * zNear / width;
    out[5] = 2.0f * zNear / height;
    out[10] = zFar / (zFar - zNear);
    out[11] = 1.0f;
    out[14] = -zNear * zFar / (zFar - zNear);
}

void Matrix_BuildRotationZ(float* out, float degrees) {
    float radians = degrees * 0.017453292f;
    float c = std::cos(radians), s = std::sin(radians);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = c;
    out[1] = -s;
    out[4] = s;
    out[5] = c;
    out[10] = out[15] = 1.0f;
}

bool Matrix_Invert(float* m) {
    float inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    if (det == 0) return false;
    float r = 1.0f / det;
    for (int i = 0; i < 16; ++i) m[i] = inv[i] * r;
    return true;
}

void Matrix_ExtractFrustumPlanes(float* planes, const float* m) {
    // Column c of m: (m[c], m[4 + c], m[8 + c], m[12 + c]).
    auto col = [m](int c, int i) { return m[4 * i + c]; };
    for (int i = 0; i < 4; ++i) {
        planes[0 + i] = col(3, i) + col(0, i);   // left
        planes[4 + i] = col(3, i) - col(0, i);   // right
        planes[8 + i] = col(3, i) - col(1, i);   // top
        planes[12 + i] = col(3, i) + col(1, i);  // bottom
        planes[16 + i] = col(2, i);              // near
        planes[20 + i] = col(3, i) - col(2, i);  // far
    }
    for (int p = 0; p < 6; ++p) {
        float* plane = planes + 4 * p;
        float len = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (len > 0)
            for (int i = 0; i < 4; ++i) plane[i] /= len;
    }
}
