// Orrery: the maker's companion service, started by the framework root when the build
// profile carries its key and app id, and switched off for the process otherwise.
// Its own behaviour (an API client of that service) is not part of this framework; what the
// root needs of it is here: the process-wide switch, the auto-initialise flag, Initialize
// with the app id, and the CrossPromoService component beside it.
#pragma once
#include <string>

#include "platform/engine/core/component.h"

namespace Veyra {

class Orrery : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(Orrery)

  /// Initialise on Start without being asked; usually true (the root sets false).
  bool autoInitialize = true;

  /// Switches the service off for the process.
  static void DisableService();
  /// True once DisableService was called in this process.
  [[nodiscard]] static bool IsServiceDisabled();
  /// Starts the service for `appId` (and a store id, empty when none).
  void Initialize(const std::string& appId, const std::string& storeId);
  /// The app id given to Initialize ("" before).
  [[nodiscard]] const std::string& AppId() const { return appId_; }
  /// True once Initialize ran.
  [[nodiscard]] bool IsInitialized() const { return initialized_; }

  void Start() override;

 private:
  std::string appId_, storeId_;
  bool initialized_ = false;
};

/// The companion service's cross-promotion component, on the Orrery object.
class CrossPromoService : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(CrossPromoService)
};

}  // namespace Veyra
