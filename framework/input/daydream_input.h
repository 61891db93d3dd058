// DaydreamInput: read-outs of the Daydream hand controller. No such controller exists on
// this platform, so every read-out is neutral (identity, zero, false, none).
#pragma once
#include "platform/engine/core/math.h"

namespace engine {
class GameObject;
}

namespace Veyra {

struct DaydreamInput {
  static constexpr const char* LABEL_INSIDE_TOUCH = "Daydream.Label.InsideTouch";
  static constexpr const char* LABEL_OUTSIDE_TOUCH = "Daydream.Label.OutsideTouch";
  static constexpr const char* LABEL_INSIDE_APP = "Daydream.Label.InsideApp";
  static constexpr const char* LABEL_OUTSIDE_APP = "Daydream.Label.OutsideApp";

  /// The app button reads as "Back" (usually false).
  static bool& settingAppButtonIsBack();
  /// The touch pad reads as the axes (usually false).
  static bool& settingTouchPadToAxis();

  [[nodiscard]] static engine::Quaternion directOrientation() { return {}; }
  [[nodiscard]] static engine::Vector3 directGyro() { return {}; }
  [[nodiscard]] static engine::Vector3 directAccel() { return {}; }
  [[nodiscard]] static bool directIsTouching() { return false; }
  [[nodiscard]] static bool directTouchDown() { return false; }
  [[nodiscard]] static bool directTouchUp() { return false; }
  [[nodiscard]] static engine::Vector2 directTouchPos() { return {}; }
  [[nodiscard]] static bool directClickButton() { return false; }
  [[nodiscard]] static bool directClickButtonDown() { return false; }
  [[nodiscard]] static bool directClickButtonUp() { return false; }
  [[nodiscard]] static bool directAppButton() { return false; }
  [[nodiscard]] static bool directAppButtonDown() { return false; }
  [[nodiscard]] static bool directAppButtonUp() { return false; }
  [[nodiscard]] static engine::GameObject* FindControllerModel() { return nullptr; }
  [[nodiscard]] static engine::GameObject* FindControllerLaserModel() { return nullptr; }

};

}  // namespace Veyra
