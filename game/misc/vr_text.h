// VRText: a label that says something else while VR is on, for hints that name the desktop's
// keys and a mouse ("Enter: Retry") where a player in a headset looks at buttons instead.
// Once a key or pad has been used, where the gaze menus then click with Enter or A, it says
// `vrControllerText` instead (when set). The label's own text comes back when VR goes off.
#pragma once
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace Veyra {
class UniversalStandaloneInputModule;
}

class VRText : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(VRText)

  /// What the label says in VR.
  std::string vrText;
  /// What it says in VR once Enter or A clicks the button looked at (empty: vrText).
  std::string vrControllerText;
  /// Its font size in VR, where the panel hangs a few metres off (0: unchanged).
  int vrFontSize = 0;

  void Start() override;
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Follow();
  bool shown_ = false;
  bool controllerShown_ = false;
  engine::WeakRef<Veyra::UniversalStandaloneInputModule> module_;
  std::string normalText_;
  int normalFontSize_ = 0;
};
