// LensConfig: one headset preset and the screen it is laid out on — lens constants, the
// physical image size, the screen's density — and the sizes derived from them. One
// instance is shared by a whole rig (its controller, eye cameras, meshes and crosshairs).
// Sizes in millimetres and pixels are whole numbers, truncated toward zero.
#pragma once
#include "platform/engine/core/math.h"

namespace Veyra {

/// Headset presets (LensDevice::GetConfig).
enum class Device { DEFAULT = 0, ALTERGAZE = 1, CARDBOARD = 2, FIREFLY = 3 };

/// How the eye images are laid out.
enum class ScreenOption { FixedSize = 0, FullScreen = 1 };

/// Millimetres in an inch.
inline constexpr float INCH_TO_MM = 25.4f;
/// Density used when the screen reports none.
inline constexpr float DEFAULT_DPI = 96.0f;
/// From the neck's pivot to the eyes, in mm: x forward, y up.
inline constexpr engine::Vector2 neckPivotToEye{80.0f, 120.0f};

class LensConfig {
 public:
  LensConfig() = default;
  LensConfig(Device deviceName, bool enableBarrelDistortion, bool enableChromaticCorrection, bool fixedSize, float IPD,
             float ILD, float fieldOfView, float chromaticCorrection, float k1, float k2, int width, int height);

  /// The preset it came from.
  Device deviceName = Device::DEFAULT;
  /// Distort the eye meshes with k1, k2.
  bool enableBarrelDistortion = false;
  /// Pass chromaticCorrection to the lens material.
  bool enableChromaticCorrection = false;
  /// Lay the eye images out at width x height mm instead of full screen.
  bool fixedSize = false;
  /// Inter-pupillary distance in mm (usually 62): places the lens centres.
  float IPD = 62.0f;
  /// Inter-lens distance in mm (usually 62): separates the eye cameras.
  float ILD = 62.0f;
  /// Vertical field of view of each eye camera in degrees (usually 85).
  float fieldOfView = 85.0f;
  /// Chromatic aberration offset of the lens material.
  float chromaticCorrection = 0.0f;
  /// Radial distortion coefficients.
  float k1 = 0.0f, k2 = 0.0f;
  /// Screen dots per inch (set by the controller; 0 until then).
  float DPI = 0.0f;
  /// Physical image size for fixedSize in mm; negative values are stored as 0.
  int width = 0, height = 0;

  /// The rig's screen in pixels, landscape order (width >= height); set by the controller.
  int screenWidthPix = 0, screenHeightPix = 0;

  /// Image width in mm: `width` with a fixed size, else the screen's. Never below 1 mm, so
  /// the layout can divide by it on a 1-pixel window.
  [[nodiscard]] int Width() const;
  /// Image height in mm, as Width.
  [[nodiscard]] int Height() const;
  /// Image width in pixels: the fixed size at DPI, else the screen's width.
  [[nodiscard]] int WidthPix() const;
  /// Image height in pixels, as WidthPix.
  [[nodiscard]] int HeightPix() const;
  [[nodiscard]] ScreenOption GetScreenOption() const;
  /// IPD in pixels at DPI.
  [[nodiscard]] int GetIPDPixels() const;
  /// True when a fixed size is asked for and this preset has one (a 0 x 0 preset lays out
  /// full screen even with fixedSize: it has no physical size to keep).
  [[nodiscard]] bool UsesFixedSize() const;
  /// DPI, or DEFAULT_DPI while it is not set (0 or less).
  [[nodiscard]] float EffectiveDPI() const;
};

}  // namespace Veyra
