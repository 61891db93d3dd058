// The stereo renderer's scene component types, and the command line's headset choice.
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

}  // namespace Veyra
