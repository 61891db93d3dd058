// NativeUtils: questions for the device's own system. Off Android there is no package
// manager to ask, so on the desktop no other app counts as installed.
#pragma once
#include <string>

namespace NativeUtils {

/// True when the app `packageName` is installed and can be launched; always false off Android.
[[nodiscard]] bool IsPackageInstalled(const std::string& packageName);

}  // namespace NativeUtils
