#pragma once

#include "platform/gfx/types.h"

namespace platform::gfx {

// A 4 x 4 matrix for row vectors: a point is transformed as p' = p x M,
// so A x B applies A first. m[3][0..2] is the translation.
struct Matrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

  static Matrix Identity() { return Matrix{}; }
  bool operator==(const Matrix&) const = default;
};

// a x b: first a, then b.
Matrix Multiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return Multiply(a, b); }

Matrix Scaling(float sx, float sy, float sz);
Matrix Translation(float x, float y, float z);
Matrix RotationZ(float radians);
// Roll about z, then pitch about x, then yaw about y.
Matrix RotationYawPitchRoll(float yaw, float pitch, float roll);
// Left-handed perspective: depth 0 at the near plane, 1 at the far plane.
Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix LookAtLH(const Vec3& eye, const Vec3& target, const Vec3& up);

// The point (x, y, z, 1) x M, divided by w.
Vec3 TransformCoord(const Vec3& point, const Matrix& matrix);

}  // namespace platform::gfx
