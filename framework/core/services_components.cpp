/*
 * Enters the service component types in the engine's component registry by name, passing each
 * through a helper that skips names already present, so a repeated call changes nothing.
 */
#include "framework/core/services_components.h"

#include "framework/core/analytics.h"
#include "framework/core/dont_destroy.h"
#include "framework/core/easy_play_service.h"
#include "framework/core/easy_track_event.h"
#include "framework/core/notifications.h"
#include "framework/core/play.h"
#include "framework/core/vy_runtime.h"
#include "platform/engine/scene/component_registry.h"

namespace Veyra {
namespace {

// A second registration would replace the first with a warning; once is enough.
template <class T>
void Add(const char* name) {
  if (!engine::ComponentRegistry::IsRegistered(name)) engine::ComponentRegistry::Register<T>(name);
}

}  // namespace

// The strings are registry keys, not derived from the types: VY::Internal::VYRuntime is entered as
// plain "VYRuntime", so renaming a class leaves its key as it was.
void RegisterServicesComponents() {
  Add<Analytics>("Analytics");
  Add<EasyTrackEvent>("EasyTrackEvent");
  Add<Play>("Play");
  Add<EasyPlayService>("EasyPlayService");
  Add<Notifications>("Notifications");
  Add<VY::Internal::VYRuntime>("VYRuntime");
  Add<DontDestroy>("DontDestroy");
}

}  // namespace Veyra
