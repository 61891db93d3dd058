// VYRuntime: the empty component of the hidden persistent host object "[vy-runtime]", on which
// static framework interfaces run their routines when no framework root exists.
#pragma once
#include "platform/engine/core/component.h"

namespace VY::Internal {

class VYRuntime : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(VYRuntime)
  /// Name of the host object.
  static constexpr const char* OBJECT_NAME = "[vy-runtime]";
};

}  // namespace VY::Internal
