// Application events: pause, focus and quit.
#include "platform/engine/core/engine.h"

#include "platform/engine/core/game_object.h"

namespace engine {

// ---------------------------------------------------------------- application

void Engine::NotifyActiveComponents(const std::function<void(Component*)>& call) {
  ForEachObject([&call](GameObject* g) {
    if (!g->activeInHierarchy()) return;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (c->enabledCalled_) call(c);
    }
  });
}

void Engine::SetApplicationPaused(bool paused) {
  paused_ = paused;
  NotifyActiveComponents([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
  focused_ = focused;
  NotifyActiveComponents([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::Quit(int exitCode) {
  quitRequested_ = true;
  exitCode_ = exitCode;
}

}  // namespace engine
