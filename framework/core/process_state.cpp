// ResetProcessState: the framework's process-wide state; run state ends with its engine.
#include "framework/core/process_state.h"

#include "framework/core/device_type.h"

namespace Veyra {

void ResetProcessState() { UiMode::SetCurrentModeType(UiModeType::Normal); }

}  // namespace Veyra
