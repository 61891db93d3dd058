// LensConfig and the presets: what each headset sets, sizes stored and derived, and the
// degenerate screens (no density, a 1-pixel window, a fixed size on a preset without one).
#include "stereo/lens_config.h"

#include <gtest/gtest.h>

#include "stereo/lens_device.h"

namespace Veyra {
namespace {

TEST(LensDevice, PresetsSetTheirLensConstants) {
  struct Row {
    Device device;
    bool distorted;
    float k1, k2, chroma;
    int width, height;
  };
  const Row rows[] = {
      {Device::DEFAULT, false, 0.0f, 0.0f, 0.0f, 0, 0},
      {Device::ALTERGAZE, true, 0.4f, 0.2f, -1.0f, 0, 0},
      {Device::CARDBOARD, true, 0.5f, 0.2f, -1.5f, 128, 75},
      {Device::FIREFLY, true, 0.7f, 0.2f, -2.0f, 140, 75},
      {static_cast<Device>(42), false, 0.0f, 0.0f, 0.0f, 0, 0},  // any other value reads as DEFAULT
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.device));
    const LensConfig c = LensDevice::GetConfig(r.device);
    EXPECT_EQ(c.deviceName, r.distorted || r.device == Device::DEFAULT ? r.device : Device::DEFAULT);
    EXPECT_EQ(c.enableBarrelDistortion, r.distorted);
    EXPECT_EQ(c.enableChromaticCorrection, r.distorted);
    EXPECT_FLOAT_EQ(c.k1, r.k1);
    EXPECT_FLOAT_EQ(c.k2, r.k2);
    EXPECT_FLOAT_EQ(c.chromaticCorrection, r.chroma);
    EXPECT_EQ(c.width, r.width);
    EXPECT_EQ(c.height, r.height);
    EXPECT_FLOAT_EQ(c.IPD, 62.0f);
    EXPECT_FLOAT_EQ(c.ILD, 62.0f);
    EXPECT_FLOAT_EQ(c.fieldOfView, 85.0f);
    EXPECT_FALSE(c.fixedSize);
    EXPECT_FLOAT_EQ(c.DPI, 0.0f);
  }
}

TEST(LensDevice, NamesRoundTripWithTheirExactCase) {
  for (Device d : {Device::DEFAULT, Device::ALTERGAZE, Device::CARDBOARD, Device::FIREFLY})
    EXPECT_EQ(LensDevice::FromName(LensDevice::Name(d)), d);
  EXPECT_FALSE(LensDevice::FromName("cardboard"));
  EXPECT_FALSE(LensDevice::FromName(""));
  EXPECT_FALSE(LensDevice::FromName("DAYDREAM"));
}

TEST(LensConfig, ConstructorTakesFieldsInOrderAndStoresNegativeSizesAsZero) {
  const LensConfig c(Device::FIREFLY, true, false, true, 60, 64, 90, -2.5f, 0.3f, 0.1f, -5, 70);
  EXPECT_EQ(c.deviceName, Device::FIREFLY);
  EXPECT_TRUE(c.enableBarrelDistortion);
  EXPECT_FALSE(c.enableChromaticCorrection);
  EXPECT_TRUE(c.fixedSize);
  EXPECT_FLOAT_EQ(c.IPD, 60);
  EXPECT_FLOAT_EQ(c.ILD, 64);
  EXPECT_FLOAT_EQ(c.fieldOfView, 90);
  EXPECT_FLOAT_EQ(c.chromaticCorrection, -2.5f);
  EXPECT_FLOAT_EQ(c.k1, 0.3f);
  EXPECT_FLOAT_EQ(c.k2, 0.1f);
  EXPECT_EQ(c.width, 0);
  EXPECT_EQ(c.height, 70);
  EXPECT_EQ(LensConfig(Device::DEFAULT, false, false, false, 62, 62, 85, 0, 0, 0, 10, -1).height, 0);
}

TEST(LensConfig, DerivedSizesFollowTheScreenOrTheFixedSize) {
  LensConfig c = LensDevice::GetConfig(Device::CARDBOARD);
  c.DPI = 264;
  c.screenWidthPix = 1280;
  c.screenHeightPix = 720;
  // Full screen: the screen in mm, truncated (1280 / 264 × 25.4 = 123.15).
  EXPECT_EQ(c.GetScreenOption(), ScreenOption::FullScreen);
  EXPECT_EQ(c.Width(), 123);
  EXPECT_EQ(c.Height(), 69);
  EXPECT_EQ(c.WidthPix(), 1280);
  EXPECT_EQ(c.HeightPix(), 720);
  EXPECT_EQ(c.GetIPDPixels(), 644);  // 62 × 264 / 25.4 = 644.4
  // Fixed: the preset's 128 x 75 mm at 264 dpi.
  c.fixedSize = true;
  EXPECT_EQ(c.GetScreenOption(), ScreenOption::FixedSize);
  EXPECT_EQ(c.Width(), 128);
  EXPECT_EQ(c.Height(), 75);
  EXPECT_EQ(c.WidthPix(), 1330);  // 264 × 128 / 25.4 = 1330.4
  EXPECT_EQ(c.HeightPix(), 779);
}

TEST(LensConfig, DegenerateScreensNeverGiveAZeroSizeToDivideBy) {
  // No density yet: 96 dpi is read, never a division by 0.
  LensConfig c = LensDevice::GetConfig(Device::ALTERGAZE);
  c.screenWidthPix = 960;
  c.screenHeightPix = 540;
  EXPECT_FLOAT_EQ(c.EffectiveDPI(), DEFAULT_DPI);
  EXPECT_EQ(c.Width(), 254);  // 960 / 96 × 25.4
  EXPECT_EQ(c.GetIPDPixels(), 234);
  // A 1 x 1 window is less than a millimetre: sizes stay at 1 mm.
  c.DPI = 264;
  c.screenWidthPix = c.screenHeightPix = 1;
  EXPECT_EQ(c.Width(), 1);
  EXPECT_EQ(c.Height(), 1);
  EXPECT_EQ(c.WidthPix(), 1);
  // A fixed size on a preset without a physical size lays out full screen.
  LensConfig d = LensDevice::GetConfig(Device::DEFAULT);
  d.DPI = 264;
  d.screenWidthPix = 1280;
  d.screenHeightPix = 720;
  d.fixedSize = true;
  EXPECT_FALSE(d.UsesFixedSize());
  EXPECT_EQ(d.Width(), 123);
  EXPECT_EQ(d.WidthPix(), 1280);
  EXPECT_EQ(d.HeightPix(), 720);
}

}  // namespace
}  // namespace Veyra
