/*
 * Creates rotations from angles, axes or directions, applies them to vectors, and interpolates and
 * measures between them. Products apply the right-hand factor first, which is how Euler gets its
 * Z, X, Y order and why EulerAngles decomposes the matrix Ry * Rx * Rz. RotateTowards builds on
 * Angle for the distance and Slerp for the step. The formulas expect unit quaternions; Normalized
 * restores the length where drift matters.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  Quaternion qx = AngleAxis(xDeg, Vector3::Right());
  Quaternion qy = AngleAxis(yDeg, Vector3::Up());
  Quaternion qz = AngleAxis(zDeg, Vector3::Forward());
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angleDeg, Vector3 axis) {
  Vector3 n = axis.Normalized();
  // Normalized returns zero for a very short axis, which then means no rotation.
  if (n.SqrMagnitude() == 0.0f) return Identity();
  // Quaternions store the half angle: 90 degrees about Y gives about (0, 0.707, 0, 0.707).
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Normalized() const {
  float m = std::sqrt(x * x + y * y + z * z + w * w);
  if (m < 1e-12f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(u x v) + 2(u x (u x v)), u = (x, y, z)
  Vector3 u{x, y, z};
  // This shared term serves both parts of the formula and saves a cross product. The shortcut
  // holds for unit quaternions only.
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::EulerAngles() const {
  Quaternion q = Normalized();
  // Rotation matrix entries used by the Z-X-Y decomposition (R = Ry * Rx * Rz).
  float r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
  float r01 = 2 * (q.x * q.y - q.w * q.z);
  float r02 = 2 * (q.x * q.z + q.w * q.y);
  float r10 = 2 * (q.x * q.y + q.w * q.z);
  float r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
  float r12 = 2 * (q.y * q.z - q.w * q.x);
  float r22 = 1 - 2 * (q.x * q.x + q.y * q.y);

  // Rounding can push the sine of X slightly past 1, where asin would return NaN.
  float sx = std::clamp(-r12, -1.0f, 1.0f);
  float ax, ay, az;
  if (std::fabs(sx) < 0.99999f) {
    ax = std::asin(sx);
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    // Gimbal pole: only Y +/- Z is defined; put all of it in Y.
    ax = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
    // At X = 90 only Y - Z can be recovered, at X = -90 only Y + Z. Euler(90, 30, 10) therefore
    // reads back as about (90, 20, 0).
    ay = sx > 0 ? std::atan2(r01, r00) : std::atan2(-r01, r00);
    az = 0.0f;
  }
  return {Mathf::Repeat360(ax * Mathf::Rad2Deg), Mathf::Repeat360(ay * Mathf::Rad2Deg),
          Mathf::Repeat360(az * Mathf::Rad2Deg)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() == 0.0f) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  // A zero up vector also ends up here, since its cross product is zero.
  if (r.SqrMagnitude() == 0.0f) {
    // forward is parallel to up: pick any perpendicular right axis.
    r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Right(), f).Normalized();
  }
  Vector3 u = Vector3::Cross(f, r);
  // Columns of the rotation matrix are r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component known to be large, which keeps s away from zero.
  // A half turn about Y has trace -1 and w = 0, so it takes the m11 branch: s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  // q and -q are the same rotation; flipping b picks the shorter arc. At t = 1 the result may thus
  // be -b, which == treats as different from b.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // For nearly equal rotations sin(theta) approaches zero, so a normalized linear blend replaces
  // the division.
  if (d > 0.9995f) {
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.Normalized();
  }
  float theta = std::acos(d);
  float s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s;
  float wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  // acos is imprecise near 1, so rotations closer than about 0.16 degrees count as equal.
  return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  // Avoids dividing by zero and lands exactly on the target. Otherwise the step is a fraction of
  // the arc: 90 degrees apart with a limit of 30 gives t = 1/3.
  if (angle == 0.0f) return to;
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
