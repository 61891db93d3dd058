// StartFramework: what the program does to start Veyra once its engine exists — registers
// the framework's components (core, services, privacy, ads), applies the framework options (settings file and profile,
// remote configuration source, ad simulation, device kind) and loads the boot scene, whose
// root runs the staged start-up. With --dump-settings the settings are printed when the
// start-up ends.
#pragma once
#include <string>

#include "framework/core/framework_options.h"
#include "framework/core/settings_listing.h"

namespace Veyra {

/// Scene the program starts with.
inline constexpr const char* BOOT_SCENE = "Boot";

/// How StartFramework went.
enum class FrameworkStart {
  Started,           ///< options applied, boot scene queued for this frame's end
  BadOption,         ///< an option could not be applied (a bad file or value)
  BootSceneMissing,  ///< the boot scene is not in the build list nor a scene file
  SettingsUnusable,  ///< the settings asset is missing, unreadable or malformed
};

/// Applies `options` and queues the boot scene (`bootScene`, usually "Boot") for this frame's
/// end. Anything but Started comes with the reason logged and in `error`.
[[nodiscard]] FrameworkStart StartFramework(const FrameworkOptions& options, std::string& error,
                                            const std::string& bootScene = BOOT_SCENE);
/// After the frame that loaded the boot scene: true when its framework root came alive;
/// false with the reason logged and in `error` (the scene could not be loaded, or it has
/// no active object with a VyApi): the framework did not start.
[[nodiscard]] bool FrameworkRootStarted(std::string& error, const std::string& bootScene = BOOT_SCENE);
/// Applies the options without loading a scene (tests that build their own root).
[[nodiscard]] bool ApplyFrameworkOptions(const FrameworkOptions& options, std::string& error);

/// Every effective settings variable with the layer it came from, the A/B group, and the
/// build-profile fields; SDK keys, API keys, passwords and URL credentials masked, control
/// characters escaped and long values cut (ListingValue), one line per setting.
[[nodiscard]] std::string DumpSettings();

}  // namespace Veyra
