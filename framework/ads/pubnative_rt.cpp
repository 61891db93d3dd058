#include "framework/ads/pubnative_rt.h"

#include "framework/core/build_profile.h"
#include "framework/core/framework_http.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/services/installed_packages.h"
#include "platform/sdk/native/native_ad_request.h"

namespace Veyra::Internal {

void PubnativeRT::LoadAd(std::function<void(const CrossPromoEntry&)> succeeded, std::function<void(const std::string&)> failed) {
  auto fail = [&failed](const std::string& why) {
    if (failed) failed(why);
  };
  VRSystem* vr = VyApi::IsInitDone() ? VyApi::VR() : nullptr;
  if (vr && vr->IsVREnabled()) return fail("No VR support");
  VyApi* root = VyApi::_instance();
  Settings* settings = root ? root->_settings : nullptr;
  const BuildProfile* bp = settings ? settings->BuildProfile() : nullptr;
  const std::string token = bp ? bp->pubnativeID : "";
  const int weight = bp ? bp->pubnativeWeight : 0;
  if (token.empty() || weight < 1 || weight < engine::Random::Range(0, 100) + 1) return fail("No apptoken or weight (skip)");
  if (engine::FindObjectOfType<sdk::native::NativeAdRequest>(true)) return fail("Scene limit");

  auto* request = engine::GameObject::Create(OBJECT_NAME)->AddComponent<sdk::native::NativeAdRequest>();
  request->SetServer(Settings::nativeAdRequestServer());
  request->SetClient(&FrameworkHttp::Client());
  request->AddParameter("apptoken", token);
  request->AddParameter("bundleid", settings->GetAppID());
  engine::WeakRef<sdk::native::NativeAdRequest> ref(request);
  request->RequestAd(
      [ref, succeeded, failed] {
        if (!ref) return;
        const sdk::native::NativeAd& ad = ref->ad();
        if (!ad.appId.empty() && engine::InstalledPackages::IsInstalled(ad.appId)) {
          if (failed) failed("App already installed");
          return;
        }
        CrossPromoEntry entry(ad.title, ad.bannerUrl, ad.clickUrl, "sponsored", "pubnative", ad.appId, false);
        entry.isRealtime = true;
        entry.impressionBeacons = ad.impressionBeacons;
        entry.clickBeacons = ad.clickBeacons;
        if (succeeded) succeeded(entry);
      },
      [failed](const std::string& why) {
        if (failed) failed(why);
      });
}

}  // namespace Veyra::Internal
