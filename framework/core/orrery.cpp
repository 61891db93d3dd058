// Orrery: the process-wide switch and the initialisation record.
#include "framework/core/orrery.h"

#include "platform/engine/core/engine.h"

namespace Veyra {

namespace {
// Whether the service was switched off for the run, held by its engine.
struct OrrerySwitch final : engine::EngineService {
  bool disabled = false;
};

bool& Disabled() { return engine::Engine::Current().Service<OrrerySwitch>().disabled; }
}  // namespace

void Orrery::DisableService() { Disabled() = true; }
bool Orrery::IsServiceDisabled() { return Disabled(); }

void Orrery::Initialize(const std::string& appId, const std::string& storeId) {
  // Once switched off, the call leaves no trace: IsInitialized stays false.
  if (Disabled()) return;
  appId_ = appId;
  storeId_ = storeId;
  initialized_ = true;
}

void Orrery::Start() {
  // An explicit Initialize made before Start is not repeated.
  if (autoInitialize && !initialized_) Initialize(appId_, storeId_);
}

}  // namespace Veyra
