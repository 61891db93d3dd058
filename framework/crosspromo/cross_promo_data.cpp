// CrossPromoData: entries from the settings or the promotion feed, their URLs, hand-out,
// the notification reservation, tracking and beacons.
#include "framework/crosspromo/cross_promo_data.h"

#include <algorithm>
#include <cctype>

#include "framework/ads/pubnative_rt.h"
#include "framework/core/analytics.h"
#include "framework/core/build_profile.h"
#include "framework/core/content_server.h"
#include "framework/core/device_type.h"
#include "framework/core/framework_http.h"
#include "framework/core/settings.h"
#include "framework/core/text_util.h"
#include "framework/core/vy_api.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/services/application.h"
#include "platform/engine/services/installed_packages.h"
#include "platform/engine/services/system_info.h"
#include "platform/net/http_client.h"
#include "platform/net/http_request.h"
#include "platform/net/url.h"
#include "platform/net/xml.h"

namespace Veyra {

CrossPromoEntry::CrossPromoEntry(std::string pTitle, std::string pTile, std::string pLink, std::string sHint,
                                 std::string pCustomer, std::string pAppID, bool pAllowVR)
    : linkURL(std::move(pLink)), title(std::move(pTitle)), tileURL(std::move(pTile)), hint(std::move(sHint)),
      customer(std::move(pCustomer)), appid(std::move(pAppID)), allowVR(pAllowVR) {}

std::string CrossPromoEntry::GetLink(bool forNotification) const {
  if (!forNotification || !customer.empty()) return linkURL;
  return Internal::ReplaceAll(linkURL, "utm_campaign%3D", "utm_campaign%3Dn_");
}

namespace {

constexpr const char* TAG = "veyra";


// The catalogue of one run, held by the engine that runs the framework.
struct Catalogue final : engine::EngineService {
  std::vector<CrossPromoEntry> entries;
  int currentEntry = 0;
  std::vector<CrossPromoEntry> pendingNotifications;
  // Made with the catalogue and kept: the native-ad source of sponsored entries.
  std::shared_ptr<IRealTimeKestrelProvider> realtimeProvider = std::make_shared<Internal::PubnativeRT>();
};

Catalogue& TheCatalogue() { return engine::Engine::Current().Service<Catalogue>(); }

// The framework's settings, when the root has made them.
Settings* TheSettings() {
  VyApi* root = VyApi::_instance();
  return root ? root->_settings : nullptr;
}

std::string Variable(const std::string& name, const std::string& fallback = "") {
  Settings* s = TheSettings();
  return s ? s->GetVariable(name, fallback) : fallback;
}

bool StartsWithHttp(const std::string& s) { return s.rfind("http", 0) == 0; }

// The part of the app id after its last "." (the whole id without one).
std::string ShortName(const std::string& appId) {
  const size_t dot = appId.rfind('.');
  return dot == std::string::npos ? appId : appId.substr(dot + 1);
}

std::string ProcessTile(const std::string& tile) { return StartsWithHttp(tile) ? tile : CrossPromoData::TILE_PREFIX() + tile; }

std::string ProcessLink(const std::string& link, bool customerCampaign) {
  if (StartsWithHttp(link)) return link;
  Settings* s = TheSettings();
  const std::string appId = s ? s->GetAppID() : "";
  const std::string source = customerCampaign ? "apptiles" : ShortName(appId);
  const TargetStore store = s ? s->GetTargetStore() : TargetStore::Other;
  if (store == TargetStore::AppStore || store == TargetStore::AppStoreTV) {
    return Variable(CrossPromoData::APP_STORE_WEB_VARIABLE, CrossPromoData::APP_STORE_WEB_DEFAULT) + "/app/apple-store/id" +
           link + "?pt=" + Variable(CrossPromoData::APP_STORE_TOKEN_VARIABLE, CrossPromoData::APP_STORE_TOKEN_DEFAULT) +
           "&mt=8&ct=" + source;
  }
  std::string campaign;
  if (customerCampaign) {
    campaign = ShortName(appId);
  } else {
    const BuildProfile* bp = s ? s->BuildProfile() : nullptr;
    for (char c : Internal::ToLower(bp ? bp->name : std::string()))
      if (c != ' ' && c != '-' && c != '_') campaign += c;
    campaign = engine::UrlEncode(campaign);
  }
  return Variable(CrossPromoData::GOOGLE_PLAY_WEB_VARIABLE, CrossPromoData::GOOGLE_PLAY_WEB_DEFAULT) +
         "/store/apps/details?id=" + link + "&referrer=utm_source%3D" + source +
         "%26utm_medium%3Dtile%26utm_term%3Dtitle%26utm_content%3Dtile%26utm_campaign%3D" + campaign;
}

std::string ActiveVRSystemName() {
  VRSystem* vr = VyApi::IsInitDone() ? VyApi::VR() : nullptr;
  return vr ? vr->vrSystem() : "";
}

bool VRModeOn() {
  VRSystem* vr = VyApi::IsInitDone() ? VyApi::VR() : nullptr;
  return vr && vr->IsVREnabled();
}

// Waits for `request` to end or for `timeoutSeconds` of real time; true when it ended.
engine::Routine AwaitRequest(std::shared_ptr<engine::HttpRequest> request, double timeoutSeconds, bool* ended) {
  engine::Clock& clock = engine::Engine::Current().clock();
  const double started = clock.RealtimeSinceStartup();
  while (!request->IsDone() && clock.RealtimeSinceStartup() - started < timeoutSeconds) co_await engine::NextFrame{};
  *ended = request->IsDone();
}

// The feed's entries: every `ad` of an `ads` document, each from its attributes directly.
int AddFeedEntries(const std::string& text) {
  engine::XmlDocument doc;
  if (!doc.Parse(text) || doc.Root().Name() != "ads") {
    engine::Log::Warning(TAG, "kestrel data invalid!");
    return 0;
  }
  int taken = 0;
  int incomplete = 0;
  for (const engine::XmlElement& ad : doc.Root().Children("ad")) {
    // A record without a picture or a link would only make a tile that fails: skipped, said once.
    if (ad.Attribute("image").empty() || ad.Attribute("url").empty()) {
      ++incomplete;
      continue;
    }
    std::string title = ad.Attribute("title");
    std::replace(title.begin(), title.end(), ',', ' ');
    const std::vector<std::string> fields = {title, ad.Attribute("image"), ad.Attribute("url"), ad.Attribute("hint"),
                                             ad.Attribute("customer"), ad.Attribute("appid")};
    if (CrossPromoData::AddFields(fields, ad.Attribute("vr"))) ++taken;
  }
  if (incomplete > 0)
    engine::Log::Warning(TAG, "promotion feed: " + std::to_string(incomplete) + " ad record(s) without an image or a url skipped");
  return taken;
}

engine::Routine LoadServerEntries(std::string url, std::function<void(int)> completion) {
  std::shared_ptr<engine::HttpRequest> request =
      Internal::FrameworkHttp::Client().Get(url, {}, CrossPromoData::FEED_TIMEOUT_SECONDS);
  bool ended = false;
  co_await AwaitRequest(request, CrossPromoData::FEED_TIMEOUT_SECONDS, &ended);
  int count = 0;
  // A server that does not answer in time, answers with an error or sends more than the
  // feed may hold gives no entries and no message (only the debug log says why).
  if (!ended) {
    engine::Log::Debug(TAG, "the promotion feed did not answer within " + std::to_string(int(CrossPromoData::FEED_TIMEOUT_SECONDS)) + " s");
  } else if (request->HasError()) {
    engine::Log::Debug(TAG, "the promotion feed could not be fetched: " + request->Error());
  } else if (request->Text().size() > CrossPromoData::FEED_MAX_BYTES) {
    engine::Log::Debug(TAG, "the promotion feed is larger than " + std::to_string(CrossPromoData::FEED_MAX_BYTES) + " bytes");
  } else {
    count = AddFeedEntries(request->Text());
  }
  request->Dispose();
  if (completion) completion(count);
}

// Requests each beacon in turn, each with its own time-out; answers and errors are ignored.
engine::Routine SendBeacons(std::vector<std::string> beacons) {
  for (const std::string& url : beacons) {
    std::shared_ptr<engine::HttpRequest> request =
        Internal::FrameworkHttp::Client().Get(url, {}, CrossPromoData::BEACON_TIMEOUT_SECONDS);
    bool ended = false;
    co_await AwaitRequest(request, CrossPromoData::BEACON_TIMEOUT_SECONDS, &ended);
    request->Dispose();
  }
}

void Track(const char* event, const CrossPromoEntry& entry, const std::vector<std::string>& beacons) {
  if (Analytics* analytics = VyApi::IsInitDone() ? VyApi::Analytics() : nullptr) {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    analytics->TrackEvent(event, {{"customer", entry.customer.empty() ? std::string("crosspromo") : entry.customer},
                                  {"title", CrossPromoData::GetTrackingName(entry)},
                                  {"vrEnabled", VRModeOn()},
                                  {"scene", scene ? scene->name : std::string()}});
  }
  if (VyApi* root = VyApi::_instance(); root && !beacons.empty()) root->StartCoroutine(SendBeacons(beacons));
}

void PickRandomStart() {
  Catalogue& c = TheCatalogue();
  if (c.entries.size() > 1 && Variable("vy_promo_mode").find("ordered") == std::string::npos)
    c.currentEntry = engine::Random::Range(0, static_cast<int>(c.entries.size()));
}

}  // namespace

std::vector<CrossPromoEntry>& CrossPromoData::entries() { return TheCatalogue().entries; }
int& CrossPromoData::currentEntry() { return TheCatalogue().currentEntry; }
std::vector<CrossPromoEntry>& CrossPromoData::pendingNotifications() { return TheCatalogue().pendingNotifications; }
std::shared_ptr<IRealTimeKestrelProvider>& CrossPromoData::realtimeProvider() { return TheCatalogue().realtimeProvider; }

std::string CrossPromoData::TILE_PREFIX() { return Variable(ContentServer::BASE_VARIABLE) + TILE_PATH; }

void CrossPromoData::InitCrossPromos(const std::function<void(int)>& completed) {
  const std::string server = Variable("vy_promo_server");
  if (!server.empty()) {
    VyApi* root = VyApi::_instance();
    auto done = [completed](int count) {
      if (count > 1) PickRandomStart();
      if (completed) completed(count);
    };
    if (!root) {
      done(0);
      return;
    }
    root->StartCoroutine(LoadServerEntries(GetUrlWithParameters(server), done));
    return;
  }
  int taken = 0;
  for (int n = 1;; ++n) {
    const std::string value = Variable("vy_promo_" + std::to_string(n));
    if (value.empty()) break;
    if (AddData(value, "")) ++taken;
  }
  PickRandomStart();
  if (completed) completed(taken);
}

bool CrossPromoData::AddData(const std::string& data, const std::string& vrTarget) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = data.find(',', start);
    fields.push_back(data.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return AddFields(fields, vrTarget);
}

bool CrossPromoData::AddFields(const std::vector<std::string>& fields, const std::string& vrTarget) {
  if (fields.size() < 3) return false;
  Settings* s = TheSettings();
  const std::string ownId = s ? s->GetAppID() : "";
  const std::string& link = fields[2];
  if (link == ownId) return false;
  const std::string hint = fields.size() > 3 ? fields[3] : "";
  const std::string customer = fields.size() > 4 ? fields[4] : "";
  std::string package = fields.size() > 5 ? fields[5] : "";
  if (!package.empty() && package == ownId) return false;
  const std::string tileURL = GetUrlWithParameters(ProcessTile(fields[1]));
  const std::string linkURL = GetUrlWithParameters(ProcessLink(link, !customer.empty()));
  if (!StartsWithHttp(link) && package.empty()) package = link;
  if (!package.empty() && engine::InstalledPackages::IsInstalled(package)) return false;
  if (!vrTarget.empty() && Internal::ToLower(vrTarget) != Internal::ToLower(ActiveVRSystemName())) return false;
  TheCatalogue().entries.emplace_back(fields[0], tileURL, linkURL, hint, customer, package, true);
  return true;
}

std::string CrossPromoData::GetUrlWithParameters(const std::string& url) {
  Settings* s = TheSettings();
  std::string deviceType = s ? DeviceTypeName(s->GetDeviceType()) : "";
  const std::pair<const char*, std::string> values[] = {
      {"@@aid@@", GetUserAdID()},
      {"@@did@@", GetDeviceID()},
      {"@@ua@@", GetUserAgent()},
      {"@@lang@@", GetLang()},
      {"@@device@@", "android"},
      {"@@appid@@", s ? s->GetAppID() : ""},
      {"@@version@@", s ? s->GetAppVersion() : ""},
      {"@@devicetype@@", Internal::ToLower(deviceType)},
      {"@@os@@", engine::SystemInfo::operatingSystem()},
      {"@@var@@", Variable("vy_promo_var")},
  };
  std::string out = url;
  for (const auto& [placeholder, value] : values)
    if (out.find(placeholder) != std::string::npos) out = Internal::ReplaceAll(out, placeholder, engine::FormUrlEncode(value));
  return out;
}

const CrossPromoEntry* CrossPromoData::GetNextFeedCrossPromo() {
  Catalogue& c = TheCatalogue();
  if (c.entries.empty()) return nullptr;
  if (c.currentEntry < 0 || c.currentEntry >= static_cast<int>(c.entries.size())) c.currentEntry = 0;
  const CrossPromoEntry* entry = &c.entries[static_cast<size_t>(c.currentEntry)];
  c.currentEntry = (c.currentEntry + 1) % static_cast<int>(c.entries.size());
  return entry;
}

void CrossPromoData::LoadRealtimeCrossPromo(std::function<void(const CrossPromoEntry&)> succeeded,
                                            std::function<void(const std::string&)> failed) {
  std::shared_ptr<IRealTimeKestrelProvider> provider = realtimeProvider();
  if (!provider) {
    if (failed) failed("No realtime provider");
    return;
  }
  provider->LoadAd(std::move(succeeded), std::move(failed));
}

void CrossPromoData::LoadCrossPromo(std::function<void(const CrossPromoEntry&)> succeeded,
                                    std::function<void(const std::string&)> failed) {
  LoadRealtimeCrossPromo(succeeded, [succeeded, failed](const std::string&) {
    if (const CrossPromoEntry* next = GetNextFeedCrossPromo()) {
      if (succeeded) succeeded(*next);
    } else if (failed) {
      failed("No promo");
    }
  });
}

void CrossPromoData::TrackImpression(const CrossPromoEntry& entry) { Track("kestrel.impression", entry, entry.impressionBeacons); }
void CrossPromoData::TrackClick(const CrossPromoEntry& entry) { Track("kestrel.click", entry, entry.clickBeacons); }

void CrossPromoData::OpenCrossPromo(const std::string& url, const std::string& /*customerTag*/) {
  (void)engine::Application::OpenURL(url);
}

bool CrossPromoData::HasNotificationSlots() { return TheCatalogue().pendingNotifications.empty(); }

void CrossPromoData::AddForNotification(const CrossPromoEntry& cp) {
  // Only while there is a slot, so an entry is never listed twice (the reservation holds one).
  if (HasNotificationSlots()) TheCatalogue().pendingNotifications.push_back(cp);
}

const std::vector<CrossPromoEntry>& CrossPromoData::GetPendingNotifications() { return TheCatalogue().pendingNotifications; }
void CrossPromoData::ClearPendingNotifications() { TheCatalogue().pendingNotifications.clear(); }

std::string CrossPromoData::GetTrackingName(const CrossPromoEntry& entry) {
  if (!entry.title.empty()) return entry.title;
  const std::string prefix = TILE_PREFIX();
  if (const size_t at = entry.tileURL.find(prefix); at != std::string::npos)
    return entry.tileURL.substr(0, at) + entry.tileURL.substr(at + prefix.size());
  if (!entry.appid.empty()) return entry.appid;
  if (!entry.customer.empty()) return entry.customer;
  return "";
}

std::string CrossPromoData::GetUserAgent() { return engine::SystemInfo::deviceModel(); }
std::string CrossPromoData::GetDeviceID() { return engine::SystemInfo::deviceUniqueIdentifier(); }
std::string CrossPromoData::GetUserAdID() { return VyApi::adID(); }

std::string CrossPromoData::GetLang() {
  const engine::SystemLanguage language = engine::SystemInfo::systemLanguage();
  if (language == engine::SystemLanguage::Unknown) return "";
  return Internal::ToLower(engine::SystemLanguageName(language));
}

}  // namespace Veyra
