// GvrManager: places the hand controller's pointer (a template object from the scene)
// under the main camera of every newly activated scene; it survives scene loads itself.
// GvrControllerSettings and GvrControllerTransformManager: configuration holders of the
// hand-controller set-up, without behaviour.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

namespace engine {
class GameObject;
}

namespace Veyra {

class GvrManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(GvrManager)

  /// Template of the hand-controller pointer (scene data).
  engine::GameObject* gvrControllerPointer = nullptr;

  /// Copies the pointer under the main camera (at its origin, no rotation) and activates it.
  void OnActiveSceneChanged();

  void Awake() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  int _subscription = 0;
  // The template as last seen alive: one left behind in an unloaded scene is not copied.
  engine::GameObject* _seen = nullptr;
  engine::WeakRef<engine::GameObject> _alive;
};

class GvrControllerSettings : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(GvrControllerSettings)
  engine::Vector3 controllerPosition;
  int laserPointerMaxDistance = 0;
  int rectileMaxDistance = 0;
  void VisitFields(engine::FieldVisitor& v) override;
};

class GvrControllerTransformManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(GvrControllerTransformManager)
};

}  // namespace Veyra
