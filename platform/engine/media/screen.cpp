#include "platform/engine/media/screen.h"

#include <limits>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {
namespace {

constexpr const char* TAG = "screen";

// Each engine has its own screen: a size set under one never shows under another.
struct ScreenState final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  int width = Screen::DEFAULT_WIDTH;
  int height = Screen::DEFAULT_HEIGHT;
  float dpi = Screen::DEFAULT_DPI;
  int sleepTimeout = Screen::SYSTEM_SETTING;
};

// The current engine's screen, or null when none runs or nothing was set under it.
const ScreenState* Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindSystem<ScreenState>() : nullptr;
}

// The current engine's screen to change; null (logged) when no engine runs.
ScreenState* Change(const char* what) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) {
    Log::Warning(TAG, std::string(what) + " without an engine is ignored");
    return nullptr;
  }
  return &e->System<ScreenState>();
}

}  // namespace

int Screen::width() {
  const ScreenState* s = Find();
  return s ? s->width : DEFAULT_WIDTH;
}

int Screen::height() {
  const ScreenState* s = Find();
  return s ? s->height : DEFAULT_HEIGHT;
}

float Screen::dpi() {
  const ScreenState* s = Find();
  return s ? s->dpi : DEFAULT_DPI;
}

void Screen::SetResolution(int width, int height) {
  ScreenState* s = Change("SetResolution");
  if (!s) return;
  s->width = width < 1 ? 1 : width;
  s->height = height < 1 ? 1 : height;
}

void Screen::SetDpi(float dpi) {
  if (!(dpi > 0)) {
    Log::Warning(TAG, "refused a screen density of " + std::to_string(dpi));
    return;
  }
  if (ScreenState* s = Change("SetDpi")) s->dpi = dpi;
}

int Screen::sleepTimeout() {
  const ScreenState* s = Find();
  return s ? s->sleepTimeout : SYSTEM_SETTING;
}

void Screen::set_sleepTimeout(int value) {
  if (ScreenState* s = Change("sleepTimeout")) s->sleepTimeout = value;
}

void Screen::Reset() {
  Engine* e = Engine::CurrentOrNull();
  ScreenState* s = e ? e->FindSystem<ScreenState>() : nullptr;
  if (s) {
    s->width = DEFAULT_WIDTH;
    s->height = DEFAULT_HEIGHT;
    s->dpi = DEFAULT_DPI;
    s->sleepTimeout = SYSTEM_SETTING;
  }
}

}  // namespace engine
