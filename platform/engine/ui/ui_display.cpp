#include "platform/engine/ui/ui_display.h"

#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {
namespace {

constexpr Vector2 USUAL_SIZE{1280, 720};

// Each engine has its own display size: one set under an engine never shows under another.
struct DisplaySize final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  Vector2 size = USUAL_SIZE;
};

}  // namespace

Vector2 UIDisplay::Size() {
  Engine* e = Engine::CurrentOrNull();
  const DisplaySize* d = e ? e->FindSystem<DisplaySize>() : nullptr;
  return d ? d->size : USUAL_SIZE;
}

void UIDisplay::SetSize(Vector2 pixels) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) {
    Log::Warning("ui", "UIDisplay::SetSize without an engine is ignored");
    return;
  }
  e->System<DisplaySize>().size = {pixels.x < 1 ? 1 : pixels.x, pixels.y < 1 ? 1 : pixels.y};
}

}  // namespace engine
