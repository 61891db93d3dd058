#include "game/misc/vr_text.h"

#include "game/flow/application_model.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/text.h"

void VRText::Start() { Follow(); }
void VRText::LateUpdate() { Follow(); }

void VRText::Follow() {
  auto* label = GetComponent<engine::Text>();
  const bool vr = ApplicationModel::vrEnabled();
  if (!label || vr == shown_) return;
  if (vr) {
    normalText_ = label->text;
    label->text = vrText;
  } else {
    label->text = normalText_;
  }
  shown_ = vr;
}

void VRText::VisitFields(engine::FieldVisitor& v) { v.Field("vrText", vrText); }
