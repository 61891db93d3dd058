// DaydreamPointerToGazeObject: a marker on objects that the hand controller's pointer treats
// as gaze objects. It has no behaviour of its own.
#pragma once
#include "platform/engine/core/component.h"

namespace Veyra::Internal {

class DaydreamPointerToGazeObject : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(DaydreamPointerToGazeObject)
};

}  // namespace Veyra::Internal
