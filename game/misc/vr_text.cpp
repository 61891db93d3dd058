#include "game/misc/vr_text.h"

#include "framework/input/universal_standalone_input_module.h"
#include "game/flow/application_model.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/text.h"

void VRText::Start() { Follow(); }
void VRText::LateUpdate() { Follow(); }

void VRText::Follow() {
  auto* label = GetComponent<engine::Text>();
  if (!label) return;
  const bool vr = ApplicationModel::vrEnabled();
  bool controller = false;
  if (vr && !vrControllerText.empty()) {
    // The scene's gaze module knows whether Enter clicks now (a key or pad was used).
    if (!module_.Get()) module_ = engine::FindObjectOfType<Veyra::UniversalStandaloneInputModule>();
    const Veyra::UniversalStandaloneInputModule* module = module_.Get();
    controller = module && module->SubmitClicks();
  }
  if (vr == shown_ && controller == controllerShown_) return;
  if (vr && !shown_) {
    normalText_ = label->text;
    normalFontSize_ = label->fontSize;
  }
  if (vr) {
    label->text = controller ? vrControllerText : vrText;
    if (vrFontSize > 0) label->fontSize = vrFontSize;
  } else {
    label->text = normalText_;
    label->fontSize = normalFontSize_;
  }
  shown_ = vr;
  controllerShown_ = controller;
}

void VRText::VisitFields(engine::FieldVisitor& v) {
  v.Field("vrText", vrText);
  v.Field("vrControllerText", vrControllerText);
  v.Field("vrFontSize", vrFontSize);
}
