// CanvasGroup: fades, locks and hides from the pointer a whole UI subtree at once.
// Groups nest: alphas multiply and any group that refuses interaction or raycasts wins,
// up to a group that ignores its parents.
#pragma once
#include "platform/engine/core/component.h"

namespace engine {

class CanvasGroup final : public Behaviour {
 public:
  ENGINE_COMPONENT(CanvasGroup)

  /// Opacity of everything below, 0..1 (usually 1).
  float alpha = 1;
  /// Whether the selectables below accept input (usually true).
  bool interactable = true;
  /// Whether the graphics below can be hit by the pointer (usually true).
  bool blocksRaycasts = true;
  /// Stops the walk up: groups above this one do not apply (usually false).
  bool ignoreParentGroups = false;

  /// Product of the alphas of the enabled groups on `object` and above.
  [[nodiscard]] static float EffectiveAlpha(const GameObject* object);
  /// False when an enabled group on `object` or above refuses interaction.
  [[nodiscard]] static bool AllowsInteraction(const GameObject* object);
  /// False when an enabled group on `object` or above refuses raycasts.
  [[nodiscard]] static bool AllowsRaycasts(const GameObject* object);

  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
