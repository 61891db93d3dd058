/*
 * Checks the shapes that partly filled images are cut into, given as quads in a unit square with y
 * pointing up. Radial fills are tested by sampling: each point of a grid is tested against the
 * quads and, separately, against the angle range the fill should sweep, and the two answers must
 * agree. The quads can therefore be split up in any way as long as they cover the right area.
 * Linear, empty and full fills have one simple answer and are compared exactly.
 */
#include "platform/gfx/text/image_fill.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// True when `p` lies inside triangle (a, b, c) (either winding); a degenerate one covers nothing.
bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Twice the signed area of the triangle p0, p1, q: positive when q is to the left of the line
  // from p0 to p1, negative to the right.
  auto side = [](Vector2 p0, Vector2 p1, Vector2 q) { return (p1.x - p0.x) * (q.y - p0.y) - (p1.y - p0.y) * (q.x - p0.x); };
  if (std::fabs(side(a, b, c)) < 1e-9f) return false;
  const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
  const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
  // Mixed signs mean the point is outside. Zeros count for neither sign, so a point on an edge is
  // inside.
  return !(neg && pos);
}

// Splits each quad along the diagonal from corner 0 to corner 2. A quad with two corners in one
// place still counts, through its one triangle that has an area.
bool Covered(const std::vector<UnitQuad>& quads, Vector2 p) {
  for (const UnitQuad& q : quads)
    if (InTriangle(p, q[0], q[1], q[2]) || InTriangle(p, q[0], q[2], q[3])) return true;
  return false;
}

// Centre, start and sweep are the expected answer, written out by hand so that the check doesn't
// lean on the code under test. The sweep is the amount times the method's full angle: 0.3 of 360
// is 108, 0.7 of 90 is 63.
struct RadialCase {
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Vector2 centre;
  float start;  // angle the sweep starts from, degrees
  float sweep;  // signed: negative turns clockwise
};

// Shown when the point's angle about the centre lies within the sweep from its start.
bool ShouldShow(const RadialCase& c, Vector2 p) {
  float a = std::atan2(p.y - c.centre.y, p.x - c.centre.x) * RAD2DEG;
  // The sign flip lets clockwise sweeps be measured as positive turns. With start -90 and sweep
  // -108, a point at 180 degrees gives -270, which becomes 90 after adding 360, and 90 <= 108
  // means shown.
  float rel = std::fmod((a - c.start) * (c.sweep < 0 ? -1.0f : 1.0f), 360.0f);
  if (rel < 0) rel += 360;
  return rel <= std::fabs(c.sweep);
}

TEST(ImageFillTest, RadialFillsShowExactlyTheSweptAngles) {
  // For Radial360 the origins 0 to 3 start at the bottom, right, top and left. Radial180 turns
  // about the middle of an edge and Radial90 about a corner. Angles such as 270 are fine, since
  // they are reduced to one turn before use.
  const RadialCase cases[] = {
      {Image::FillMethod::Radial360, 0, true, 0.3f, {0.5f, 0.5f}, -90, -108},
      {Image::FillMethod::Radial360, 0, false, 0.3f, {0.5f, 0.5f}, -90, 108},
      {Image::FillMethod::Radial360, 1, true, 0.62f, {0.5f, 0.5f}, 0, -223.2f},
      {Image::FillMethod::Radial360, 2, false, 0.9f, {0.5f, 0.5f}, 90, 324},
      {Image::FillMethod::Radial360, 3, true, 0.5f, {0.5f, 0.5f}, 180, -180},
      {Image::FillMethod::Radial180, 0, true, 0.25f, {0.5f, 0}, 180, -45},
      {Image::FillMethod::Radial180, 0, false, 0.75f, {0.5f, 0}, 0, 135},
      {Image::FillMethod::Radial180, 1, true, 0.5f, {1, 0.5f}, 270, -90},
      {Image::FillMethod::Radial180, 2, false, 0.4f, {0.5f, 1}, 180, 72},
      {Image::FillMethod::Radial180, 3, true, 0.8f, {0, 0.5f}, 90, -144},
      {Image::FillMethod::Radial90, 0, true, 0.5f, {0, 0}, 90, -45},
      {Image::FillMethod::Radial90, 1, false, 0.3f, {0, 1}, -90, 27},
      {Image::FillMethod::Radial90, 2, true, 0.7f, {1, 1}, 270, -63},
      {Image::FillMethod::Radial90, 3, false, 0.9f, {1, 0}, 90, 81},
  };
  for (const RadialCase& c : cases) {
    const auto quads = FillShape(c.method, c.amount, c.origin, c.clockwise);
    int wrong = 0, samples = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        // Samples are taken at cell centres, the first at 0.0125, so none falls on the square's
        // border or on a fill's centre, where the angle would be undefined.
        const Vector2 p{(x + 0.5f) / 40, (y + 0.5f) / 40};
        // Points within half a degree of either edge may go either way.
        const float a = std::atan2(p.y - c.centre.y, p.x - c.centre.x) * RAD2DEG;
        // The remainder lies between -180 and 180, so angles on either side of the wrap count as
        // close: 179.8 against -180 differs by 0.2, not 359.8.
        auto near = [&](float edge) { return std::fabs(std::remainder(a - edge, 360.0f)) < 0.5f; };
        if (near(c.start) || near(c.start + c.sweep)) continue;
        ++samples;
        // Counts errors both ways, area missing and area too much, and reports them once per case
        // instead of once per sample.
        wrong += Covered(quads, p) != ShouldShow(c, p);
      }
    EXPECT_EQ(wrong, 0) << "method " << static_cast<int>(c.method) << " origin " << c.origin << " clockwise "
                        << c.clockwise << " amount " << c.amount << " (" << samples << " samples)";
  }
}

TEST(ImageFillTest, LinearFillsAndTheEnds) {
  using M = Image::FillMethod;
  // Corners run from bottom left to top left, top right and bottom right. Texture coordinates may
  // follow that order, so it is part of what is compared.
  EXPECT_EQ(FillShape(M::Horizontal, 0.25f, Image::ORIGIN_LEFT, true),
            (std::vector<UnitQuad>{{Vector2{0, 0}, {0, 1}, {0.25f, 1}, {0.25f, 0}}}));
  // From the right edge the quarter that stays is 0.75 to 1, not 0 to 0.25.
  EXPECT_EQ(FillShape(M::Horizontal, 0.25f, Image::ORIGIN_RIGHT, true),
            (std::vector<UnitQuad>{{Vector2{0.75f, 0}, {0.75f, 1}, {1, 1}, {1, 0}}}));
  EXPECT_EQ(FillShape(M::Vertical, 0.5f, Image::ORIGIN_TOP, true),
            (std::vector<UnitQuad>{{Vector2{0, 0.5f}, {0, 1}, {1, 1}, {1, 0.5f}}}));
  for (M m : {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360}) {
    EXPECT_TRUE(FillShape(m, 0, 0, true).empty()) << static_cast<int>(m);
    // An amount below 0 must behave like 0 and give no quads, not a shape turned inside out.
    EXPECT_TRUE(FillShape(m, -1, 0, true).empty()) << static_cast<int>(m);
    EXPECT_EQ(FillShape(m, 1, 3, false), (std::vector<UnitQuad>{{Vector2{0, 0}, {0, 1}, {1, 1}, {1, 0}}}))
        << "a full fill is the whole rect";
  }
}

}  // namespace
}  // namespace engine
