#include "game/misc/fps_hud.h"

#include <cstdio>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/text.h"

std::string FPSHud::FormatFps(float fps) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f FPS", static_cast<double>(fps));
  return buf;
}

void FPSHud::Start() {
  txtFPS = GetComponent<engine::Text>();
  if (!txtFPS) {
    engine::Log::Warning("game", "UtilityFramesPerSecond needs a Text component!");
    set_enabled(false);
    return;
  }
  timeleft = updateInterval;
}

void FPSHud::Update() {
  const float dt = engine::Time::deltaTime();
  // Paused (time scale 0) a frame takes no game time: nothing to measure, and the ratio
  // would be 0 / 0 and turn the label into "nan FPS" for good.
  if (!(dt > 0)) return;
  timeleft -= dt;
  accum += engine::Time::timeScale() / dt;
  ++frames;
  if (timeleft <= 0) {
    if (txtFPS) txtFPS->text = FormatFps(accum / static_cast<float>(frames));
    accum = 0;
    frames = 0;
    timeleft = updateInterval;
  }
}

void FPSHud::VisitFields(engine::FieldVisitor& v) { v.Field("updateInterval", updateInterval); }
