// UniversalStandaloneInputModule: the UI input module every event system of the app runs.
// In normal mode it is the input-mapping package's UI module (keyboard, controller, mouse
// and touch navigation). In VR mode, when the build profile's inputVRGaze is set, it drives
// the UI from the gaze reticle instead: it raycasts the UI from the reticle's screen point,
// tracks the clickable element looked at, fills a dwell progress on the real-time clock and
// clicks after the dwell time (Gaze), on "Submit" or a screen tap (Click), or by dwell until
// a controller has been used and by click from then on (GazeIfNoController).
// A target's dwell is gated and shown by its own GazeInteraction (on it or an ancestor);
// a target without one gets no timed click.
#pragma once
#include <memory>
#include <string>

#include "framework/input/control_input.h"
#include "framework/input/gaze_event.h"
#include "framework/input/gaze_camera.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/event_data.h"
#include "platform/sdk/input/player_input_module.h"

namespace Veyra {

class GazeCrosshair;
class GazeInteraction;

class UniversalStandaloneInputModule : public sdk::input::PlayerInputModule {
 public:
  [[nodiscard]] const char* TypeName() const override { return "UniversalStandaloneInputModule"; }

  /// Largest squared screen distance (pixels²) between press and release that is a tap.
  static constexpr float TAP_DRAGMARGIN = 30;
  /// The click time after a click: never due (the largest finite float).
  static constexpr float NEVER = 3.4028235e38f;
  /// Dwell time used when the one given is not a positive number of seconds.
  static constexpr float DEFAULT_GAZE_TIME = 2;

  /// `seconds` when it is a positive, finite dwell time; otherwise a warning naming `source`
  /// and DEFAULT_GAZE_TIME. A dwell of 0, below 0 or NaN would click whatever is looked at
  /// on the first frame.
  [[nodiscard]] static float ValidGazeTime(float seconds, const std::string& source);

  /// Set once the module has asked to be activated on its own (before VR or input asked).
  bool activeOnceForInit = false;
  /// Raised with the clickable element when it starts being looked at, is clicked, stops being looked at.
  GazeEvent<engine::GameObject*> OnGazeEnter, OnGazeSelect, OnGazeExit;
  /// Raised with the element and the dwell progress 0..1.
  GazeEvent<engine::GameObject*, float> OnGazeUpdate;
  /// How a gaze click is made (usually Click).
  GazeMode mode = GazeMode::Click;
  /// Dwell time of a timed click, in seconds (usually 2). A value that is not a positive
  /// number is refused with a warning when the dwell starts, and 2 is used.
  float GazeTimeInSeconds = DEFAULT_GAZE_TIME;
  /// Dwell progress 0..1 of the current target.
  float gazePercentage = 0;
  /// The last gaze raycast result.
  engine::RaycastResult CurrentRaycast;
  /// Screen position where the primary button went down.
  engine::Vector3 mouseDownPos;
  /// A tap was detected this frame.
  bool tapDetected = false;
  /// The gaze pointer's event record, made on first use.
  std::unique_ptr<engine::PointerEventData> pointerEventData;
  /// The clickable element looked at now.
  engine::WeakRef<engine::GameObject> currentLookAtHandler;
  /// Real time (seconds since start-up) at which the timed click is due.
  float currentLookAtHandlerClickTime = 0;
  /// The reticle in use.
  engine::WeakRef<GazeCrosshair> _pointer;
  /// The looked-at element's GazeInteraction, or none.
  engine::WeakRef<GazeInteraction> _gi;

  /// False until the framework has started; true while VR is on; otherwise true the first
  /// time it is asked, then the package module's answer.
  [[nodiscard]] bool ShouldActivateModule() override;
  /// Nothing until the framework has started; gaze in VR with inputVRGaze; else the package module's.
  void Process() override;

  /// True when "Submit" (Enter, A) or a tap clicks what is looked at now: Click mode, or
  /// GazeIfNoController once a controller (a key or pad) has been used.
  [[nodiscard]] bool SubmitClicks() const;

  /// The gaze pointer: its screen point from the reticle, the UI under it, enter and exit.
  void HandleLook();
  /// Dwell, taps and "Submit", and the click.
  void HandleSelection();

  void VisitFields(engine::FieldVisitor& v) override;

 protected:
  /// The framework's named input, or null before start-up.
  [[nodiscard]] virtual ControlInput* NamedInput() const;
  /// The mode this frame: GazeIfNoController is Gaze until a controller was used, then Click for good.
  [[nodiscard]] GazeMode EffectiveMode();

 private:
  void GazeEnter(engine::GameObject* target);
  void GazeExit(engine::GameObject* target);
  void GazeUpdate(engine::GameObject* target, float percentage);
  void GazeSelect(engine::GameObject* target);
  void Click();
  void DetectTap();
  // Every raycaster of the event system, world-space canvases without a camera seen through the VR camera.
  void RaycastGaze(engine::Camera* camera);
  // GazeTimeInSeconds, or the default (said once per bad value) when it is not a dwell time.
  float DwellTime();

  float refusedGazeTime_ = 0;
  bool refusedOnce_ = false;

  GazeUICamera gazeCamera_;
};

}  // namespace Veyra
