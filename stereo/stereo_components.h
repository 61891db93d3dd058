// The stereo renderer's scene component types, and the command line's headset choice and
// eye texture scale.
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

/// The option that sets the eye texture's resolution every rig starts with.
inline constexpr const char* EYE_SCALE_OPTION = "--eye-scale";
inline constexpr const char* EYE_SCALE_USAGE =
    "  --eye-scale S     the stereo rig's eye texture in texels per pixel of the eye images on the\n"
    "                    screen, 0.25 to 2 (default 1; 0.75 or 0.5 draw fewer pixels, softer)\n";

/// Reads the value of --eye-scale: the scale, or none with `error` naming the value and the
/// range when it is not a number from 0.25 to 2. The program gives it to
/// LensController::SetStartEyeTextureScale once its engine exists.
std::optional<float> ParseEyeScaleOption(const std::string& value, std::string& error);

}  // namespace Veyra
