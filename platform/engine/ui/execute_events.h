// ExecuteEvents: sends a UI event to the components of an object that implement its
// handler interface: ExecuteEvents::Execute(go, data, &IPointerClickHandler::OnPointerClick).
// Only components that are enabled on an active object receive events.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/event_handlers.h"

namespace engine {

class ExecuteEvents {
 public:
  /// True when `c` may receive events now (enabled, object active).
  [[nodiscard]] static bool IsLive(const Component* c) {
    if (!c || !c->IsAlive() || !c->gameObject() || !c->gameObject()->activeInHierarchy()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->enabled();
    return true;
  }

  /// The live handlers of type H on `go`, in component order.
  template <class H>
  [[nodiscard]] static std::vector<H*> GetHandlers(const GameObject* go) {
    std::vector<H*> out;
    if (!go || !go->activeInHierarchy()) return out;
    for (const auto& c : go->Components())
      if (IsLive(c.get()))
        if (H* h = dynamic_cast<H*>(c.get())) out.push_back(h);
    return out;
  }

  /// Calls `fn` on every live H of `go`; true when there was at least one.
  template <class H, class Arg, class D>
  static bool Execute(GameObject* go, D& data, void (H::*fn)(Arg&)) {
    std::vector<H*> handlers = GetHandlers<H>(go);
    for (H* h : handlers) (h->*fn)(data);
    return !handlers.empty();
  }

  /// True when `go` has a live H.
  template <class H>
  [[nodiscard]] static bool CanHandleEvent(const GameObject* go) { return !GetHandlers<H>(go).empty(); }

  /// The first object from `go` up its ancestors that has a live H, or null.
  template <class H>
  [[nodiscard]] static GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* o = go; o; o = o->parent())
      if (CanHandleEvent<H>(o)) return o;
    return nullptr;
  }

  /// Sends the event to the first object from `go` up that handles it; returns that object or null.
  template <class H, class Arg, class D>
  static GameObject* ExecuteHierarchy(GameObject* go, D& data, void (H::*fn)(Arg&)) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute(target, data, fn);
    return target;
  }
};

}  // namespace engine
