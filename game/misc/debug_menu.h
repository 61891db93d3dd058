// DebugMenu: the handlers of the debug panel's buttons and toggles: switch parts of the
// underwater look on and off, slow or speed game time, reload the scene, close the panel.
// Each handler is also a message of the same name, so the panel's widgets call it from
// scene data. Unset objects are left alone.
// A scene cannot name objects inside a prefab instance, so the look's groups are found by
// name: every group field left unset takes the direct child of `environment` named
// "Lights", "Plants", "Rocks", "Fish", "Caustics", "Particles" or "Sand" (when it wakes).
// The component sits on an object that stays active and opens and closes `panel` with
// `toggleKey`; opening selects the panel's first toggle, so the keyboard works at once.
// While the game is paused (time scale 0), Fast and Normal leave the pause alone and take
// effect when the game resumes. While one of `closeWhileShown` is shown (the run's game-over
// text), the panel is closed and F1 does not open it, so it never covers that screen.
// Depends on: engine scene manager, input, event system.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/input/key_code.h"

class DebugMenu : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(DebugMenu)

  /// Game-time scale of Fast.
  static constexpr float FAST_TIME_SCALE = 10;
  /// Game-time scale of Normal.
  static constexpr float NORMAL_TIME_SCALE = 1;

  engine::GameObject* lights = nullptr;       ///< the scene's lights
  engine::GameObject* sceneObject = nullptr;  ///< the scenery as a whole
  engine::GameObject* plants = nullptr;       ///< swaying plants
  engine::GameObject* rocks = nullptr;        ///< rocks
  engine::GameObject* fish = nullptr;         ///< fish schools
  engine::GameObject* caustics = nullptr;     ///< animated caustics
  engine::GameObject* particles = nullptr;    ///< bubbles and floating particles
  engine::GameObject* sand = nullptr;         ///< the sand floor
  /// The look's root, whose direct children fill the unset groups by name; may be null.
  engine::GameObject* environment = nullptr;
  /// The panel opened and closed (usually hidden at start); null: this object itself.
  engine::GameObject* panel = nullptr;
  /// Key name that opens and closes the panel (usually "F1"); empty: no key.
  std::string toggleKey = "F1";
  /// Screens the panel must not cover: while one of them is shown the panel stays closed.
  std::vector<engine::GameObject*> closeWhileShown;

  /// True while one of closeWhileShown is shown.
  [[nodiscard]] bool Covered() const;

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
  /// Game-time scale 10 (on resume while paused).
  void onFastclicked();
  /// Game-time scale 1 (on resume while paused).
  void onnormalClicked();

  /// Shows the panel and selects its first toggle (or other control) for the keyboard.
  void Open();
  /// True while the panel is shown.
  [[nodiscard]] bool IsOpen() const;
  /// The time scale waiting for the game to resume; 0 when none waits.
  [[nodiscard]] float PendingTimeScale() const { return pendingTimeScale_; }
  /// True while some debug menu's panel is shown (the keys then move its selection).
  [[nodiscard]] static bool AnyOpen();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  [[nodiscard]] engine::GameObject* Panel() const;
  void FillGroupsFromEnvironment();
  void SetTimeScale(float scale);

  engine::KeyCode key_ = engine::KeyCode::None;
  float pendingTimeScale_ = 0;
};
