/*
 * Ties the consent manager and dialog classes to the strings that identify them in scenes;
 * changing a string here means changing the scenes that use it.
 */
#include "framework/privacy/privacy_components.h"

#include "framework/privacy/privacy_consent_manager.h"
#include "framework/privacy/privacy_consent_ui_impl.h"
#include "platform/engine/scene/component_registry.h"

namespace Veyra {

void RegisterPrivacyComponents() {
  engine::ComponentRegistry::Register<VY::Privacy::Behaviours::PrivacyConsentManager>("PrivacyConsentManager");
  engine::ComponentRegistry::Register<VY::Privacy::Behaviours::Internal::PrivacyConsentUIImpl>("PrivacyConsentUIImpl");
}

}  // namespace Veyra
