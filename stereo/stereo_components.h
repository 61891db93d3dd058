// The stereo renderer's scene component types, and the command line's headset choice and
// eye texture scale.
#pragma once
#include <string>

namespace Veyra {

/// Registers LensController, LensCamera, LensCrosshairs, LensGUI, LensAccelFallBack,
/// LensGyroEmulator and LensGyro with the scene registry (later calls do nothing).
void RegisterStereoComponents();

/// The option that picks the preset every rig starts with.
inline constexpr const char* HEADSET_OPTION = "--headset";
inline constexpr const char* HEADSET_USAGE =
    "  --headset NAME    the headset preset the stereo rig starts with: DEFAULT (default), ALTERGAZE,\n"
    "                    CARDBOARD or FIREFLY (the device menu, a right swipe, changes it while running)\n";

/// Takes the value of --headset (case as given). False with `error` naming the value and
/// the choices when it names no headset; nothing changes then.
bool ApplyHeadsetOption(const std::string& name, std::string& error);

/// The option that sets the eye texture's resolution every rig starts with.
inline constexpr const char* EYE_SCALE_OPTION = "--eye-scale";
inline constexpr const char* EYE_SCALE_USAGE =
    "  --eye-scale S     the stereo rig's eye texture in texels per pixel of the eye images on the\n"
    "                    screen, 0.25 to 2 (default 1; 0.75 or 0.5 draw fewer pixels, softer)\n";

/// Takes the value of --eye-scale. False with `error` naming the value and the range when
/// it is not a number from 0.25 to 2; nothing changes then.
bool ApplyEyeScaleOption(const std::string& value, std::string& error);

}  // namespace Veyra
