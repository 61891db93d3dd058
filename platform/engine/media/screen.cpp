#include "platform/engine/media/screen.h"

#include <string>

#include "platform/engine/core/log.h"

namespace engine {
namespace {

struct ScreenState {
  int width = Screen::DEFAULT_WIDTH;
  int height = Screen::DEFAULT_HEIGHT;
  float dpi = Screen::DEFAULT_DPI;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

void Screen::SetResolution(int width, int height) {
  State().width = width < 1 ? 1 : width;
  State().height = height < 1 ? 1 : height;
}

void Screen::SetDpi(float dpi) {
  if (!(dpi > 0)) {
    Log::Warning("screen", "refused a screen density of " + std::to_string(dpi));
    return;
  }
  State().dpi = dpi;
}

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace engine
