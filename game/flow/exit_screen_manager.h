// ExitScreenManager: the exit question. Yes quits the app; No (or Back) shows the loading
// screen and returns to the main menu, once: later clicks while the menu loads do nothing.
#pragma once
#include "platform/engine/core/component.h"

class ExitScreenManager : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ExitScreenManager)

  /// Shown while the main menu loads; set in the scene.
  engine::GameObject* loadingScreen = nullptr;

  void Start() override;
  void Update() override;
  /// Quits the app through the framework root.
  void OnYesClicked();
  /// Shows the loading screen and loads "MainMenu".
  void OnNoClicked();

  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  bool returning_ = false;
};
