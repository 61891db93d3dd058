// VRText: a label that says something else while VR is on, for hints that name the desktop's
// keys and a mouse ("Enter: Retry") where a player in a headset looks at buttons instead.
// The label's own text comes back when VR goes off.
#pragma once
#include <string>

#include "platform/engine/core/component.h"

class VRText : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(VRText)

  /// What the label says in VR.
  std::string vrText;

  void Start() override;
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void Follow();
  bool shown_ = false;
  std::string normalText_;
};
