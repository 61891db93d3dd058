// StartupUI: the place of the optional start-up screen of the first scene (loading
// indicator, then a remotely configured message or the ready action at once).
// The framework root calls these four operations when the scene holds a StartupUI; the
// screen itself (message panel, buttons, VR placement) is built by the start-up screen
// work, which derives from this class. Until then the boot scene holds no StartupUI and
// the root performs its ready action itself.
#pragma once
#include "platform/engine/core/component.h"

namespace Veyra {

class StartupUI : public engine::Behaviour {
 public:
  /// Hides the loading indicator and the message panel.
  virtual void Init() = 0;
  /// Shows or hides the loading indicator.
  virtual void ActiveLoading(bool active) = 0;
  /// Places the screen in front of the VR viewer.
  virtual void EnterVRMode() = 0;
  /// At the end of start-up: shows the configured message, or performs the ready action.
  virtual void TryActivateMessage() = 0;
};

}  // namespace Veyra
