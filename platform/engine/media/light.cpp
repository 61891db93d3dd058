#include "platform/engine/media/light.h"


#include "platform/engine/core/enabled_list.h"

namespace engine {
namespace {

// Each engine lists its own enabled lights, in enable order.
using EnabledLights = EnabledList<Light>;

}  // namespace

Light::~Light() { EnabledLights::Remove(this); }

const std::vector<Light*>& Light::allLights() { return EnabledLights::Items(); }

void Light::OnEnable() { EnabledLights::Add(this); }

void Light::OnDisable() { EnabledLights::Remove(this); }

void Light::VisitFields(FieldVisitor& v) {
  // "type" names the component itself in scene files, so the kind goes by another key.
  v.Field("lightType", type, {"Spot", "Directional", "Point"});
  v.Field("color", color);
  v.Field("intensity", intensity);
  v.Field("range", range);
  v.Field("spotAngle", spotAngle);
  v.Field("shadows", shadows, {"None", "Hard", "Soft"});
  v.Field("cullingMask", cullingMask);
}

}  // namespace engine
