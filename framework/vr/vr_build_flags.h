// FrameworkHasBuildFlag: the build profile's flag as the head trackers ask for it: through
// the framework root's settings when a root exists, false otherwise (without starting one).
#pragma once
#include <string>

#include "framework/core/settings.h"
#include "framework/core/vy_api.h"

namespace Veyra {

/// The framework settings' HasBuildFlag(flag); false while there is no root or no settings.
[[nodiscard]] inline bool FrameworkHasBuildFlag(const std::string& flag) {
  VyApi* root = VyApi::_instance();
  Settings* settings = root ? root->_settings : nullptr;
  return settings && settings->HasBuildFlag(flag);
}

}  // namespace Veyra
