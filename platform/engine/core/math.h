// Math: vectors, quaternions, colours, rectangles and 4x4 matrices for a left-handed,
// y-up world with +z forward. Euler angles are in degrees, applied z, then x, then y;
// angles read back in 0..360. Converted to the GPU's convention only at the renderer.
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

constexpr float PI = 3.14159265358979323846f;
// Multiply degrees by this before calling the std trigonometric functions, which take radians; 180
// becomes PI.
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y); }
  [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y; }
  // A length of 1e-5 or less gives the zero vector instead of a division by almost nothing, so the
  // result has length 1 or 0. (3, 4) has length 5 and gives (0.6, 0.8).
  [[nodiscard]] Vector2 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
  [[nodiscard]] static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  [[nodiscard]] static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  [[nodiscard]] static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    // Clamping t keeps the result between a and b: 1.5 counts as 1 and gives b, -0.5 counts as 0
    // and gives a.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vector2 can be passed wherever a Vector3 is expected; it lands on the z = 0
  // plane.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  [[nodiscard]] Vector3 Normalized() const { float m = Magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }
  [[nodiscard]] static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  // The order of the arguments sets the sign: right x up is (1,0,0) x (0,1,0) = (0,0,1), which is
  // forward, while up x right is back. Parallel vectors give zero.
  [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  [[nodiscard]] static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  [[nodiscard]] static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
  }
  // With t outside 0..1 this runs on past the ends: from 0 to 10 on one axis, t = 1.5 gives 15.
  [[nodiscard]] static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Steps at most maxDelta along the straight line and lands exactly on the target instead of
  // passing it. From (0,0,0) to (10,0,0), a step of 3 gives (3,0,0) and a step of 12 gives the
  // target. A negative maxDelta moves away from the target.
  [[nodiscard]] static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.Magnitude();
    // The second test matters when maxDelta is negative: with current already on the target, the
    // first test fails and the division below would be by zero.
    if (m <= maxDelta || m < 1e-7f) return target;
    return current + d / m * maxDelta;
  }
  [[nodiscard]] static Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
  [[nodiscard]] static Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
  // Unsigned angle in degrees, 0..180, whichever order the vectors come in. Neither needs unit
  // length, since the dot product is divided by both lengths, taken with a single square root.
  // (1,0,0) and (0,2,0) give d = 2, a dot of 0 and so 90.
  [[nodiscard]] static float Angle(Vector3 a, Vector3 b) {
    float d = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
    // A zero vector has no direction; the angle is then reported as 0.
    if (d < 1e-15f) return 0;
    // Rounding can push the quotient of parallel vectors just past 1, where acos returns NaN,
    // hence the clamp.
    return std::acos(std::clamp(Dot(a, b) / d, -1.0f, 1.0f)) * RAD2DEG;
  }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
  static constexpr Vector3 up() { return {0, 1, 0}; }
  static constexpr Vector3 down() { return {0, -1, 0}; }
  static constexpr Vector3 right() { return {1, 0, 0}; }
  static constexpr Vector3 left() { return {-1, 0, 0}; }
  static constexpr Vector3 forward() { return {0, 0, 1}; }
  static constexpr Vector3 back() { return {0, 0, -1}; }
};
// Allows the factor on the left as well, so 2 * v equals v * 2.
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr Vector4() = default;
  constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Vector4&) const = default;
};

