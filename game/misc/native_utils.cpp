#include "game/misc/native_utils.h"

#include "platform/engine/services/installed_packages.h"

namespace NativeUtils {

bool IsPackageInstalled(const std::string& packageName) { return engine::InstalledPackages::IsInstalled(packageName); }

}  // namespace NativeUtils
