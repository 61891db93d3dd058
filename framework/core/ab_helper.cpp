// ABHelper: choosing the A/B group once per install.
#include "framework/core/ab_helper.h"

#include <vector>

#include "framework/core/settings.h"
#include "framework/core/vy_api.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/random.h"
#include "platform/engine/prefs/player_prefs.h"

namespace Veyra {

namespace {

// What ABHelper keeps for one run, held by the engine.
struct ABHelperState final : engine::EngineService {
  std::string _abId{};
};

ABHelperState& ABHelperStateOf() { return engine::Engine::Current().Service<ABHelperState>(); }

}  // namespace

std::string& ABHelper::_abId() { return ABHelperStateOf()._abId; }


void ABHelper::Init() {
  const std::string stored = engine::PlayerPrefs::GetString(PREF_KEY, "");
  if (!VyApi::IsFirstSession() || !stored.empty()) {
    _abId() = stored;
    return;
  }
  Veyra::Settings* settings = VyApi::_instance() ? VyApi::_instance()->_settings : nullptr;
  const std::string groups = settings ? settings->GetVariable("vy_ab", "") : std::string();
  if (groups.empty()) return;
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = groups.find(';', from)) != std::string::npos; from = at + 1) parts.push_back(groups.substr(from, at - from));
  parts.push_back(groups.substr(from));
  if (parts.size() < 2) return;
  _abId() = parts[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(parts.size())))];
  engine::PlayerPrefs::SetString(PREF_KEY, _abId());
  (void)engine::PlayerPrefs::Save();
}

}  // namespace Veyra
