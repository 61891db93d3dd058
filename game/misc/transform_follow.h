// TransformFollow: keeps its object at a fixed offset from another, every frame.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class Transform;
}

class TransformFollow : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(TransformFollow)

  /// The transform to follow (none: the object stays where it is).
  engine::Transform* transformToFollow = nullptr;
  /// World offset from the followed position (usually zero).
  engine::Vector3 offset{};

  void Update() override;
  void VisitFields(engine::FieldVisitor& v) override;
};
