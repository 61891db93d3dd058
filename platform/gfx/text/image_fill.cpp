#include "platform/gfx/text/image_fill.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

UnitQuad UnitRect(float x0, float y0, float x1, float y1) { return {Vector2{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

// Where a ray from `c` (inside or on the unit square) at `degrees` leaves the square.
Vector2 Exit(Vector2 c, float degrees) {
  const Vector2 d{std::cos(degrees * DEG2RAD), std::sin(degrees * DEG2RAD)};
  float t = 4;
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  return {Mathf::Clamp01(c.x + d.x * t), Mathf::Clamp01(c.y + d.y * t)};
}

float Wrap360(float degrees) {
  float r = std::fmod(degrees, 360.0f);
  return r < 0 ? r + 360 : r;
}

// A fan about `c` from angle `start` through `sweep` degrees (negative: clockwise), cut at the
// square's corners so each triangle's outer edge lies on one side of the square.
std::vector<UnitQuad> Fan(Vector2 c, float start, float sweep) {
  const float sign = sweep < 0 ? -1.0f : 1.0f, span = std::fabs(sweep);
  std::vector<float> cuts{0, span};
  for (Vector2 k : {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}}) {
    if ((k - c).SqrMagnitude() < 1e-10f) continue;
    const float rel = Wrap360((std::atan2(k.y - c.y, k.x - c.x) * RAD2DEG - start) * sign);
    if (rel > 1e-4f && rel < span - 1e-4f) cuts.push_back(rel);
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<UnitQuad> out;
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    const Vector2 a = Exit(c, start + sign * cuts[i]), b = Exit(c, start + sign * cuts[i + 1]);
    out.push_back({c, a, b, b});
  }
  return out;
}

}  // namespace

std::vector<UnitQuad> FillShape(Image::FillMethod method, float amount, int origin, bool clockwise) {
  amount = Mathf::Clamp01(amount);
  if (amount <= 0) return {};
  origin = ((origin % 4) + 4) % 4;
  switch (method) {
    case Image::FillMethod::Horizontal:
      return {origin == Image::ORIGIN_RIGHT ? UnitRect(1 - amount, 0, 1, 1) : UnitRect(0, 0, amount, 1)};
    case Image::FillMethod::Vertical:
      return {origin == Image::ORIGIN_TOP ? UnitRect(0, 1 - amount, 1, 1) : UnitRect(0, 0, 1, amount)};
    default:
      break;
  }
  if (amount >= 1) return {UnitRect(0, 0, 1, 1)};
  Vector2 centre;
  float first, range;  // the span of angles the fill may cover: from `first`, counter-clockwise, `range` degrees
  if (method == Image::FillMethod::Radial90) {
    static constexpr Vector2 CORNERS[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static constexpr float FIRST[4] = {0, -90, 180, 90};
    centre = CORNERS[origin], first = FIRST[origin], range = 90;
  } else if (method == Image::FillMethod::Radial180) {
    static constexpr Vector2 EDGES[4] = {{0.5f, 0}, {1, 0.5f}, {0.5f, 1}, {0, 0.5f}};
    static constexpr float FIRST[4] = {0, 90, 180, 270};
    centre = EDGES[origin], first = FIRST[origin], range = 180;
  } else {
    static constexpr float START[4] = {-90, 0, 90, 180};
    return Fan({0.5f, 0.5f}, START[origin], (clockwise ? -360.0f : 360.0f) * amount);
  }
  // Clockwise starts from the far end of the span and turns back towards `first`.
  return clockwise ? Fan(centre, first + range, -range * amount) : Fan(centre, first, range * amount);
}

}  // namespace engine
