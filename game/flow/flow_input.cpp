/*
 * Answers whether Back went down, checking that the framework has finished starting before it
 * fetches the input object.
 */
#include "game/flow/flow_input.h"

#include "framework/core/vy_api.h"
#include "framework/input/control_input.h"

bool BackPressedThisFrame() {
  if (!Veyra::VyApi::IsInitDone()) return false;
  Veyra::ControlInput* input = Veyra::VyApi::Input();
  return input && input->GetButtonDown(Veyra::ControlInput::_BACK);
}
