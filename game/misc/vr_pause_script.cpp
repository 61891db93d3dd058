/*
 * Moves the panel between two parents by camera pitch. Start records the local pose that Attach
 * later restores, so it must run first; Update compares the pitch with isAttached and so reparents
 * only on a change. The keys are read after that, and with a camera set the next Update reverses a
 * key's choice that disagrees with the pitch.
 */
#include "game/misc/vr_pause_script.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"

void VrPauseScript::Start() {
  pausePosition = transform()->localPosition();
  pauseRotation = transform()->localRotation();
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
  // Local values count from the parent, so the pose is written after SetParent.
  transform()->set_localPosition(pausePosition);
  transform()->set_localRotation(pauseRotation);
}

void VrPauseScript::Detach() {
  if (pausePad) pausePad->SetActive(true);
  isAttached = false;
  // Here true keeps the world pose, so the panel does not jump when its parent changes.
  transform()->SetParent(vrStatic, true);
}

void VrPauseScript::VisitFields(engine::FieldVisitor& v) {
  v.Field("vrHud", vrHud);
  v.Field("vrStatic", vrStatic);
  v.Field("mainCamera", mainCamera);
}
