#include "game/misc/vr_pause_script.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/ui/rect_transform.h"

namespace {
// A UI panel's place on the HUD is its layout's, written into its transform on demand.
void ApplyLayout(const engine::Component* c) {
  if (auto* rect = c->GetComponent<engine::RectTransform>()) rect->ApplyLayout();
}
}  // namespace

void VrPauseScript::Start() {
  ApplyLayout(this);
  pausePosition = transform()->localPosition();
  pauseRotation = transform()->localRotation();
  pauseScale_ = transform()->localScale();
  pausePad = transform()->childCount() > 0 ? transform()->GetChild(0)->gameObject() : nullptr;
}

void VrPauseScript::Update() {
  if (mainCamera) {
    const float pitch = mainCamera->transform()->eulerAngles().x;
    const bool lookingDown = pitch > 45.0f && pitch < 90.0f;
    if (lookingDown && isAttached)
      Detach();
    else if (!lookingDown && !isAttached)
      Attach();
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::F3)) Attach();
  if (engine::Input::GetKeyDown(engine::KeyCode::F4)) Detach();
}

void VrPauseScript::Attach() {
  if (pausePad) pausePad->SetActive(false);
  isAttached = true;
  transform()->SetParent(vrHud, false);
  transform()->set_localPosition(pausePosition);
  transform()->set_localRotation(pauseRotation);
  // A detach keeps the size in the world, which changes the local scale under a scaled
  // parent: back on the HUD the panel takes its own scale again.
  transform()->set_localScale(pauseScale_);
}

void VrPauseScript::Detach() {
  if (pausePad) pausePad->SetActive(true);
  isAttached = false;
  ApplyLayout(this);  // where it stands on the HUD is where it stays
  transform()->SetParent(vrStatic, true);
}

void VrPauseScript::VisitFields(engine::FieldVisitor& v) {
  v.Required("vrHud", vrHud);
  v.Field("vrStatic", vrStatic);
  v.Field("mainCamera", mainCamera);
}
