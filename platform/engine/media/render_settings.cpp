/*
 * Keeps fog, ambient light and skybox values per engine, in a system attached to it. Getters go
 * through Read, which falls back to shared defaults, while setters go through Write, which asks
 * the engine for the system itself. FogFactor turns the current fog values into a blend amount for
 * a distance.
 */
#include "platform/engine/media/render_settings.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

namespace engine {
namespace {

// Each engine keeps its own settings: fog set for one world never shows in another.
struct RenderSettingsState final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  RenderSettingsValues values;
};

}  // namespace

const RenderSettingsValues& RenderSettings::Read() {
  static const RenderSettingsValues usual;
  Engine* e = Engine::CurrentOrNull();
  // Looking up without creating means that reading leaves the engine's list of systems unchanged.
  RenderSettingsState* s = e ? e->FindSystem<RenderSettingsState>() : nullptr;
  return s ? s->values : usual;
}

RenderSettingsValues* RenderSettings::Write(const char* what) {
  Engine* e = Engine::CurrentOrNull();
  if (!e) {
    Log::Warning("render", std::string("RenderSettings.") + what + " set without an engine is ignored");
    return nullptr;
  }
  return &e->System<RenderSettingsState>().values;
}

void RenderSettings::set_fog(bool value) {
  if (auto* s = Write("fog")) s->fog = value;
}
void RenderSettings::set_fogColor(Color value) {
  if (auto* s = Write("fogColor")) s->fogColor = value;
}
void RenderSettings::set_fogMode(FogMode value) {
  if (auto* s = Write("fogMode")) s->fogMode = value;
}
void RenderSettings::set_fogDensity(float value) {
  if (auto* s = Write("fogDensity")) s->fogDensity = value;
}
void RenderSettings::set_fogStartDistance(float value) {
  if (auto* s = Write("fogStartDistance")) s->fogStartDistance = value;
}
void RenderSettings::set_fogEndDistance(float value) {
  if (auto* s = Write("fogEndDistance")) s->fogEndDistance = value;
}
void RenderSettings::set_ambientLight(Color value) {
  if (auto* s = Write("ambientLight")) s->ambientLight = value;
}
void RenderSettings::set_ambientIntensity(float value) {
  if (auto* s = Write("ambientIntensity")) s->ambientIntensity = value;
}
void RenderSettings::set_skybox(std::shared_ptr<Material> value) {
  if (auto* s = Write("skybox")) s->skybox = std::move(value);
}

float RenderSettings::FogFactor(float distance) {
  const RenderSettingsValues& s = Read();
  if (!s.fog) return 0.0f;
  float visible = 1.0f;  // share of the surface colour that gets through
  switch (s.fogMode) {
    case FogMode::Linear: {
      float span = s.fogEndDistance - s.fogStartDistance;
      // With start 0 and end 300, a distance of 75 leaves 225 / 300 = 0.75 visible, so the fog
      // covers 0.25. A zero or negative span would break the division, so fog becomes a hard edge
      // at the end distance.
      visible = span > 0 ? (s.fogEndDistance - distance) / span : (distance < s.fogEndDistance ? 1.0f : 0.0f);
      break;
    }
    case FogMode::Exponential: visible = std::exp(-s.fogDensity * distance); break;
    case FogMode::ExponentialSquared: {
      // Squaring keeps near surfaces clearer: at density 0.01 and distance 50, d is 0.5 and the
      // fog covers about 0.22, against 0.39 in Exponential mode.
      float d = s.fogDensity * distance;
      visible = std::exp(-d * d);
      break;
    }
  }
  // Linear mode gives values above 1 before the start distance and below 0 past the end, so the
  // clamp is needed.
  return 1.0f - Mathf::Clamp01(visible);
}

void RenderSettings::Reset() {
  Engine* e = Engine::CurrentOrNull();
  // Replacing the whole struct also drops this engine's hold on the skybox material.
  if (RenderSettingsState* s = e ? e->FindSystem<RenderSettingsState>() : nullptr) s->values = RenderSettingsValues{};
}

}  // namespace engine
