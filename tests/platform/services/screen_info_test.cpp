#include "platform/engine/services/screen_info.h"

#include <gtest/gtest.h>

#include "platform/engine/core/log.h"

using engine::Log;
using engine::LogLevel;
using engine::ScreenInfo;
using engine::ScreenOrientation;
using engine::SleepTimeout;

namespace {

class ScreenInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ScreenInfo::Reset();
    Log::BeginCapture();
  }
  void TearDown() override {
    ScreenInfo::Reset();
    Log::EndCapture();
  }
};

TEST_F(ScreenInfoTest, SleepTimeoutTakesSecondsAndTheTwoMarkers) {
  EXPECT_EQ(ScreenInfo::sleepTimeout(), SleepTimeout::SystemSetting);
  for (int value : {SleepTimeout::NeverSleep, 0, 30, SleepTimeout::SystemSetting}) {
    ScreenInfo::set_sleepTimeout(value);
    EXPECT_EQ(ScreenInfo::sleepTimeout(), value);
  }
  ScreenInfo::set_sleepTimeout(SleepTimeout::NeverSleep);
  ScreenInfo::set_sleepTimeout(-3);
  EXPECT_EQ(ScreenInfo::sleepTimeout(), SleepTimeout::NeverSleep) << "an unknown marker is refused";
  EXPECT_TRUE(Log::CapturedContains("sleepTimeout", LogLevel::Warning));
}

TEST_F(ScreenInfoTest, SizeDensityAndOrientationRefuseNonsense) {
  EXPECT_EQ(ScreenInfo::width(), 1280);
  EXPECT_EQ(ScreenInfo::height(), 720);
  EXPECT_EQ(ScreenInfo::orientation(), ScreenOrientation::LandscapeLeft);
  ScreenInfo::SetResolution(0, -5, false);
  EXPECT_EQ(ScreenInfo::width(), 1);
  EXPECT_EQ(ScreenInfo::height(), 1);
  EXPECT_FALSE(ScreenInfo::fullScreen());
  float before = ScreenInfo::dpi();
  ScreenInfo::SetDpi(0);
  ScreenInfo::SetDpi(-1);
  EXPECT_EQ(ScreenInfo::dpi(), before);
  ScreenInfo::SetDpi(401);
  EXPECT_EQ(ScreenInfo::dpi(), 401);
  ScreenInfo::set_orientation(ScreenOrientation::Portrait);
  EXPECT_EQ(ScreenInfo::orientation(), ScreenOrientation::Portrait);
}

}  // namespace
