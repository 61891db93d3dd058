#include "framework/core/desktop_bridge.h"

#include "framework/core/device_type.h"
#include "platform/engine/core/log.h"

namespace Veyra {

// The UI mode has one home, UiMode, which the device-type detection reads; the bridge is
// the native-call view of it.
int DesktopBridge::GetCurrentModeType() { return static_cast<int>(UiMode::CurrentModeType()); }

void DesktopBridge::SetCurrentModeType(int modeType) { UiMode::SetCurrentModeType(static_cast<UiModeType>(modeType)); }

void DesktopBridge::ShowToast(const std::string& text) { engine::Log::Info("veyra", "toast: " + text); }

}  // namespace Veyra
