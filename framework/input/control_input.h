// ControlInput: named input from every source (controllers, keyboard, gaze).
// What exists so far: the component the framework root creates on "[input]", keeping the
// settings it is given at "SystemInit". The input merging comes with the input work.
#pragma once
#include "platform/engine/core/component.h"

namespace engine {
class GameObject;
}

namespace Veyra {

class Settings;
struct BuildProfile;

class ControlInput : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ControlInput)

  /// Keeps the settings and their build profile (message "SystemInit" with the settings object).
  void SystemInit(engine::GameObject* settingsObject);

  void DeclareMessages(engine::MessageTable& table) override;

  Settings* _settings = nullptr;   ///< the framework's settings, once given
  BuildProfile* _bp = nullptr;     ///< their build profile, once given
};

}  // namespace Veyra
