#include "platform/engine/services/xr_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/screen.h"

using engine::Engine;
using engine::Log;
using engine::LogLevel;
using engine::Screen;
using engine::XRSettings;

namespace {

class XRSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::BeginCapture();
    Screen::Reset();
    // Runs one frame first, so the requests in the tests are made between frames of an engine that
    // has already started.
    engine.Step();
  }
  void TearDown() override {
    Screen::Reset();
    Log::EndCapture();
  }

  Engine engine;
};

TEST_F(XRSettingsTest, ALoadedDeviceAppearsOnTheNextFrame) {
  EXPECT_EQ(XRSettings::loadedDeviceName(), "");
  // Names are matched without regard to letter case and are reported in lower case once loaded.
  XRSettings::LoadDeviceByName("Cardboard");
  EXPECT_EQ(XRSettings::loadedDeviceName(), "") << "not within the frame that asked";
  EXPECT_TRUE(XRSettings::loadPending());
  engine.Step();
  EXPECT_EQ(XRSettings::loadedDeviceName(), "cardboard");
  EXPECT_FALSE(XRSettings::loadPending());
  EXPECT_FALSE(XRSettings::enabled()) << "a new device starts switched off";

  XRSettings::set_enabled(true);
  EXPECT_TRUE(XRSettings::enabled());
  EXPECT_TRUE(XRSettings::isDeviceActive());

  // Unloading goes through "None" and also takes a frame; the device switches off with it.
  XRSettings::LoadDeviceByName("None");
  EXPECT_EQ(XRSettings::loadedDeviceName(), "cardboard");
  engine.Step();
  EXPECT_EQ(XRSettings::loadedDeviceName(), "");
  EXPECT_FALSE(XRSettings::enabled());
  EXPECT_FALSE(XRSettings::isDeviceActive());
}

TEST_F(XRSettingsTest, SeenFromARoutineTheNameChangesAfterOneEndOfFrame) {
  // What the framework's native switch does: ask, then compare the name at each end of frame.
  std::vector<std::string> seenAtFrameEnd;
  // Notes the loaded name at the end of each frame. The pointer leads to a vector local to the
  // test while the fixture owns the engine, so no frame may run after the test body returns.
  struct Probe final : engine::EngineSystem {
    std::vector<std::string>* seen = nullptr;
    void OnFrameEnd() override {
      if (seen) seen->push_back(XRSettings::loadedDeviceName());
    }
  };
  engine.System<Probe>().seen = &seenAtFrameEnd;
  XRSettings::LoadDeviceByName("split");
  engine.Run(2);
  ASSERT_EQ(seenAtFrameEnd.size(), 2u);
  EXPECT_EQ(seenAtFrameEnd[0], "split") << "loaded at the start of the frame after the request";
  EXPECT_EQ(seenAtFrameEnd[1], "split");
}

TEST_F(XRSettingsTest, UnknownNamesAreRefusedAndLoadNothing) {
  for (const char* name : {"vive", "cardboard ", "oculus;rm", "lens vr"}) {
    Log::ClearCapture();
    XRSettings::LoadDeviceByName(name);
    EXPECT_TRUE(Log::CapturedContains("unknown XR device", LogLevel::Error)) << name;
    EXPECT_FALSE(XRSettings::loadPending()) << name;
  }
  engine.Step();
  EXPECT_EQ(XRSettings::loadedDeviceName(), "");

  // An unknown name does not disturb a loaded device either.
  XRSettings::LoadDeviceByName("split");
  engine.Step();
  XRSettings::LoadDeviceByName("hololens");
  engine.Step();
  EXPECT_EQ(XRSettings::loadedDeviceName(), "split");
}

