// Every scene component type the program registers (the framework's, the game's and the
// stereo rig's), for tests that load the shipped scenes in the test process.
#pragma once
#include "framework/ads/ads_components.h"
#include "framework/core/core_components.h"
#include "framework/core/services_components.h"
#include "framework/privacy/privacy_components.h"
#include "game/game_components.h"
#include "stereo/stereo_components.h"

namespace app::testing {

inline void RegisterProgramComponents() {
  Veyra::RegisterCoreComponents();
  Veyra::RegisterServicesComponents();
  Veyra::RegisterPrivacyComponents();
  Veyra::RegisterAdsComponents();
  RegisterGameComponents();
  Veyra::RegisterStereoComponents();  // the VR system builds the stereo rig from its prefab
}

}  // namespace app::testing
