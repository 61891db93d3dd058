// DesktopBridge: what the phone's native-call bridge answers on this desktop build.
// On a phone the framework asks the operating system through native calls (the UI mode, to
// tell a TV from a phone; a short on-screen message). Here the answers come from this
// process: the UI mode is UiMode's, which --device-kind or a test sets (usually a normal phone),
// and a toast is a log line.
#pragma once
#include <string>

namespace Veyra {

class DesktopBridge {
 public:
  /// UI mode types as the phone's UI-mode service numbers them.
  static constexpr int UI_MODE_TYPE_NORMAL = 1;
  static constexpr int UI_MODE_TYPE_TELEVISION = 4;

  /// The current UI mode type (usually UI_MODE_TYPE_NORMAL).
  [[nodiscard]] static int GetCurrentModeType();
  /// Sets the UI mode type the bridge reports (command line, tests).
  static void SetCurrentModeType(int modeType);
  /// Shows a short message: logged with the tag "veyra" as "toast: <text>".
  static void ShowToast(const std::string& text);
};

}  // namespace Veyra
