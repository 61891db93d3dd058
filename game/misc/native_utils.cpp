#include "game/misc/native_utils.h"

namespace NativeUtils {

bool IsPackageInstalled(const std::string& /*packageName*/) {
  // The desktop build has no package manager: cross-promotion shows every promoted app
  // as not installed, as it does on any platform but Android.
  return false;
}

}  // namespace NativeUtils
