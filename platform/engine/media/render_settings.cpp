#include "platform/engine/media/render_settings.h"

#include <cmath>

namespace engine {

float RenderSettings::FogFactor(float distance) {
  if (!fog) return 0.0f;
  float visible = 1.0f;  // share of the surface colour that gets through
  switch (fogMode) {
    case FogMode::Linear: {
      float span = fogEndDistance - fogStartDistance;
      visible = span > 0 ? (fogEndDistance - distance) / span : (distance < fogEndDistance ? 1.0f : 0.0f);
      break;
    }
    case FogMode::Exponential: visible = std::exp(-fogDensity * distance); break;
    case FogMode::ExponentialSquared: {
      float d = fogDensity * distance;
      visible = std::exp(-d * d);
      break;
    }
  }
  return 1.0f - Mathf::Clamp01(visible);
}

void RenderSettings::Reset() {
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
  fogMode = FogMode::ExponentialSquared;
  fogDensity = 0.01f;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  ambientLight = {0.212f, 0.227f, 0.259f, 1.0f};
  ambientIntensity = 1.0f;
  skybox.reset();
}

}  // namespace engine
