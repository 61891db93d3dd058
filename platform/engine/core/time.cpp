// The Time facade: the clock of the current engine.
#include "platform/engine/core/engine.h"

namespace engine {

// ---------------------------------------------------------------- Time

float Time::unscaledDeltaTime() { return static_cast<float>(Engine::Current().clock().UnscaledDeltaTime()); }
float Time::time() { return static_cast<float>(Engine::Current().clock().Time()); }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().clock().UnscaledTime()); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Current().clock().RealtimeSinceStartup()); }
int64_t Time::frameCount() { return Engine::Current().clock().FrameCount(); }
float Time::timeScale() { return static_cast<float>(Engine::Current().clock().TimeScale()); }
void Time::set_timeScale(float scale) { Engine::Current().clock().SetTimeScale(scale); }

}  // namespace engine
