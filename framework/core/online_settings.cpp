// The online settings document: the fetch routine of the start-up and the reading of its
// properties section into Settings::onlineSettings().
#include <memory>

#include "framework/core/core_settings.h"
#include "framework/core/framework_http.h"
#include "framework/core/settings.h"
#include "framework/core/text_util.h"
#include "framework/core/vy_api.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/net/http_client.h"
#include "platform/net/xml.h"

namespace Veyra {

namespace {

// The search resumes after the inserted text, so a `to` that contains `from` cannot loop. `from`
// must not be empty. With "7" for "@@rnd@@", "a=@@rnd@@&b=@@rnd@@" becomes "a=7&b=7".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

constexpr double ONLINE_SETTINGS_TIMEOUT_SECONDS = 5.0;

}  // namespace

engine::Routine VyApi::GetOnlineSettings() {
  const CoreSettings* asset = CoreSettings::Load();
  const BuildProfile* bp = asset ? asset->currentBuildProfile : nullptr;
  if (!bp || !bp->onlineSettings || bp->onlineSettingsURL.empty()) {
    co_await engine::WaitForEndOfFrame{};
    co_return;
  }
  // One random number for every placeholder, so no cache answers the request.
  const std::string url =
      ReplaceAll(bp->onlineSettingsURL, "@@rnd@@", std::to_string(engine::Random::Range(0, 2147483647)));

  engine::Clock& clock = engine::Engine::Current().clock();
  const double started = clock.RealtimeSinceStartup();
  // The client's own limit stays above ours, so the time-out below is the one that counts.
  std::shared_ptr<engine::HttpRequest> request =
      Internal::FrameworkHttp::Client().Get(url, {}, ONLINE_SETTINGS_TIMEOUT_SECONDS + 5.0);
  std::unique_ptr<std::string> text;
  for (;;) {
    if (request->IsDone()) {
      // Any answer is read, whatever its HTTP status; a failed transfer (no answer, cut
      // off, or larger than the size limit) is never handed to the parser.
      const engine::HttpResult result = request->Result();
      if (result == engine::HttpResult::Success || result == engine::HttpResult::ProtocolError)
        text = std::make_unique<std::string>(request->Text());
      else
        engine::Log::Warning("veyra", "online settings could not be fetched: " + request->Error());
      break;
    }
    if (clock.RealtimeSinceStartup() - started > ONLINE_SETTINGS_TIMEOUT_SECONDS) {
      engine::Log::Warning("veyra", "timeout on online settings!");
      break;
    }
    co_await engine::WaitForSecondsRealtime(1);
  }
  request->Dispose();
  ApplyOnlineSettings(text.get(), asset);
  if (text && !text->empty()) OnSettingsFileLoaded().Invoke(*text);
  co_await engine::WaitForEndOfFrame{};
}

void VyApi::ApplyOnlineSettings(const std::string* dataIfOnline, const CoreSettings* sett) {
  if (!dataIfOnline || dataIfOnline->empty()) {
    engine::Log::Warning("veyra", "online settings not available or time-out on request!");
    return;
  }
  engine::XmlDocument doc;
  if (!doc.Parse(*dataIfOnline) || doc.Root().Name() != "settings") {
    engine::Log::Warning("veyra", "online settings file was invalid!");
    return;
  }
  engine::XmlElement properties = doc.Root().Child("properties");
  if (!properties) return;
  const std::string profileName =
      sett && sett->currentBuildProfile ? Internal::ToLower(sett->currentBuildProfile->name) : std::string();
  const std::string platform = GetPlatformString();
  for (const engine::XmlElement& prop : properties.Children("prop")) {
    if (!prop.HasAttribute("name") || !prop.HasAttribute("value")) continue;
    const std::string profile = prop.Attribute("profile");
    if (!profile.empty() && Internal::ToLower(profile) != profileName) continue;
    const std::string forPlatform = prop.Attribute("platform");
    if (!forPlatform.empty() && Internal::ToLower(forPlatform) != platform) continue;
    Veyra::Settings::onlineSettings().emplace(prop.Attribute("name"), prop.Attribute("value"));
  }
}

}  // namespace Veyra
