// EnabledList<T>: the current engine's enabled components of one kind (cameras, lights,
// canvases, raycasters, selectables, event systems), in enable order. Each engine keeps its own as one
// of its systems, made on the first Add, so two engines never see each other's; with no
// engine the list reads empty.
#pragma once
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/engine/core/engine.h"

namespace engine {

template <class T>
class EnabledList final : public EngineSystem {
 public:
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }

  /// The current engine's list (empty with no engine or before the first Add).
  [[nodiscard]] static const std::vector<T*>& Items() {
    static const std::vector<T*> none;
    const std::vector<T*>* items = Find();
    return items ? *items : none;
  }
  /// The current engine's list to change, or null when it has none.
  [[nodiscard]] static std::vector<T*>* Find() {
    Engine* e = Engine::CurrentOrNull();
    EnabledList* list = e ? e->FindSystem<EnabledList>() : nullptr;
    return list ? &list->items_ : nullptr;
  }
  /// Adds `item` at the end of the current engine's list (an engine must be running).
  static void Add(T* item) {
    std::vector<T*>& items = Engine::Current().System<EnabledList>().items_;
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
  }
  /// Takes `item` out of the current engine's list.
  static void Remove(T* item) {
    if (std::vector<T*>* items = Find()) std::erase(*items, item);
  }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
