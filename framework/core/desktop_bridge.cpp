#include "framework/core/desktop_bridge.h"

#include "platform/engine/core/log.h"

namespace Veyra {
namespace {
int& ModeType() {
  static int mode = DesktopBridge::UI_MODE_TYPE_NORMAL;
  return mode;
}
}  // namespace

int DesktopBridge::GetCurrentModeType() { return ModeType(); }

void DesktopBridge::SetCurrentModeType(int modeType) { ModeType() = modeType; }

void DesktopBridge::ShowToast(const std::string& text) { engine::Log::Info("veyra", "toast: " + text); }

}  // namespace Veyra
