#include "stereo/lens_device.h"

namespace Veyra {

LensConfig LensDevice::GetConfig(Device device) {
  constexpr float IPD = 62, ILD = 62, FOV = 85;
  switch (device) {
    case Device::ALTERGAZE: return {Device::ALTERGAZE, true, true, false, IPD, ILD, FOV, -1.0f, 0.4f, 0.2f, 0, 0};
    case Device::CARDBOARD: return {Device::CARDBOARD, true, true, false, IPD, ILD, FOV, -1.5f, 0.5f, 0.2f, 128, 75};
    case Device::FIREFLY: return {Device::FIREFLY, true, true, false, IPD, ILD, FOV, -2.0f, 0.7f, 0.2f, 140, 75};
    case Device::DEFAULT:
    default: return {Device::DEFAULT, false, false, false, IPD, ILD, FOV, 0.0f, 0.0f, 0.0f, 0, 0};
  }
}

const char* LensDevice::Name(Device device) {
  switch (device) {
    case Device::ALTERGAZE: return "ALTERGAZE";
    case Device::CARDBOARD: return "CARDBOARD";
    case Device::FIREFLY: return "FIREFLY";
    case Device::DEFAULT:
    default: return "DEFAULT";
  }
}

std::optional<Device> LensDevice::FromName(const std::string& name) {
  for (Device d : {Device::DEFAULT, Device::ALTERGAZE, Device::CARDBOARD, Device::FIREFLY})
    if (name == Name(d)) return d;
  return std::nullopt;
}

}  // namespace Veyra
