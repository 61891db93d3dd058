// StartFramework: what the program does to start Veyra once its engine exists — registers
// the framework's components (core, services, privacy, ads), applies the framework options (settings file and profile,
// remote configuration source, ad simulation, device kind) and loads the boot scene, whose
// root runs the staged start-up. With --dump-settings the settings are printed when the
// start-up ends.
#pragma once
#include <string>

#include "framework/core/framework_options.h"

namespace Veyra {

/// Scene the program starts with.
inline constexpr const char* BOOT_SCENE = "Boot";

/// Applies `options` and queues the boot scene (`bootScene`, usually "Boot") for this frame's
/// end. False (with the reason logged and in `error`) when an option cannot be applied.
[[nodiscard]] bool StartFramework(const FrameworkOptions& options, std::string& error,
                                  const std::string& bootScene = BOOT_SCENE);
/// Applies the options without loading a scene (tests that build their own root).
[[nodiscard]] bool ApplyFrameworkOptions(const FrameworkOptions& options, std::string& error);

/// Every effective settings variable with the layer it came from, the A/B group, and the
/// build-profile fields; SDK keys, API keys and passwords masked.
[[nodiscard]] std::string DumpSettings();
/// `value` masked for listings: "" stays "", others show at most their first two characters.
[[nodiscard]] std::string MaskSecret(const std::string& value);

}  // namespace Veyra
