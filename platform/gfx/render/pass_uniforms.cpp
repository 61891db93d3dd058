// A camera pass's values in the mesh programs: view and camera, the scene's lights (up to
// MAX_LIGHTS) and the fog, sent once per pass to each program that draws in it.
#include <algorithm>
#include <cmath>

#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/render_settings.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {
namespace {

constexpr const char* TAG = "render";

}  // namespace

void Renderer::Impl::GatherLights() {
  lights = {};
  for (const Light* l : Light::allLights()) {
    if (lights.count == gfx::MAX_LIGHTS) {
      Log::Warning(TAG, "more than " + std::to_string(gfx::MAX_LIGHTS) + " lights: the rest are ignored");
      break;
    }
    size_t i = static_cast<size_t>(lights.count);
    Transform* t = l->transform();
    Vector3 forward = t->forward(), pos = t->position();
    float type = l->type == LightType::Directional ? 0.0f : (l->type == LightType::Point ? 1.0f : 2.0f);
    Vector3 p = l->type == LightType::Directional ? forward : pos;
    lights.position[i * 4 + 0] = p.x;
    lights.position[i * 4 + 1] = p.y;
    lights.position[i * 4 + 2] = p.z;
    lights.position[i * 4 + 3] = type;
    lights.spot[i * 4 + 0] = forward.x;
    lights.spot[i * 4 + 1] = forward.y;
    lights.spot[i * 4 + 2] = forward.z;
    lights.spot[i * 4 + 3] = std::cos(Mathf::Clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * DEG2RAD);
    lights.color[i * 3 + 0] = l->color.r * l->intensity;
    lights.color[i * 3 + 1] = l->color.g * l->intensity;
    lights.color[i * 3 + 2] = l->color.b * l->intensity;
    lights.range[i] = std::max(l->range, 1e-3f);
    lights.cullingMask[i] = l->cullingMask;
    ++lights.count;
  }
  lightsStamp = passStamp;
}

void Renderer::Impl::SetPassUniforms(gfx::MeshProgram& p) {
  if (p.passStamp == passStamp) return;
  const RenderSettingsValues& settings = RenderSettings::Read();
  glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
  glUniform3f(p.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
  if (p.lit) {
    if (lightsStamp != passStamp) GatherLights();
    Color a = settings.ambientLight * settings.ambientIntensity;
    glUniform3f(p.ambient, a.r, a.g, a.b);
    glUniform1i(p.lightCount, lights.count);
    if (lights.count > 0) {
      glUniform4fv(p.lightPosition, lights.count, lights.position.data());
      glUniform3fv(p.lightColor, lights.count, lights.color.data());
      glUniform4fv(p.lightSpot, lights.count, lights.spot.data());
      glUniform1fv(p.lightRange, lights.count, lights.range.data());
    }
    p.lightMaskValue = -1;
  }
  if (p.fogged) {
    glUniform1i(p.fogMode, settings.fog ? static_cast<int>(settings.fogMode) : 0);
    Color f = settings.fogColor;
    glUniform3f(p.fogColor, f.r, f.g, f.b);
    glUniform3f(p.fogParams, settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance);
  }
  p.passStamp = passStamp;
}

}  // namespace engine
