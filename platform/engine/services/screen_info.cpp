#include "platform/engine/services/screen_info.h"

#include <string>

#include "platform/engine/core/log.h"

namespace engine {
namespace {

struct Values {
  int width = 1280, height = 720;
  float dpi = 264.0f;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  int sleepTimeout = SleepTimeout::SystemSetting;
  bool fullScreen = true;
};

Values& State() {
  static Values values;
  return values;
}

}  // namespace

int ScreenInfo::width() { return State().width; }
int ScreenInfo::height() { return State().height; }
float ScreenInfo::dpi() { return State().dpi; }

void ScreenInfo::SetResolution(int width, int height, bool fullScreen) {
  State().width = width < 1 ? 1 : width;
  State().height = height < 1 ? 1 : height;
  State().fullScreen = fullScreen;
}

void ScreenInfo::SetDpi(float dpi) {
  if (!(dpi > 0)) {
    Log::Warning("screen", "SetDpi: density must be above 0, got " + std::to_string(dpi));
    return;
  }
  State().dpi = dpi;
}

ScreenOrientation ScreenInfo::orientation() { return State().orientation; }
void ScreenInfo::set_orientation(ScreenOrientation value) { State().orientation = value; }

int ScreenInfo::sleepTimeout() { return State().sleepTimeout; }
void ScreenInfo::set_sleepTimeout(int value) {
  if (value < SleepTimeout::SystemSetting) {
    Log::Warning("screen", "sleepTimeout: " + std::to_string(value) + " is neither seconds, NeverSleep nor SystemSetting");
    return;
  }
  State().sleepTimeout = value;
}

bool ScreenInfo::fullScreen() { return State().fullScreen; }
void ScreenInfo::set_fullScreen(bool value) { State().fullScreen = value; }

void ScreenInfo::Reset() { State() = Values{}; }

}  // namespace engine