TEST_F(XRSettingsTest, EnabledCanOnlyBeSwitchedOnWithALoadedDevice) {
  XRSettings::set_enabled(true);
  EXPECT_FALSE(XRSettings::enabled());
  EXPECT_TRUE(Log::CapturedContains("no XR device is loaded", LogLevel::Warning));
  XRSettings::LoadDeviceByName("cardboard");
  XRSettings::set_enabled(true);
  EXPECT_FALSE(XRSettings::enabled()) << "the device is only asked for, not loaded yet";
  engine.Step();
  XRSettings::set_enabled(true);
  EXPECT_TRUE(XRSettings::enabled());
  XRSettings::set_enabled(false);
  EXPECT_FALSE(XRSettings::enabled());
  EXPECT_TRUE(XRSettings::loadedDeviceName() == "cardboard") << "switching off keeps the device loaded";
}

TEST_F(XRSettingsTest, OculusAndDaydreamAreAbsentOnThisDesktopUnlessMadeAvailable) {
  for (const char* name : {"oculus", "daydream"}) {
    SCOPED_TRACE(name);
    Log::ClearCapture();
    XRSettings::LoadDeviceByName(name);
    engine.Step();
    EXPECT_TRUE(Log::CapturedContains(std::string("XR device '") + name + "' failed to load", LogLevel::Error));
    EXPECT_EQ(XRSettings::loadedDeviceName(), "");
    XRSettings::set_enabled(true);
    EXPECT_FALSE(XRSettings::enabled());
  }
  for (const char* name : {"cardboard", "split"}) {
    XRSettings::LoadDeviceByName(name);
    engine.Step();
    EXPECT_EQ(XRSettings::loadedDeviceName(), name);
  }
  XRSettings::SetDeviceAvailable("oculus", true);
  XRSettings::LoadDeviceByName("oculus");
  engine.Step();
  EXPECT_EQ(XRSettings::loadedDeviceName(), "oculus");
}

TEST_F(XRSettingsTest, AListLoadsTheFirstDeviceThatStarts) {
  XRSettings::SetDeviceAvailable("daydream", false);
  // The list is handled in two stages. The unknown name is reported at once, while daydream is
  // known and fails only when the next frame tries to start it. Loading then moves on to
  // cardboard, which comes before oculus.
  XRSettings::LoadDeviceByName(std::vector<std::string>{"nosuch", "daydream", "cardboard", "oculus"});
  EXPECT_TRUE(Log::CapturedContains("unknown XR device 'nosuch'", LogLevel::Error));
  engine.Step();
  EXPECT_TRUE(Log::CapturedContains("XR device 'daydream' failed to load", LogLevel::Error));
  EXPECT_EQ(XRSettings::loadedDeviceName(), "cardboard");

  // The last request of a frame wins.
  XRSettings::LoadDeviceByName("oculus");
  XRSettings::LoadDeviceByName("lensvr");
  engine.Step();
  EXPECT_EQ(XRSettings::loadedDeviceName(), "lensvr");

  // When nothing in the list starts, no device is left loaded.
  XRSettings::LoadDeviceByName("daydream");
  engine.Step();
  // Here lensvr was loaded before. An unknown name would have left it alone, but a known device
  // that fails to start still replaces it with nothing.
  EXPECT_EQ(XRSettings::loadedDeviceName(), "");
}

TEST_F(XRSettingsTest, OnlyTheBuildsSupportedDevicesLoad) {
  EXPECT_EQ(XRSettings::supportedDevices(), XRSettings::KnownDevices());
  // Entries are stored in their standard spelling, so none becomes None and Cardboard becomes
  // cardboard. The unknown warp is reported and dropped, and the rest of the list still applies.
  XRSettings::set_supportedDevices({"none", "Cardboard", "warp"});
  EXPECT_TRUE(Log::CapturedContains("unknown XR device 'warp'", LogLevel::Error));
  EXPECT_EQ(XRSettings::supportedDevices(), (std::vector<std::string>{"None", "cardboard"}));
  // A known name, but missing from the list above, so it is refused at the request and not in the
  // next frame.
  XRSettings::LoadDeviceByName("oculus");
  EXPECT_TRUE(Log::CapturedContains("not supported by this build", LogLevel::Error));
  engine.Step();
  EXPECT_EQ(XRSettings::loadedDeviceName(), "");
}

