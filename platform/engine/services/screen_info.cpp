/*
 * Keeps orientation, sleep timeout and full-screen flag in one process-wide struct behind static
 * accessors, while SetResolution hands the pixel size on to Screen, so Reset here leaves that size
 * alone.
 */
#include "platform/engine/services/screen_info.h"

#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/media/screen.h"

namespace engine {
namespace {

struct Values {
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  int sleepTimeout = SleepTimeout::SystemSetting;
  bool fullScreen = true;
};

Values& State() {
  static Values values;
  return values;
}

}  // namespace

void ScreenInfo::SetResolution(int width, int height, bool fullScreen) {
  Screen::SetResolution(width, height);
  State().fullScreen = fullScreen;
}

ScreenOrientation ScreenInfo::orientation() { return State().orientation; }
void ScreenInfo::set_orientation(ScreenOrientation value) { State().orientation = value; }

int ScreenInfo::sleepTimeout() { return State().sleepTimeout; }
void ScreenInfo::set_sleepTimeout(int value) {
  // SystemSetting is -2, so -2, -1, 0 and positive seconds pass; -3 is refused and the earlier
  // value stays in force.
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
