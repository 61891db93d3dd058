#include "framework/core/dont_destroy.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace Veyra {

void DontDestroy::Start() {
  engine::GameObject* object = gameObject();
  // Only a root object can move to the persistent scene; a child goes with its root.
  while (object && object->parent()) object = object->parent();
  if (object) engine().DontDestroyOnLoad(object);
}

}  // namespace Veyra
