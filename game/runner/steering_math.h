// Steering math of the runner: angles folded to -180..180 and eased along the short arc,
// as the jet and camera rotations are read back from the engine in 0..360.
#pragma once

namespace runner_math {

/// `a` modulo 360 with the sign of `a`, then minus 360 above 180: -180..180 for 0..360 input.
[[nodiscard]] float Wrap(float a);
/// Linear interpolation with `t` clamped to 0..1.
[[nodiscard]] float Ease(float a, float b, float t);
/// As Ease along the shorter arc of the circle (the result may leave 0..360).
[[nodiscard]] float EaseAngle(float a, float b, float t);

}  // namespace runner_math
