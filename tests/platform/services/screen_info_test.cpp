/*
 * Checks the screen settings kept by ScreenInfo: sleep timeout, full screen and orientation.
 * SetResolution splits its arguments, with the size going to Screen and the full-screen flag to
 * ScreenInfo. The size needs a live engine, which the fixture holds, while the ScreenInfo values
 * are static and are reset around each test.
 */
#include "platform/engine/services/screen_info.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/screen.h"

using engine::Log;
using engine::LogLevel;
using engine::Screen;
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
  engine::Engine engine;  // the screen size belongs to an engine
};

TEST_F(ScreenInfoTest, SleepTimeoutTakesSecondsAndTheTwoMarkers) {
  EXPECT_EQ(ScreenInfo::sleepTimeout(), SleepTimeout::SystemSetting);
  for (int value : {SleepTimeout::NeverSleep, 0, 30, SleepTimeout::SystemSetting}) {
    ScreenInfo::set_sleepTimeout(value);
    EXPECT_EQ(ScreenInfo::sleepTimeout(), value);
  }
  // The loop ended on the default value, so a different one is set first. A refusal that fell back
  // to the default would then show, as -3 must leave NeverSleep in place.
  ScreenInfo::set_sleepTimeout(SleepTimeout::NeverSleep);
  ScreenInfo::set_sleepTimeout(-3);
  EXPECT_EQ(ScreenInfo::sleepTimeout(), SleepTimeout::NeverSleep) << "an unknown marker is refused";
  EXPECT_TRUE(Log::CapturedContains("sleepTimeout", LogLevel::Warning));
}

TEST_F(ScreenInfoTest, SetResolutionSetsScreenAndFullScreenTogether) {
  EXPECT_TRUE(ScreenInfo::fullScreen());
  EXPECT_EQ(ScreenInfo::orientation(), ScreenOrientation::LandscapeLeft);
  ScreenInfo::SetResolution(1920, 1080, false);
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_FALSE(ScreenInfo::fullScreen());
  // Moved away from the default so that the Reset below has something to undo.
  ScreenInfo::set_orientation(ScreenOrientation::Portrait);
  EXPECT_EQ(ScreenInfo::orientation(), ScreenOrientation::Portrait);
  ScreenInfo::Reset();
  EXPECT_TRUE(ScreenInfo::fullScreen());
  EXPECT_EQ(ScreenInfo::orientation(), ScreenOrientation::LandscapeLeft);
}

}  // namespace
