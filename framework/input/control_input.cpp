// ControlInput: keeping the settings given at "SystemInit".
#include "framework/input/control_input.h"

#include "framework/core/settings.h"
#include "platform/engine/core/game_object.h"

namespace Veyra {

void ControlInput::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("SystemInit", &ControlInput::SystemInit);
}

void ControlInput::SystemInit(engine::GameObject* settingsObject) {
  _settings = settingsObject ? settingsObject->GetComponent<Settings>() : nullptr;
  _bp = _settings ? _settings->BuildProfile() : nullptr;
}

}  // namespace Veyra
