#include "platform/engine/ui/ui_display.h"

namespace engine {
namespace {
Vector2& SizeSlot() {
  static Vector2 size{1280, 720};
  return size;
}
}  // namespace

Vector2 UIDisplay::Size() { return SizeSlot(); }

void UIDisplay::SetSize(Vector2 pixels) {
  SizeSlot() = {pixels.x < 1 ? 1 : pixels.x, pixels.y < 1 ? 1 : pixels.y};
}

}  // namespace engine
