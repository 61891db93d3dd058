/*
 * Combines the enabled groups on an object and its ancestors into one alpha or one yes-or-no
 * answer. The three queries share a single upward walk, which ends at a refusal, at the top, or
 * after an object whose group ignores its parents.
 */
#include "platform/engine/ui/canvas_group.h"

#include "platform/engine/core/game_object.h"

namespace engine {
namespace {
// Calls fn for every enabled group from `object` up; fn returns false to stop early.
template <class Fn>
void ForEachGroup(const GameObject* object, Fn fn) {
  for (const GameObject* o = object; o; o = o->parent()) {
    bool stop = false;
    for (CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!fn(*g)) return;
      // Only marks the stop, so the other groups on this same object still apply before the walk
      // ends.
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
  float a = 1;
  ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; return true; });
  return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  bool ok = true;
  // Returning the flag ends the walk at the first refusal; otherwise a permissive group higher up
  // would overwrite it.
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = g.interactable; return ok; });
  return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
  bool ok = true;
  ForEachGroup(object, [&](const CanvasGroup& g) { ok = g.blocksRaycasts; return ok; });
  return ok;
}

void CanvasGroup::VisitFields(FieldVisitor& v) {
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
  v.Field("ignoreParentGroups", ignoreParentGroups);
}

}  // namespace engine
