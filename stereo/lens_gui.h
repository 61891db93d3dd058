// LensGUI: the device menu. A right swipe of the first touch (in the window: a drag with
// the left mouse button) of at least SWIPE_PIXELS slides a panel in from the left edge in
// about 0.3 s; a left swipe slides it out. The panel, drawn with the skin "LensSkin"
// through the immediate GUI, offers the headset presets; pressing one sets it on the rig.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/ui/gui_skin.h"

namespace Veyra {

class LensController;

class LensGUI : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(LensGUI)

  /// Horizontal travel of a swipe that opens or closes the menu, in pixels.
  static constexpr float SWIPE_PIXELS = 150.0f;
  /// Seconds a full slide takes.
  static constexpr float SLIDE_SECONDS = 0.3f;
  /// The skin's resource.
  static constexpr const char* SKIN_RESOURCE = "LensSkin";

  /// The rig the menu controls (set by the rig's Init; process-wide, empty once it is gone).
  static engine::WeakRef<LensController>& controller();

  /// Touch x at the start and end of the last swipe.
  float beginX = 0.0f, endX = 0.0f;
  /// -(screen width × 0.25): the hidden position of the menu.
  float maxOffset = 0.0f;
  bool GUIVisible = false, showing = false, hiding = false;
  /// The skin the menu draws with.
  engine::GUISkin LensSkin;

  /// Starts showing the menu when it is hidden.
  void SwipeRight();
  /// Starts hiding the menu when it is visible.
  void SwipeLeft();
  /// The menu's panel width and its buttons' texts, in order.
  static constexpr const char* TITLE = "Choose a device";
  static constexpr const char* LABELS[4] = {"Default", "Altergaze", "Cardboard", "Firefly VR"};

  void Start() override;
  void Update() override;
  void OnGUI() override;

 private:
  void SetOffset(int offset);
  void Hide();
  int screenWidth_ = 0;
};

}  // namespace Veyra
