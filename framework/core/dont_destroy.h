// DontDestroy: when it starts, its object is marked to survive scene loads.
#pragma once
#include "platform/engine/core/component.h"

namespace Veyra {

class DontDestroy : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(DontDestroy)
  void Start() override;
};

}  // namespace Veyra
