#include "framework/vr/vr_options.h"

#include "platform/engine/services/system_info.h"

namespace Veyra {

bool ParseVROption(const std::vector<std::string>& args, size_t& index, VROptions& options, std::string& error) {
  error.clear();
  if (index >= args.size()) return false;
  const std::string& arg = args[index];
  if (arg == "--vr-runtime") {
    if (index + 1 >= args.size() || args[index + 1].empty()) {
      error = "--vr-runtime needs a value (none, lensvr, cardboard, oculus, split or emulator)";
      return false;
    }
    VRRuntimeOverride choice;
    if (!VRSystem::ParseRuntimeOverride(args[index + 1], &choice)) {
      error = "--vr-runtime takes none, lensvr, cardboard, oculus, split or emulator, not '" + args[index + 1] + "'";
      return false;
    }
    options.runtime = choice;
    index += 2;
    return true;
  }
  if (arg == "--no-gyro") {
    options.noGyro = true;
    ++index;
    return true;
  }
  return false;
}

std::vector<std::string> VROptionNames() { return {"--vr-runtime", "--no-gyro"}; }

std::vector<std::string> VROptionUsage() {
  return {"  --vr-runtime NAME the VR runtime of this run: none, lensvr, cardboard, oculus, split or emulator\n",
          "  --no-gyro         the simulated phone has no gyroscope (head tracked by accelerometer and compass)\n"};
}

void ApplyVROptions(const VROptions& options) {
  VRSystem::OverrideRuntime(options.runtime.value_or(VRRuntimeOverride::FromProfile));
  if (options.noGyro) engine::SystemInfo::set_supportsGyroscope(false);
}

}  // namespace Veyra
