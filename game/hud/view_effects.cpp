#include "game/hud/view_effects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"

namespace {
constexpr const char* SHADER = "Unlit/Color";
}  // namespace

float ViewEffects::Layer::Alpha() const {
  if (seconds <= 0 || elapsed >= seconds) return 0;
  // Strong at once, then a quick fall with a soft tail.
  const float left = 1 - elapsed / seconds;
  return color.a * left * left;
}

void ViewEffects::Layer::Start(engine::Color c, float length) {
  // A weaker effect never cuts a stronger one short.
  if (Alpha() > c.a) return;
  color = c;
  seconds = length;
  elapsed = 0;
}

void ViewEffects::Layer::Advance(float dt) {
  if (seconds > 0) elapsed += dt;
  const float a = Alpha();
  if (object && object->activeSelf() != (a > 0)) object->SetActive(a > 0);
  if (material && a > 0) material->set_color({color.r, color.g, color.b, a});
}

float ViewEffects::VignetteFalloff(float degrees) const {
  const float span = std::max(vignetteOuter - vignetteInner, 1e-3f);
  const float t = std::clamp((degrees - vignetteInner) / span, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

ViewEffects::Layer ViewEffects::MakeLayer(const char* name, bool vignette) {
  Layer layer;
  layer.object = engine::GameObject::Create(name, gameObject());
  layer.object->layer = gameObject()->layer;
  std::shared_ptr<engine::Mesh> mesh = engine::Mesh::Sphere(radius, 96, 64);
  // Seen from inside: turn every triangle round.
  std::vector<int> indices = mesh->triangles();
  for (size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
  mesh->set_triangles(std::move(indices));
  mesh->colors.assign(mesh->vertices.size(), engine::Color::white());
  if (vignette) {
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
      const engine::Vector3 d = mesh->vertices[i].Normalized();
      const float degrees = std::acos(std::clamp(d.z, -1.0f, 1.0f)) * engine::RAD2DEG;
      mesh->colors[i].a = VignetteFalloff(degrees);
    }
  }
  mesh->name = name;
  mesh->MarkChanged();
  layer.object->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  auto* renderer = layer.object->AddComponent<engine::MeshRenderer>();
  auto material = std::make_shared<engine::Material>(SHADER);
  material->set_renderQueue(renderQueue);
  material->set_color({1, 1, 1, 0});
  layer.material = material.get();
  renderer->set_sharedMaterial(std::move(material));
  layer.object->SetActive(false);
  return layer;
}

void ViewEffects::Awake() {
  flash_ = MakeLayer("Flash", false);
  vignette_ = MakeLayer("Vignette", true);
}

void ViewEffects::Flash(engine::Color color, float seconds) {
  flash_.Start(color, seconds);
  flash_.Advance(0);
}

void ViewEffects::Vignette(engine::Color color, float seconds) {
  vignette_.Start(color, seconds);
  vignette_.Advance(0);
}

void ViewEffects::Update() {
  const float dt = engine::Time::deltaTime();
  flash_.Advance(dt);
  vignette_.Advance(dt);
}

void ViewEffects::VisitFields(engine::FieldVisitor& v) {
  v.Field("radius", radius);
  v.Field("vignetteInner", vignetteInner);
  v.Field("vignetteOuter", vignetteOuter);
  v.Field("renderQueue", renderQueue);
}
