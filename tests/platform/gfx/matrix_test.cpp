#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/gfx/matrix.h"

namespace platform::gfx {
namespace {

void ExpectPoint(const Vec3& p, float x, float y, float z) {
  EXPECT_NEAR(p.x, x, 1e-4f);
  EXPECT_NEAR(p.y, y, 1e-4f);
  EXPECT_NEAR(p.z, z, 1e-4f);
}

TEST(Matrix, ProductAppliesTheLeftFactorFirst) {
  const Matrix m = Scaling(2, 3, 1) * Translation(10, 20, 0);
  ExpectPoint(TransformCoord({1, 1, 0}, m), 12, 23, 0);
  EXPECT_FLOAT_EQ(m.m[3][0], 10);  // translation in the fourth row
  ExpectPoint(TransformCoord({1, 1, 0}, Translation(10, 20, 0) * Scaling(2, 3, 1)), 22, 63, 0);
}

TEST(Matrix, RotationZTurnsXTowardsY) {
  ExpectPoint(TransformCoord({1, 0, 0}, RotationZ(std::numbers::pi_v<float> / 2)), 0, 1, 0);
}

TEST(Matrix, YawPitchRollRollsFirstThenPitchesThenYaws) {
  const float quarter = std::numbers::pi_v<float> / 2;
  // Roll takes x to y; yaw about y then leaves it there. Yaw first would
  // have taken x to -z instead.
  ExpectPoint(TransformCoord({1, 0, 0}, RotationYawPitchRoll(quarter, 0, quarter)), 0, 1, 0);
  // Pitch (about x) then yaw: y goes to z, then z to x.
  ExpectPoint(TransformCoord({0, 1, 0}, RotationYawPitchRoll(quarter, quarter, 0)), 1, 0, 0);
}

TEST(Matrix, LeftHandedPerspectiveMapsNearAndFarToZeroAndOne) {
  const Matrix view = LookAtLH({0, 0, -500}, {0, 0, 0}, {0, 1, 0});
  const Matrix projection = PerspectiveFovLH(std::numbers::pi_v<float> / 4, 4.0f / 3.0f, 0.1f, 10000.0f);
  ExpectPoint(TransformCoord({0, 0, 0}, view), 0, 0, 500);  // in front of the eye: +z
  EXPECT_NEAR(TransformCoord({0, 0, 0.1f}, projection).z, 0.0f, 1e-5f);
  EXPECT_NEAR(TransformCoord({0, 0, 10000.0f}, projection).z, 1.0f, 1e-5f);
  // 45 degrees vertically: a point at the top edge of the view maps to y = 1.
  const float top = 500 * std::tan(std::numbers::pi_v<float> / 8);
  EXPECT_NEAR(TransformCoord(TransformCoord({0, top, 0}, view), projection).y, 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(projection.m[2][3], 1.0f);  // w takes z, row-vector layout
}

}  // namespace
}  // namespace platform::gfx
