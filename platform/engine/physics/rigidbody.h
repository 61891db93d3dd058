// Rigidbody: groups the colliders of an object and its children into one body.
// There are no dynamics: a body only decides whether its colliders take part in contacts
// and queries, and receives its colliders' trigger contacts on its own object as well.
#pragma once
#include "platform/engine/core/component.h"

namespace engine {

class Rigidbody final : public Component {
 public:
  ENGINE_COMPONENT(Rigidbody)

  /// False: the body's colliders give no contacts and no ray hits (usually true).
  bool detectCollisions = true;
  /// Moved by game code rather than simulated; kept for the game, no effect on triggers (usually false).
  bool isKinematic = false;

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
