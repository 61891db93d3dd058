// DebugMenu: the handlers of the debug panel's buttons and toggles: switch parts of the
// underwater look on and off, slow or speed game time, reload the scene, close the panel.
// Each handler is also a message of the same name, so the panel's widgets call it from
// scene data. Unset objects are left alone.
// Depends on: engine scene manager.
#pragma once
#include "platform/engine/core/component.h"

class DebugMenu : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(DebugMenu)

  engine::GameObject* lights = nullptr;       ///< the scene's lights
  engine::GameObject* sceneObject = nullptr;  ///< the scenery as a whole
  engine::GameObject* plants = nullptr;       ///< swaying plants
  engine::GameObject* rocks = nullptr;        ///< rocks
  engine::GameObject* fish = nullptr;         ///< fish schools
  engine::GameObject* caustics = nullptr;     ///< animated caustics
  engine::GameObject* particles = nullptr;    ///< bubbles and floating particles
  engine::GameObject* sand = nullptr;         ///< the sand floor

  void OnLightsClicked(bool show);
  void OnSceneObjectClicked(bool show);
  void OnPlantsClicked(bool show);
  void OnRocksClicked(bool show);
  void OnFishClicked(bool show);
  void OnCausticsClicked(bool show);
  void OnParticlesClicked(bool show);
  void OnSandClicked(bool show);
  /// Hides the debug menu.
  void OnExitClicked();
  /// Reloads the current scene (at the end of the frame).
  void OnRestartClicked();
  /// Game-time scale 10.
  void onFastclicked();
  /// Game-time scale 1.
  void onnormalClicked();

  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;
};