TEST_F(XRSettingsTest, EyeTexturesFollowTheScreenWhileActive) {
  EXPECT_EQ(XRSettings::eyeTextureWidth(), 0);
  XRSettings::LoadDeviceByName("split");
  engine.Step();
  XRSettings::set_enabled(true);
  // Each eye gets half the width and the full height, so 1920 by 1080 gives 960 by 1080. The scale
  // 0.5 then makes it 480 by 540, and the refused 0 leaves that scale in force.
  Screen::SetResolution(1920, 1080);
  EXPECT_EQ(XRSettings::eyeTextureWidth(), 960);
  EXPECT_EQ(XRSettings::eyeTextureHeight(), 1080);
  XRSettings::set_eyeTextureResolutionScale(0.5f);
  XRSettings::set_eyeTextureResolutionScale(0.0f);  // refused
  EXPECT_EQ(XRSettings::eyeTextureWidth(), 480);
  EXPECT_EQ(XRSettings::eyeTextureHeight(), 540);
  // Out-of-range values are limited to 0 through 1 and not refused, unlike the zero texture scale
  // above: 1.5 becomes 1 and -0.5 becomes 0.
  XRSettings::set_renderViewportScale(1.5f);
  EXPECT_EQ(XRSettings::renderViewportScale(), 1.0f);
  XRSettings::set_renderViewportScale(-0.5f);
  EXPECT_EQ(XRSettings::renderViewportScale(), 0.0f);
  XRSettings::set_renderViewportScale(0.75f);
  EXPECT_EQ(XRSettings::renderViewportScale(), 0.75f);
}

// Uses no fixture, since that would keep an engine of its own alive. The inner scope destroys the
// first engine with cardboard loaded before the second is created. The separate suite name is
// needed because GoogleTest does not allow TEST and TEST_F in one suite.
TEST(XRSettingsEngineTest, EachEngineStartsWithNoDevice) {
  {
    Engine first;
    XRSettings::LoadDeviceByName("cardboard");
    first.Step();
    ASSERT_EQ(XRSettings::loadedDeviceName(), "cardboard");
  }
  Engine second;
  EXPECT_EQ(XRSettings::loadedDeviceName(), "");
  EXPECT_FALSE(XRSettings::enabled());
}

// What the renderer asks: how screen cameras are drawn for each loaded device, and how far
// apart the eyes are.
TEST_F(XRSettingsTest, StereoModeFollowsTheLoadedEnabledDeviceAndEyeSeparationRefusesNonsense) {
  using engine::XRStereoMode;
  struct Case {
    const char* device;
    bool enable;
    XRStereoMode mode;
  };
  const Case cases[] = {
      {"split", true, XRStereoMode::SideBySide},   {"split", false, XRStereoMode::Mono},
      {"Cardboard", true, XRStereoMode::SideBySideLens}, {"oculus", true, XRStereoMode::Mono},
      {"lensvr", true, XRStereoMode::Mono},        {"None", true, XRStereoMode::Mono},
  };
  for (const Case& c : cases) {
    XRSettings::LoadDeviceByName(c.device);
    engine.Step();
    XRSettings::set_enabled(c.enable);
    EXPECT_EQ(XRSettings::stereoMode(), c.mode) << c.device << (c.enable ? " enabled" : " off");
  }
  EXPECT_FLOAT_EQ(XRSettings::eyeSeparation(), 0.064f);
  XRSettings::set_eyeSeparation(0.07f);
  for (float bad : {-0.01f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    XRSettings::set_eyeSeparation(bad);
  EXPECT_FLOAT_EQ(XRSettings::eyeSeparation(), 0.07f);
  EXPECT_EQ(Log::CapturedCount("eyeSeparation must be"), 3);
}

}  // namespace
