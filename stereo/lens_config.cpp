#include "stereo/lens_config.h"

#include <algorithm>

namespace Veyra {

LensConfig::LensConfig(Device deviceName_, bool enableBarrelDistortion_, bool enableChromaticCorrection_,
                       bool fixedSize_, float IPD_, float ILD_, float fieldOfView_, float chromaticCorrection_,
                       float k1_, float k2_, int width_, int height_)
    : deviceName(deviceName_),
      enableBarrelDistortion(enableBarrelDistortion_),
      enableChromaticCorrection(enableChromaticCorrection_),
      fixedSize(fixedSize_),
      IPD(IPD_),
      ILD(ILD_),
      fieldOfView(fieldOfView_),
      chromaticCorrection(chromaticCorrection_),
      k1(k1_),
      k2(k2_),
      width(std::max(0, width_)),
      height(std::max(0, height_)) {}

float LensConfig::EffectiveDPI() const { return DPI > 0.0f ? DPI : DEFAULT_DPI; }

bool LensConfig::UsesFixedSize() const { return fixedSize && width > 0 && height > 0; }

int LensConfig::Width() const {
  const int mm = UsesFixedSize() ? width
                                 : static_cast<int>(static_cast<float>(screenWidthPix) / EffectiveDPI() * INCH_TO_MM);
  return std::max(1, mm);
}

int LensConfig::Height() const {
  const int mm = UsesFixedSize() ? height
                                 : static_cast<int>(static_cast<float>(screenHeightPix) / EffectiveDPI() * INCH_TO_MM);
  return std::max(1, mm);
}

int LensConfig::WidthPix() const {
  if (UsesFixedSize()) return static_cast<int>(EffectiveDPI() * static_cast<float>(Width()) / INCH_TO_MM);
  return screenWidthPix;
}

int LensConfig::HeightPix() const {
  if (UsesFixedSize()) return static_cast<int>(EffectiveDPI() * static_cast<float>(Height()) / INCH_TO_MM);
  return screenHeightPix;
}

ScreenOption LensConfig::GetScreenOption() const { return fixedSize ? ScreenOption::FixedSize : ScreenOption::FullScreen; }

int LensConfig::GetIPDPixels() const { return static_cast<int>(IPD * EffectiveDPI() / INCH_TO_MM); }

}  // namespace Veyra
