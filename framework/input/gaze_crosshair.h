// GazeCrosshair: the reticle in front of the VR camera (normally a child of it). Each gaze
// frame the input module tells it what UI element it is over (OnUpdateOverUI); it moves the
// reticle to that depth, or to the depth of a scene object under it, keeping its apparent
// size. Every frame it also casts a physics ray through itself and tells the scene object
// under it (an IGvrGazeResponder) when the gaze comes and goes; it never triggers it.
// OnGazeEnter/Exit/Select/Update are hooks for derived reticles (dwell progress, dilation).
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/event_data.h"

namespace engine {
class Transform;
}

namespace Veyra {

class IGvrGazeResponder;

class GazeCrosshair : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(GazeCrosshair)

  /// Show the reticle only while it is over a UI element (usually false).
  bool onlyWhenOverUI = false;
  /// Move the reticle to the depth of the UI element hit (usually true).
  bool depthAlign = true;
  /// Move the reticle to the depth of a scene object hit (usually true).
  bool depthAlign3D = true;
  /// Reticle distance when nothing nearer is hit (usually 4).
  float defaultDistance = 4;
  /// Reticle scale per unit of distance (usually 0.01).
  float defaultScale = 0.01f;
  /// Range of the scene raycast; 0 or less turns it off (usually 10).
  float rayCastObjectDistance = 10;
  /// The reticle object (scene data).
  engine::Transform* crosshair = nullptr;

  /// The reticle is switched on (usually true).
  bool _enabled = true;
  /// Distance to the scene object under the reticle, 0 when none.
  float _hitDistanceScenery = 0;
  /// The scene responder looked at now (a component implementing IGvrGazeResponder), or none.
  engine::WeakRef<engine::Component> _currentGazeObject;

  /// The reticle object is active only when `visible` and switched on.
  void ShowCrosshair(bool visible);
  /// Reticle object active and switched on.
  [[nodiscard]] bool IsVisible() const;
  /// Switched on.
  [[nodiscard]] bool IsEnabled() const { return _enabled; }
  /// Switches the reticle on or off (and shows or hides it accordingly).
  void EnableCrosshair(bool turnOn);
  /// The reticle's world position (this object's without a reticle).
  [[nodiscard]] engine::Vector3 GetCrosshairPosition() const;
  /// Puts the reticle `distance` units ahead of this object, scaled defaultScale × distance.
  void SetCrosshairDistance(float distance);
  /// The responder looked at now, or null.
  [[nodiscard]] IGvrGazeResponder* CurrentGazeObject() const;

  /// Every gaze frame, with the UI element under the reticle (an invalid result for none).
  virtual void OnUpdateOverUI(const engine::RaycastResult& result);
  /// Hooks for derived reticles; nothing here.
  virtual void OnGazeEnter(engine::GameObject* target) { (void)target; }
  virtual void OnGazeExit(engine::GameObject* target) { (void)target; }
  virtual void OnGazeSelect(engine::GameObject* target) { (void)target; }
  virtual void OnGazeUpdate(engine::GameObject* target, float percentage) {
    (void)target;
    (void)percentage;
  }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void SetCurrentGazeObject(engine::Component* responder);
};

}  // namespace Veyra
