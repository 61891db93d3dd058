// IGvrGazeResponder: what a scene object with a collider implements to react to gaze — the
// reticle coming onto it, leaving it, and a trigger (a tap or click while looked at).
// Implemented by components; ResponderOf finds the live one on an object.
#pragma once
#include "platform/engine/core/object.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace Veyra {

class IGvrGazeResponder {
 public:
  virtual ~IGvrGazeResponder() = default;
  /// The gaze came onto the object.
  virtual void OnGazeEnter() = 0;
  /// The gaze left the object.
  virtual void OnGazeExit() = 0;
  /// The object was triggered while looked at.
  virtual void OnGazeTrigger() = 0;
};

/// The first enabled component of `go` that is an IGvrGazeResponder, or null.
[[nodiscard]] engine::Component* ResponderOf(engine::GameObject* go);
/// The responder interface of a component found by ResponderOf (null for null).
[[nodiscard]] IGvrGazeResponder* AsResponder(engine::Component* c);
/// Makes `next` the current responder: the old one (if any) gets OnGazeExit, then the new
/// one (if any) OnGazeEnter; nothing when it already is the current one.
void SwitchResponder(engine::WeakRef<engine::Component>& current, engine::Component* next);

}  // namespace Veyra
