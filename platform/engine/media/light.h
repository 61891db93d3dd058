// Light: a directional, point or spot light for the renderer. Each engine lists its enabled
// lights on active objects in enable order for the renderer to read.
#pragma once
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light final : public Behaviour {
 public:
  ENGINE_COMPONENT(Light)
  ~Light() override;

  /// Kind of light (usually Directional); "lightType" in scene files.
  LightType type = LightType::Directional;
  /// Colour (usually white).
  Color color{1, 1, 1, 1};
  /// Brightness multiplier (usually 1).
  float intensity = 1.0f;
  /// Reach of point and spot lights in world units (usually 10).
  float range = 10.0f;
  /// Full cone angle of a spot light in degrees (usually 30).
  float spotAngle = 30.0f;
  /// Shadows (usually None).
  LightShadows shadows = LightShadows::None;
  /// Layers it lights (usually every layer), as a bit mask.
  int cullingMask = -1;

  /// The current engine's enabled lights on active objects, in enable order (empty with no engine).
  [[nodiscard]] static const std::vector<Light*>& allLights();

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;
};

}  // namespace engine
