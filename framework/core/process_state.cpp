// ResetProcessState: calls each class's own reset; a new static joins its class's reset.
#include "framework/core/process_state.h"

#include "framework/ads/ads.h"
#include "framework/ads/experience_ad_scene_manager.h"
#include "framework/ads/vy_ads.h"
#include "framework/ads/providers/max_ads_provider.h"
#include "framework/core/ab_helper.h"
#include "framework/core/core_settings.h"
#include "framework/core/device_type.h"
#include "framework/core/framework_http.h"
#include "framework/core/internal_util.h"
#include "framework/core/notifications.h"
#include "framework/core/orrery.h"
#include "framework/core/pq.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/input/daydream_input.h"
#include "framework/input/easy_ui_select.h"
#include "framework/input/input_mapping.h"
#include "framework/input/input_supplier.h"
#include "framework/privacy/privacy_consent_manager.h"
#include "framework/privacy/vy_privacy.h"
#include "framework/vr/universal_vr_viewer.h"
#include "framework/vr/vr_system.h"

namespace Veyra {

void ResetProcessState() {
  CoreSettings::Reset();
  ABHelper::ResetProcessState();
  PQ::ResetProcessState();
  Orrery::ResetProcessState();
  Notifications::ResetProcessState();
  VY::Internal::InternalUtil::ResetProcessState();
  UiMode::SetCurrentModeType(UiModeType::Normal);
  VY::Privacy::API::vyPrivacy::ResetProcessState();
  VY::Privacy::Behaviours::PrivacyConsentManager::ResetProcessState();
  Ads::ResetProcessState();
  Internal::ExperienceAdSceneManager::ResetProcessState();
  VY::Ads::API::vyAds::ResetProcessState();
  UniversalVRViewer::ResetProcessState();
  MaxAdsProvider::ResetProcessState();
  DaydreamInput::ResetProcessState();
  DaydreamInputSupplier::ResetProcessState();
  EasyUiSelect::ResetProcessState();
}

}  // namespace Veyra
