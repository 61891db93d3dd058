// InternalUtil: finds the behaviour on which static framework interfaces (the ad facade, the
// asset-bundle service, the update check) start their routines: the cached one while it
// lives, else the framework root, else a new persistent "[vy-runtime]" object.
#pragma once
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace VY::Internal {

class InternalUtil {
 public:
  /// The host behaviour, cached; never null while an engine runs.
  [[nodiscard]] static engine::Behaviour* GetRuntimeBehaviour();

 private:
  static engine::WeakRef<engine::Behaviour>& _runtime();
};

}  // namespace VY::Internal
