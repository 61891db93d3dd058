// The stereo renderer's scene component types, and the command line's headset choice.
#pragma once
#include <optional>
#include <string>

#include "stereo/lens_config.h"

namespace Veyra {

/// Registers LensController, LensCamera, LensCrosshairs, LensGUI, LensAccelFallBack,
/// LensGyroEmulator and LensGyro with the scene registry (later calls do nothing).
void RegisterStereoComponents();

/// The option that picks the preset every rig starts with.
inline constexpr const char* HEADSET_OPTION = "--headset";
inline constexpr const char* HEADSET_USAGE =
    "  --headset NAME    the headset preset the stereo rig starts with: DEFAULT (default), ALTERGAZE,\n"
    "                    CARDBOARD or FIREFLY (the device menu, a right swipe, changes it while running)\n";

/// Reads the value of --headset (case as given): the preset, or none with `error` naming the
/// value and the choices when it names no headset. The program gives it to
/// LensController::SetStartDevice once its engine exists.
std::optional<Device> ParseHeadsetOption(const std::string& name, std::string& error);

}  // namespace Veyra
