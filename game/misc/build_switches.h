// Build switches: show or hide an object by the build's flags, once, when created.
// RecenteringDialog shows only in a Daydream build; CanvasActivation hides in one;
// DisableOnStart hides its object on its first frame whatever the build.
// Depends on: GameBuild.
#pragma once
#include "platform/engine/core/component.h"

/// The recentring hint of the hand-controller build: hidden unless the build has "DAYDREAM".
class RecenteringDialog : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(RecenteringDialog)
  void Awake() override;
};

/// A canvas the hand-controller build does without: hidden when the build has "DAYDREAM".
class CanvasActivation : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(CanvasActivation)
  void Awake() override;
};

/// Hides its object on its first frame (objects kept active in the scene so they wake).
class DisableOnStart : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(DisableOnStart)
  void Start() override;
};
