// PubnativeRT: the real-time source of sponsored tiles for the cross-promotion catalogue. It
// asks the native-ad SDK for one native ad (in the current scene, one at most) and turns it
// into a catalogue entry marked real-time, not allowed in VR, with its beacons.
#pragma once
#include <functional>
#include <string>

#include "framework/crosspromo/cross_promo_entry.h"

namespace Veyra::Internal {

class PubnativeRT : public IRealTimeKestrelProvider {
 public:
  /// The object a request lives on (one per scene).
  static constexpr const char* OBJECT_NAME = "[PNNative]";

  /// Fails with "No VR support", "No apptoken or weight (skip)", "Scene limit", "App already
  /// installed" or the SDK's own message; otherwise succeeds with the sponsored entry.
  void LoadAd(std::function<void(const CrossPromoEntry&)> succeeded, std::function<void(const std::string&)> failed) override;
};

}  // namespace Veyra::Internal
