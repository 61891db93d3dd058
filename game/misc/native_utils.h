// NativeUtils: questions for the device's own system. Which apps are installed is answered
// by the engine's InstalledPackages: on the desktop no other app counts as installed unless
// the program or a test names it there.
#pragma once
#include <string>

namespace NativeUtils {

/// True when the app `packageName` is installed and can be launched (engine::InstalledPackages).
[[nodiscard]] bool IsPackageInstalled(const std::string& packageName);

}  // namespace NativeUtils
