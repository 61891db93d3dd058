// UniversalVRViewer: the VR viewer on a scene's head camera. It registers itself as the
// current viewer (the VR system takes its camera as the VR camera and its transform as the
// head), switches VR on or off at scene start as its start mode says, and keeps the gaze
// reticle in step with the VR state. Its own reticle (defaultReticle: set in the scene, else
// the first GazeCrosshair below the viewer's object, such as a reticle prefab under the
// camera) is hidden from its creation until VR shows it.
#pragma once
#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace Veyra {

class GazeCrosshair;

class UniversalVRViewer : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(UniversalVRViewer)

  /// What to do with VR when the scene starts.
  enum class StartMode : int32_t { Off = 0, On = 1, KeepCurrent = 2 };

  /// Usually KeepCurrent.
  StartMode startMode = StartMode::KeepCurrent;
  /// Show the gaze reticle while VR is on (usually true).
  bool enableReticleVR = true;
  /// The viewer's own reticle (scene data; unset: the first GazeCrosshair below this object).
  GazeCrosshair* defaultReticle = nullptr;
  /// The VR state last seen (starts false).
  bool _vrEnabled = false;
  /// The current viewer (the last one created), or null.
  static UniversalVRViewer*& _instance();

  /// Asks the VR system to switch VR on or off, without callbacks.
  void EnableVR(bool turnOn);
  /// The VR system's IsVREnabled().
  [[nodiscard]] bool IsVREnabled() const;
  /// The VR system's IsVREnabled(); false without one.
  [[nodiscard]] static bool vrMode();
  /// The VR system's IsRequestingExit().
  [[nodiscard]] bool EscapePressed() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;


 private:
  engine::Routine ViewerStart();
};

}  // namespace Veyra
