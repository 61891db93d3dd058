#include "platform/engine/media/light.h"

#include <algorithm>
#include <limits>

#include "platform/engine/core/engine.h"

namespace engine {
namespace {

// Each engine lists its own enabled lights, in enable order.
struct EnabledLights final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  std::vector<Light*> lights;
};

// The current engine's list; null with no engine or before its first light.
std::vector<Light*>* Lights() {
  Engine* e = Engine::CurrentOrNull();
  EnabledLights* list = e ? e->FindSystem<EnabledLights>() : nullptr;
  return list ? &list->lights : nullptr;
}

}  // namespace

Light::~Light() {
  if (auto* lights = Lights()) std::erase(*lights, this);
}

const std::vector<Light*>& Light::allLights() {
  static const std::vector<Light*> none;
  auto* lights = Lights();
  return lights ? *lights : none;
}

void Light::OnEnable() {
  auto& lights = Engine::Current().System<EnabledLights>().lights;
  if (std::find(lights.begin(), lights.end(), this) == lights.end()) lights.push_back(this);
}

void Light::OnDisable() {
  if (auto* lights = Lights()) std::erase(*lights, this);
}

void Light::VisitFields(FieldVisitor& v) {
  v.Field("type", type, {"Spot", "Directional", "Point"});
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("range", range);
  v.Field("spotAngle", spotAngle);
  v.Field("shadows", shadows, {"None", "Hard", "Soft"});
  v.Field("cullingMask", cullingMask);
}

}  // namespace engine
