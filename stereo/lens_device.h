// LensDevice: the headset presets. Every preset has IPD 62, ILD 62, a field of view of 85
// degrees, no fixed size and DPI 0 until a controller sets it.
#pragma once
#include <optional>
#include <string>

#include "stereo/lens_config.h"

namespace Veyra {

class LensDevice {
 public:
  /// The preset of `device`; values outside the enumeration give DEFAULT's.
  [[nodiscard]] static LensConfig GetConfig(Device device);
  /// The option name of a device ("DEFAULT", "ALTERGAZE", "CARDBOARD", "FIREFLY").
  [[nodiscard]] static const char* Name(Device device);
  /// The device named exactly (case as given), or none.
  [[nodiscard]] static std::optional<Device> FromName(const std::string& name);
};

}  // namespace Veyra
