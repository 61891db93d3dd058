/*
 * Copies the media screen's current width and height into the UI model, converted to floats.
 */
#include "platform/gfx/text/screen_ui_display.h"

#include "platform/engine/media/screen.h"
#include "platform/engine/ui/ui_display.h"

namespace engine {

void ScreenUIDisplay::Sync() {
  UIDisplay::SetSize({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

}  // namespace engine