// A rotation held as (x, y, z) = axis * sin(half angle) and w = cos(half angle). The default is
// the identity, not all zeros. Rotating a vector and Inverse both rely on unit length, which the
// plain constructor does not check.
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

  // In a * b the right-hand rotation acts first, so (a * b) * v equals a * (b * v) for unit
  // quaternions. The product does not commute, and it is not renormalised, so long chains of
  // products drift from unit length.
  constexpr Quaternion operator*(Quaternion q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y + y * q.w + z * q.x - x * q.z,
            w * q.z + z * q.w + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  /// Rotates a vector.
  constexpr Vector3 operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    // For 90 degrees about y, q = (0, 0.7071, 0) and w = 0.7071. With v = (0,0,1), t is (1.414, 0,
    // 0), t * w adds (1,0,0) and the last cross product adds (0,0,-1), so forward turns to
    // (1,0,0), right.
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  constexpr bool operator==(const Quaternion&) const = default;

  // Only negates the axis part, which is the inverse for a unit quaternion alone; normalise first
  // if the length may have drifted.
  [[nodiscard]] constexpr Quaternion Inverse() const { return {-x, -y, -z, w}; }
  [[nodiscard]] Quaternion Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion of almost no length falls back to the identity, so the result still stands for
    // a rotation.
    return m > 1e-9f ? Quaternion{x / m, y / m, z / m, w / m} : identity();
  }
  [[nodiscard]] static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  /// Rotation of `degrees` about `axis` (clockwise seen along the axis, left-handed).
  [[nodiscard]] static Quaternion AngleAxis(float degrees, Vector3 axis) {
    // The axis may have any length that Normalized accepts; without this step its length would
    // scale the x, y and z parts and distort the rotation.
    Vector3 n = axis.Normalized();
    // The half angle is needed because rotating a vector applies the quaternion from both sides.
    // 90 degrees about up gives h = PI / 4 and (0, 0.7071, 0, 0.7071).
    float h = degrees * DEG2RAD * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
  }
  /// Rotation by Euler angles in degrees: z first, then x, then y.
  [[nodiscard]] static Quaternion Euler(float ex, float ey, float ez) {
    // The rightmost factor acts first, so this order is what makes the sequence z, x, y. Swapping
    // factors changes the result whenever more than one angle is non-zero.
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
  }
  [[nodiscard]] static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }
  /// Euler angles in degrees, each in 0..360.
  [[nodiscard]] Vector3 EulerAngles() const;
  [[nodiscard]] static float Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped and the angle
    // stays within 0..180. The cap at 1 keeps rounding from sending acos out of its domain.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    // The dot product is the cosine of half the angle, hence the doubling. Close to 1 a float
    // can't resolve small angles, so differences below about 0.16 degrees come back as exactly 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * RAD2DEG;
  }
  [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  [[nodiscard]] static Quaternion Lerp(Quaternion a, Quaternion b, float t);
  /// Rotation that turns +z to `forward` with +y as close to `up` as possible.
  [[nodiscard]] static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
  [[nodiscard]] static Quaternion FromToRotation(Vector3 from, Vector3 to);
  [[nodiscard]] static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
};

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Scales alpha too: white times 0.5 is half transparent as well as half bright. Nothing is
  // clamped, so channels may exceed 1.
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(Color c) const { return {r * c.r, g * c.g, b * c.b, a * c.a}; }
  // Alpha is blended along with the other channels, without premultiplying: clear to white at t =
  // 0.5 gives 0.5 in all four.
  [[nodiscard]] static constexpr Color Lerp(Color x, Color y, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

// x and y are the corner with the smallest coordinates as long as width and height are not
// negative; nothing here normalises negative sizes.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  constexpr bool operator==(const Rect&) const = default;
  [[nodiscard]] constexpr float xMax() const { return x + width; }
  [[nodiscard]] constexpr float yMax() const { return y + height; }
  [[nodiscard]] constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // The low edges are inside and the high edges outside, so a point on the border shared by two
  // adjoining rectangles belongs to one of them. With x = 0 and width = 10, 0 is in and 10 is out.
  // A rectangle of zero or negative size contains no point.
  [[nodiscard]] constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

/// Column-major 4x4 matrix: m[column * 4 + row].
struct Matrix4x4 {
  // Starts as the identity: the ones sit at indices 0, 5, 10 and 15.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Takes row first although storage runs by column: At(0, 3) is m[12]. Indices are not checked,
  // so both must be in 0..3.
  [[nodiscard]] float& At(int row, int col) { return m[col * 4 + row]; }
  [[nodiscard]] float At(int row, int col) const { return m[col * 4 + row]; }
  static Matrix4x4 Identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
  Matrix4x4 operator*(const Matrix4x4& o) const;
  [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;
  [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;
  [[nodiscard]] Matrix4x4 Inverse() const;
};

namespace Mathf {
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0, 1); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// The inverse of Lerp: 15 between 10 and 20 gives 0.5, and so does 15 between 20 and 10, since
// both signs flip. Equal ends give 0 instead of dividing by zero.
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
// Snaps to t once the gap is no larger than d, so repeated calls settle there instead of swinging
// around it: from 9 towards 10 by 3 gives 10.
inline float MoveTowards(float c, float t, float d) { return std::fabs(t - c) <= d ? t : c + (t > c ? d : -d); }
/// Difference of two angles in degrees, in -180..180.
inline float DeltaAngle(float current, float target) {
  // fmod keeps the sign of its first operand, so d lies strictly between -360 and 360 and one
  // correction is enough. From 350 to 10: -340, then +360 gives 20, the short way round.
  float d = std::fmod(target - current, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}
// floor rather than truncation makes negative values wrap upwards: Repeat(-1, 3) is -1 + 3 = 2.
// The clamp catches rounding just outside the range. length must be positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Folds a sawtooth of twice the length into a triangle wave from 0 up to length and back:
// PingPong(4, 3) is 3 - |4 - 3| = 2.
inline float PingPong(float t, float length) { t = Repeat(t, length * 2); return length - std::fabs(t - length); }
inline float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  // The curve 3t² - 2t³ has zero slope at 0 and 1, so motion starts and stops gently; t = 0.25
  // becomes 0.15625.
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude but doesn't fall below 8e-6, which governs
  // values under 8. Around 1000 it is 0.001.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int RoundToInt(float v) { return static_cast<int>(std::lround(v)); }
// Differs from a plain cast below zero: -1.5 gives -2, where a cast gives -1.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Zero counts as positive and gives 1, so the result can be used as a direction without a zero
// case.
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
}  // namespace Mathf

}  // namespace engine
