// UIPositioner: on screens narrower than 16:9 moves its element away from the centre line,
// dividing the y of its anchored position by the screen-fit factor, once, on its first frame.
// Depends on: GameBuild, engine RectTransform.
#pragma once
#include "platform/engine/core/component.h"

class UIPositioner : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(UIPositioner)
  void Start() override;
};
