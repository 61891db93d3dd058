#include "stereo/stereo_components.h"

#include <cstdlib>

#include "platform/engine/media/media_components.h"
#include "platform/engine/scene/component_registry.h"
#include "stereo/lens_accel_fall_back.h"
#include "stereo/lens_camera.h"
#include "stereo/lens_controller.h"
#include "stereo/lens_crosshairs.h"
#include "stereo/lens_device.h"
#include "stereo/lens_gui.h"
#include "stereo/lens_gyro.h"
#include "stereo/lens_gyro_emulator.h"

namespace Veyra {

void RegisterStereoComponents() {
  using engine::ComponentRegistry;
  if (ComponentRegistry::IsRegistered("LensController")) return;
  if (!ComponentRegistry::IsRegistered("Camera")) engine::RegisterMediaComponents();  // the rig prefab has one
  ComponentRegistry::Register<LensController>("LensController");
  ComponentRegistry::Register<LensCamera>("LensCamera");
  ComponentRegistry::Register<LensCrosshairs>("LensCrosshairs");
  ComponentRegistry::Register<LensGUI>("LensGUI");
  ComponentRegistry::Register<LensAccelFallBack>("LensAccelFallBack");
  ComponentRegistry::Register<LensGyroEmulator>("LensGyroEmulator");
  ComponentRegistry::Register<LensGyro>("LensGyro");
}

std::optional<Device> ParseHeadsetOption(const std::string& name, std::string& error) {
  const std::optional<Device> device = LensDevice::FromName(name);
  if (!device) error = "unknown headset '" + name + "': choose DEFAULT, ALTERGAZE, CARDBOARD or FIREFLY";
  return device;
}

std::optional<float> ParseEyeScaleOption(const std::string& value, std::string& error) {
  char* end = nullptr;
  const float scale = value.empty() ? 0.0f : std::strtof(value.c_str(), &end);
  if (value.empty() || *end != '\0' || !(scale >= LensController::MIN_EYE_TEXTURE_SCALE) ||
      !(scale <= LensController::MAX_EYE_TEXTURE_SCALE)) {
    error = std::string(EYE_SCALE_OPTION) + " needs a scale from 0.25 to 2, not '" + value + "'";
    return std::nullopt;
  }
  return scale;
}

}  // namespace Veyra
