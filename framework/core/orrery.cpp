// Orrery: the process-wide switch and the initialisation record.
#include "framework/core/orrery.h"

namespace Veyra {

namespace {
// A static local shared by all instances, created on first use.
bool& Disabled() {
  static bool disabled = false;
  return disabled;
}
}  // namespace

void Orrery::DisableService() { Disabled() = true; }
bool Orrery::IsServiceDisabled() { return Disabled(); }
void Orrery::ResetProcessState() { Disabled() = false; }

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
