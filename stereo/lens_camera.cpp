#include "stereo/lens_camera.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/gfx/render/renderer.h"
#include "stereo/lens_barrel_mesh.h"

namespace Veyra {

void LensCamera::VisitFields(engine::FieldVisitor& v) { v.Field("leftEye", leftEye); }

void LensCamera::Init() {
  if (!deviceConfig) return;
  const float side = leftEye ? -1.0f : 1.0f;
  transform()->set_localPosition({deviceConfig->ILD * side * 0.0005f, 0.0f, neckPivotToEye.x * 0.001f});
}

void LensCamera::UpdateMesh() {
  if (!deviceConfig) return;
  if (auto* cam = GetComponent<engine::Camera>()) {
    cam->rect = {leftEye ? 0.0f : 0.5f, 0.0f, 0.5f, 1.0f};
    cam->set_aspect(static_cast<float>(deviceConfig->Width()) * 0.5f / static_cast<float>(deviceConfig->Height()));
  }
  mesh = LensBarrelMesh(*deviceConfig).GenerateMesh(20, 20, leftEye);
}

void LensCamera::Draw(const engine::Camera& renderingCamera, const engine::Material& material) const {
  engine::Renderer* renderer = engine::Renderer::Current();
  if (!mesh || !renderer) return;
  const engine::Transform* t = renderingCamera.transform();
  renderer->DrawMeshNow(*mesh, engine::Matrix4x4::TRS(t->position(), t->rotation(), engine::Vector3::one()), material);
}

}  // namespace Veyra
