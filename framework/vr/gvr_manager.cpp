#include "framework/vr/gvr_manager.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/scene/instantiate.h"
#include "platform/engine/scene/scene_manager.h"

namespace Veyra {

void GvrManager::Awake() {
  _seen = gvrControllerPointer;
  _alive = gvrControllerPointer;
  engine().DontDestroyOnLoad(gameObject());
  _subscription = engine::SceneManager::activeSceneChanged().Add([this](engine::Scene*, engine::Scene*) {
    OnActiveSceneChanged();
  });
}

void GvrManager::OnDestroy() {
  if (_subscription) engine::SceneManager::activeSceneChanged().Remove(_subscription);
  _subscription = 0;
}

void GvrManager::OnActiveSceneChanged() {
  if (gvrControllerPointer != _seen) {  // set since: alive now
    _seen = gvrControllerPointer;
    _alive = gvrControllerPointer;
  }
  if (gvrControllerPointer && !_alive.Get()) gvrControllerPointer = _seen = nullptr;
  if (!gvrControllerPointer) return;
  engine::Camera* main = engine::Camera::main();
  if (!main) {
    engine::Log::Warning("veyra", "GvrManager: the new scene has no main camera for the controller pointer");
    return;
  }
  engine::GameObject* pointer =
      engine::Instantiate(gvrControllerPointer, engine::Vector3::zero(), engine::Quaternion::identity());
  if (!pointer) return;
  pointer->transform()->SetParent(main->transform(), false);
  pointer->SetActive(true);
}

void GvrManager::VisitFields(engine::FieldVisitor& v) { v.Field("gvrControllerPointer", gvrControllerPointer); }

void GvrControllerSettings::VisitFields(engine::FieldVisitor& v) {
  v.Field("controllerPosition", controllerPosition);
  v.Field("laserPointerMaxDistance", laserPointerMaxDistance);
  v.Field("rectileMaxDistance", rectileMaxDistance);
}

}  // namespace Veyra
