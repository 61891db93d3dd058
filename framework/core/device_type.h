// DeviceType: the kind of device the framework runs on, and the platform's UI mode that
// tells a television apart (the desktop program sets it from --device-kind tv).
#pragma once

namespace Veyra {

/// The kind of device (int-valued).
enum class DeviceType { Unknown = 0, Handheld = 1, Desktop = 2, Console = 3, TV = 4, VR = 5 };

/// Readable name ("Handheld").
[[nodiscard]] const char* DeviceTypeName(DeviceType type);

/// The platform's UI-mode service: the current mode type of the device's UI.
enum class UiModeType { Normal = 1, Desk = 2, Car = 3, Television = 4, Appliance = 5, Watch = 6, VrHeadset = 7 };

class UiMode {
 public:
  /// The current mode type, usually Normal.
  [[nodiscard]] static UiModeType CurrentModeType();
  static void SetCurrentModeType(UiModeType type);
};

}  // namespace Veyra
