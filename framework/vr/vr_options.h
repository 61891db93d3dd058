// VROptions: the VR part of the program's command line.
//   --vr-runtime NAME   none, lensvr, cardboard, oculus, split or emulator: the VR runtime of
//                       this run, whatever the device kind and build profile say (emulator
//                       stands in for the profile's platform)
//   --no-gyro           the simulated phone has no gyroscope: the head is tracked from the
//                       accelerometer and the compass
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "framework/vr/vr_system.h"

namespace Veyra {

struct VROptions {
  std::optional<VRRuntimeOverride> runtime;  ///< --vr-runtime; unset: the usual choice
  bool noGyro = false;                       ///< --no-gyro
};

/// Reads the option at args[index] (and its value); on success moves `index` past what it
/// took and returns true. False with `error` empty: not a VR option (index unchanged).
/// False with `error` set: a VR option with a missing or unknown value.
[[nodiscard]] bool ParseVROption(const std::vector<std::string>& args, size_t& index, VROptions& options,
                                 std::string& error);
/// The usage lines of the VR options, one per option, in the order of VROptionNames().
[[nodiscard]] std::vector<std::string> VROptionUsage();
/// "--vr-runtime", "--no-gyro".
[[nodiscard]] std::vector<std::string> VROptionNames();
/// Makes the options take effect for this process: the runtime every later "SystemInit"
/// makes, and the simulated phone's gyroscope (set before the engine starts).
void ApplyVROptions(const VROptions& options);

}  // namespace Veyra
