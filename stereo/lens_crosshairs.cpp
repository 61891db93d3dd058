#include "stereo/lens_crosshairs.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/media/texture2d.h"
#include "stereo/lens_camera.h"
#include "platform/engine/scene/resources.h"

namespace Veyra {

void LensCrosshairs::Awake() {
  if (const auto* eye = GetComponent<LensCamera>()) {
    leftEye = eye->leftEye;
    if (!deviceConfig) deviceConfig = eye->deviceConfig;
  }
  arc = engine::Resources::LoadTexture("Textures/arcs");
  bar = engine::Resources::LoadTexture("Textures/progress_point");
  UpdateCrosshairs();
}

void LensCrosshairs::UpdateCrosshairs() {
  if (!deviceConfig) return;
  const LensConfig& c = *deviceConfig;
  const float screenW = static_cast<float>(c.screenWidthPix), screenH = static_cast<float>(c.screenHeightPix);
  // The density may not be set yet (a rig being built): the config reads 96 dpi then, so
  // nothing here divides by 0.
  const float a = c.IPD <= static_cast<float>(c.Width()) * 0.5f
                      ? static_cast<float>(static_cast<int>(c.IPD * c.EffectiveDPI() / INCH_TO_MM)) * 0.5f
                      : screenW * 0.25f;
  centerIPD = {screenW * 0.5f + (leftEye ? -a : a), screenH * 0.5f};
  const auto half = [](const std::shared_ptr<engine::Texture2D>& t) {
    return t ? engine::Vector2{static_cast<float>(t->width()) * 0.5f, static_cast<float>(t->height()) * 0.5f}
             : engine::Vector2{};
  };
  centerGUI = centerIPD - half(arc);
  centerGUIBar = centerIPD - half(bar);
}

}  // namespace Veyra
