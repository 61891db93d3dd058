// WindowsBridge: the bridge to the ad network of the Windows builds (and its twin for the
// store build type). Neither is this build, so nothing is shown and no ad is ever available.
#pragma once
#include <string>

namespace Veyra {

class WindowsBridge {
 public:
  static void VungleInit(const std::string& /*appID*/) {}
  static void VungleShowAd() {}
  static void VungleShowRewardedAd() {}
  [[nodiscard]] static bool VungleIsAdAvailable() { return false; }
  [[nodiscard]] static bool VungleIsAdShowing() { return false; }
};

/// The twin for the store build type: the same operations, the same answers.
using WindowsStoreBridge = WindowsBridge;

}  // namespace Veyra
