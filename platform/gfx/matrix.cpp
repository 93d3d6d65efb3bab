// Row-vector matrices computed with glm: glm works with column vectors in
// column-major storage, which is bit for bit the transpose stored row-major,
// so a glm result copied as 16 floats is our row-vector matrix.
#include "platform/gfx/matrix.h"

#include <cstring>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>

namespace platform::gfx {
namespace {

Matrix FromGlm(const glm::mat4& g) {
  Matrix result;
  std::memcpy(result.m, &g[0][0], sizeof result.m);
  return result;
}

glm::mat4 ToGlm(const Matrix& m) {
  glm::mat4 g;
  std::memcpy(&g[0][0], m.m, sizeof m.m);
  return g;
}

}  // namespace

Matrix Multiply(const Matrix& a, const Matrix& b) {
  // Row vectors: p x A x B; in glm's column form that is B * A.
  return FromGlm(ToGlm(b) * ToGlm(a));
}

Matrix Scaling(float sx, float sy, float sz) {
  return FromGlm(glm::scale(glm::mat4(1.0f), glm::vec3(sx, sy, sz)));
}

Matrix Translation(float x, float y, float z) {
  return FromGlm(glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)));
}

Matrix RotationZ(float radians) {
  // A left-handed rotation about z seen with row vectors: x' = x cos - y sin.
  return FromGlm(glm::rotate(glm::mat4(1.0f), radians, glm::vec3(0, 0, 1)));
}

Matrix RotationYawPitchRoll(float yaw, float pitch, float roll) {
  const glm::mat4 identity(1.0f);
  const glm::mat4 r = glm::rotate(identity, roll, glm::vec3(0, 0, 1));
  const glm::mat4 p = glm::rotate(identity, pitch, glm::vec3(1, 0, 0));
  const glm::mat4 y = glm::rotate(identity, yaw, glm::vec3(0, 1, 0));
  return FromGlm(y * p * r);
}

Matrix PerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  return FromGlm(glm::perspectiveLH_ZO(fovY, aspect, zNear, zFar));
}

Matrix LookAtLH(const Vec3& eye, const Vec3& target, const Vec3& up) {
  return FromGlm(glm::lookAtLH(glm::vec3(eye.x, eye.y, eye.z), glm::vec3(target.x, target.y, target.z),
                               glm::vec3(up.x, up.y, up.z)));
}

Vec3 TransformCoord(const Vec3& point, const Matrix& matrix) {
  const glm::vec4 r = ToGlm(matrix) * glm::vec4(point.x, point.y, point.z, 1.0f);
  const float w = r.w != 0.0f ? r.w : 1.0f;
  return {r.x / w, r.y / w, r.z / w};
}

}  // namespace platform::gfx
