/*
 * Each accessor tests IsInitDone on every call and caches nothing, so a caller that got null or a
 * default early can ask again once start-up is done.
 */
#include "game/menu/menu_services.h"

#include "framework/core/analytics.h"
#include "framework/core/settings.h"
#include "framework/core/vy_api.h"

namespace MenuServices {

Veyra::Ads* Ads() { return Veyra::VyApi::IsInitDone() ? Veyra::VyApi::Ads() : nullptr; }

Veyra::ControlInput* Input() { return Veyra::VyApi::IsInitDone() ? Veyra::VyApi::Input() : nullptr; }

void Track(const std::string& name) {
  Veyra::Analytics* a = Veyra::VyApi::IsInitDone() ? Veyra::VyApi::Analytics() : nullptr;
  if (a) a->TrackEvent(name);
}

std::string Variable(const std::string& name, const std::string& defaultValue) {
  Veyra::Settings* s = Veyra::VyApi::IsInitDone() ? Veyra::VyApi::Settings() : nullptr;
  // A null s yields defaultValue without a lookup.
  return s ? s->GetVariable(name, defaultValue) : defaultValue;
}

}  // namespace MenuServices
