#include "game/runner/steering_math.h"

#include <cmath>

#include "platform/engine/core/math.h"

namespace runner_math {

float Wrap(float a) {
  // fmod keeps the sign of its input: 270 becomes -90, while -270 stays -270.
  float r = std::fmod(a, 360.0f);
  if (r > 180.0f) r -= 360.0f;
  return r;
}

float Ease(float a, float b, float t) { return engine::Mathf::Lerp(a, b, t); }

// From 350 to 10 at 0.5, the delta of 20 gives 360.
float EaseAngle(float a, float b, float t) {
  return a + engine::Mathf::DeltaAngle(a, b) * engine::Mathf::Clamp01(t);
}

}  // namespace runner_math
