// LensAndroid and LensWP8: the rig's small platform helpers (the same on both): keep the
// screen awake, vibrate (nothing here), the screen's resolution, the device orientation.
#pragma once
#include "platform/engine/core/math.h"

namespace Veyra {

class LensAndroid {
 public:
  /// Keeps the screen from sleeping.
  static void Init();
  /// Does nothing: the desktop has no vibrator.
  static void Vibrate() {}
  static void Vibrate(int /*milliseconds*/) {}
  /// The current screen resolution in pixels.
  [[nodiscard]] static int WidthPixels();
  [[nodiscard]] static int HeightPixels();
  /// Always the all-zero quaternion (0, 0, 0, 0).
  [[nodiscard]] static engine::Quaternion DeviceOrientation() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

class LensWP8 : public LensAndroid {};

}  // namespace Veyra
