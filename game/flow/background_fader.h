// BackgroundFader: the fade-out that ends a scene. Each time its object is shown it plays
// the fade ("gameOver" on its animator), asks for an interstitial and, when a scene to load
// is set, prepares experience ads and loads that scene 1.5 s of game time later.
#pragma once
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Animator;
}

class BackgroundFader : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(BackgroundFader)

  /// Trigger of the fade animation.
  static constexpr const char* FADE_TRIGGER = "gameOver";
  /// Game seconds from the start of the fade to the load (1.5).
  static constexpr float FADE_SECONDS = 1.5f;

  /// The animator on the same object, taken when the component is created; may be null.
  engine::Animator* animator = nullptr;
  /// Scene loaded after the fade; empty: only fade.
  std::string sceneToLoad;

  void Awake() override;
  void OnEnable() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  engine::Routine FadeOut();
};
