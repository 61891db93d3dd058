/*
 * Holds the longer quaternion and matrix routines: Euler angles, interpolation, aiming rotations,
 * and building, applying and inverting 4x4 matrices. TRS fills a matrix column by column with the
 * translation in m[12] to m[14], and points multiply from the right, so A * B applies B first.
 * Several quaternion functions branch off for nearly equal, opposite or zero-length input, where
 * the general formula would divide by almost nothing.
 */
#include "platform/engine/core/math.h"

namespace engine {
namespace {

// Maps to 0 up to but not including 360: 725 gives 5, and -90 stays -90 after fmod, which keeps
// the sign, then becomes 270.
float Wrap360(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f - 1e-4f) a = 0;  // read 359.99998 back as 0
  return a;
}

}  // namespace

Vector3 Quaternion::EulerAngles() const {
  // R = Ry * Rx * Rz; read the angles back from the rotation matrix.
  Quaternion q = Normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  float m00 = 1 - 2 * (yy + zz), m02 = 2 * (xz + wy);
  float m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz), m12 = 2 * (yz - wx);
  float m20 = 2 * (xz - wy), m22 = 1 - 2 * (xx + yy);
  // m12 is -sin(x). Rounding can push it slightly past 1, where asin would return NaN.
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex = std::asin(sx);
  float ey, ez;
  // Each of the four elements used here carries a factor cos(x), which cancels inside atan2.
  // Within about 0.26 degrees of straight up or down that factor is too close to zero to give
  // usable angles.
  if (std::fabs(sx) < 0.99999f) {
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Gimbal lock: put the whole turn into y.
    ey = std::atan2(-m20, m00);
    // With z fixed at 0, m00 is cos(y) and m20 is -sin(y), which is why y can be read from those
    // two.
    ez = 0;
  }
  return {Wrap360(ex * RAD2DEG), Wrap360(ey * RAD2DEG), Wrap360(ez * RAD2DEG)};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  // q and -q are the same rotation; flipping one makes the blend take the shorter way round. The
  // blend cuts inside the unit sphere, so the result has to be normalized again.
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
      .Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // sin(theta) nears zero here and the weights below would lose precision. Over so small an arc
  // Lerp is almost identical.
  if (d > 0.9995f) return Lerp(a, b, t);
  float theta = std::acos(d);
  float s = std::sin(theta);
  // With theta at 60 degrees and t = 0.5, both weights are 0.5 / 0.866 = 0.577. At t = 0 they are
  // 1 and 0.
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() < 1e-12f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // An `up` parallel to forward gives no right axis, so another is used: world up, or world right
  // when forward itself is close to vertical.
  if (r.SqrMagnitude() < 1e-12f) r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
  r = r.Normalized();
  // Recomputed from f and r, so `up` is only a hint and need not be perpendicular to forward.
  Vector3 u = Vector3::Cross(f, r);
  // Columns r, u, f form the rotation matrix.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times one quaternion component, chosen to be well away from zero.
  // A half turn about y has diagonal -1, 1, -1 and trace -1, so it takes the m11 branch: s = 4 and
  // y = 1.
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

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.Normalized(), b = to.Normalized();
  float d = Vector3::Dot(a, b);
  if (d > 1.0f - 1e-6f) return identity();
  // Opposite vectors have a zero cross product, so any axis perpendicular to `a` will do. Right is
  // tried first, then up in case `a` lies along right.
  if (d < -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  // The cross product has length sin(angle) and w is 1 + cos(angle), which normalize to the
  // half-angle form without trigonometry. From x to y gives (0, 0, 1, 1), a quarter turn about z.
  return Quaternion{c.x, c.y, c.z, 1 + d}.Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle < 1e-4f) return to;
  // Capped at 1 so a large step lands on `to`: 30 of 90 degrees gives t = 1/3, 120 of 90 gives 1.
  // The check above avoids dividing by a zero angle.
  return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
  Matrix4x4 o;
  // Each column is where a scaled axis lands after rotation, so points are scaled first, then
  // rotated, then moved.
  Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
  o.m[0] = cx.x; o.m[1] = cx.y; o.m[2] = cx.z; o.m[3] = 0;
  o.m[4] = cy.x; o.m[5] = cy.y; o.m[6] = cy.z; o.m[7] = 0;
  o.m[8] = cz.x; o.m[9] = cz.y; o.m[10] = cz.z; o.m[11] = 0;
  o.m[12] = t.x; o.m[13] = t.y; o.m[14] = t.z; o.m[15] = 1;
  return o;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  // Left-handed view space (+z forward) to GL clip space.
  Matrix4x4 o;
  float f = 1.0f / std::tan(fovYDegrees * DEG2RAD * 0.5f);
  for (float& v : o.m) v = 0;
  o.At(0, 0) = f / aspect;
  o.At(1, 1) = f;
  // With the next element this maps zNear to -1 and zFar to 1 after the divide by w. For 1 and 3
  // they are 2 and -3: z = 1 gives -1 / 1, z = 3 gives 3 / 3.
  o.At(2, 2) = (zFar + zNear) / (zFar - zNear);
  o.At(2, 3) = -2 * zFar * zNear / (zFar - zNear);
  // Copies view z into w, so the later divide shrinks distant things.
  o.At(3, 2) = 1;
  return o;
}

Matrix4x4 Matrix4x4::Orthographic(float l, float r, float b, float t, float n, float f) {
  // Only six elements are written below, so the default matrix must supply the other zeros and the
  // 1 at (3, 3).
  Matrix4x4 o;
  o.At(0, 0) = 2 / (r - l);
  o.At(1, 1) = 2 / (t - b);
  o.At(2, 2) = 2 / (f - n);
  o.At(0, 3) = -(r + l) / (r - l);
  o.At(1, 3) = -(t + b) / (t - b);
  o.At(2, 3) = -(f + n) / (f - n);
  return o;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += At(rr, k) * o.At(k, c);
      r.At(rr, c) = s;
    }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
  float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
  float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
  float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
  // Affine matrices give w = 1 and skip the divide. A w near zero has no finite point, so the
  // undivided values are returned.
  if (std::fabs(w) > 1e-12f && w != 1.0f) return {x / w, y / w, z / w};
  return {x, y, z};
}

// Leaves out the translation column and w, as suits a direction.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

// Divides the matrix of cofactors by the determinant, which is expanded from four cofactors
// already computed.
Matrix4x4 Matrix4x4::Inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 o;
  // A matrix that flattens space, such as one with a zero scale, has no inverse and yields a
  // default-constructed matrix. A uniform scale of 0.001 has determinant 1e-9 and still inverts.
  if (std::fabs(det) < 1e-20f) return o;
  for (int i = 0; i < 16; ++i) o.m[i] = inv[i] / det;
  return o;
}

}  // namespace engine
