#include "platform/engine/media/light.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Light*>& Lights() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

Light::~Light() { std::erase(Lights(), this); }

const std::vector<Light*>& Light::allLights() { return Lights(); }

void Light::OnEnable() {
  if (std::find(Lights().begin(), Lights().end(), this) == Lights().end()) Lights().push_back(this);
}

void Light::OnDisable() { std::erase(Lights(), this); }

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
