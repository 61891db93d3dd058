// Registers the privacy area's scene components under their scene names.
#pragma once

namespace Veyra {

/// Registers "PrivacyConsentManager" and "PrivacyConsentUIImpl" with the component registry.
void RegisterPrivacyComponents();

}  // namespace Veyra
