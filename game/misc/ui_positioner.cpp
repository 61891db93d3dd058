/*
 * Rescales one anchored y, once, from Start.
 */
#include "game/misc/ui_positioner.h"

#include "game/misc/build_query.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/rect_transform.h"

void UIPositioner::Start() {
  auto* rect = GetComponent<engine::RectTransform>();
  if (!rect) {
    engine::Log::Warning("game", "UIPositioner on '" + name() + "' has no RectTransform: nothing moved");
    return;
  }
  // With a factor of 0.75 a y of 90 becomes 120 and -90 becomes -120, while 0 stays put.
  rect->anchoredPosition.y /= GameBuild::ScreenFitFactor();
}
