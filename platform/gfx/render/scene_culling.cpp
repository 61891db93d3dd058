// The walk over a camera's scene: what its layers and frustum let through becomes the
// pass's opaque and transparent lists (one walk for a pair of eyes that can share it).
#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/particle_system.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {
namespace {

struct Plane {
  float a, b, c, d;
};

// The six planes of a clip matrix (GL clip space), pointing inwards.
std::array<Plane, 6> FrustumPlanes(const Matrix4x4& vp) {
  auto row = [&](int r) { return std::array<float, 4>{vp.At(r, 0), vp.At(r, 1), vp.At(r, 2), vp.At(r, 3)}; };
  auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto plane = [](const std::array<float, 4>& x, const std::array<float, 4>& y, float sign) {
    return Plane{x[0] + sign * y[0], x[1] + sign * y[1], x[2] + sign * y[2], x[3] + sign * y[3]};
  };
  return {plane(r3, r0, 1), plane(r3, r0, -1), plane(r3, r1, 1), plane(r3, r1, -1), plane(r3, r2, 1), plane(r3, r2, -1)};
}

bool OutsideFrustum(const std::array<Plane, 6>& planes, Vector3 center, Vector3 extents) {
  for (const Plane& p : planes) {
    float r = extents.x * std::fabs(p.a) + extents.y * std::fabs(p.b) + extents.z * std::fabs(p.c);
    if (p.a * center.x + p.b * center.y + p.c * center.z + p.d < -r) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------- scenes

void Renderer::Impl::CollectScene(const Camera& camera) {
  if (collectedFor == &camera) {  // its partner walked the scene for both
    collectedFor = nullptr;
    return;
  }
  collectedFor = nullptr;
  opaque.clear();
  transparent.clear();
  emitters.clear();
  matrices.clear();
  materialOrder.clear();
  meshOrder.clear();
  Engine* engine = Engine::CurrentOrNull();
  // A camera that draws no layer (a stereo rig's own camera, a blanked VR camera) has
  // nothing to find: skip the walk over the scene.
  if (!engine || camera.cullingMask.value == 0) return;
  auto planes = FrustumPlanes(viewProjection);
  if (const Camera* second = CullPartner(camera)) {
    // The two views differ only by a step along their right axis: the same top, bottom,
    // near and far planes; the first's left plane and the second's right plane hold both.
    planes[1] = FrustumPlanes(second->projectionMatrix() * second->worldToCameraMatrix())[1];
    collectedFor = second;
  } else if (pairedEyesOf == &camera) {  // an XR device's left eye, for both
    planes[1] = FrustumPlanes(pairedRightEye)[1];
    collectedFor = &camera;
  }
  pairedEyesOf = nullptr;
  ++frame.sceneWalks;
  Vector3 forward = camera.transform()->forward();
  for (ParticleSystem* system : ParticleSystem::allSystems()) CollectParticles(*system, camera);
  engine->ForEachObject([&](GameObject* go) {
    if (!go->activeInHierarchy()) return;
    auto* renderer = go->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->isActiveAndEnabled()) return;
    auto* filter = go->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return;
    if (!camera.cullingMask.Contains(go->layer)) {
      ++frame.renderersCulled;
      return;
    }
    const Mesh& mesh = *filter->sharedMesh;
    Matrix4x4 model = go->transform()->localToWorldMatrix();
    // World box of the mesh's box under the model matrix.
    const Bounds& local = mesh.bounds();
    Vector3 c = model.MultiplyPoint(local.center);
    Vector3 e = local.extents, we;
    we.x = std::fabs(model.At(0, 0)) * e.x + std::fabs(model.At(0, 1)) * e.y + std::fabs(model.At(0, 2)) * e.z;
    we.y = std::fabs(model.At(1, 0)) * e.x + std::fabs(model.At(1, 1)) * e.y + std::fabs(model.At(1, 2)) * e.z;
    we.z = std::fabs(model.At(2, 0)) * e.x + std::fabs(model.At(2, 1)) * e.y + std::fabs(model.At(2, 2)) * e.z;
    if (OutsideFrustum(planes, c, we)) {
      ++frame.renderersCulled;
      return;
    }
    gfx::GpuMesh* g = meshes.Get(mesh, &filter->sharedMesh, &frame);
    if (!g) return;
    size_t matrixIndex = matrices.size();
    matrices.push_back(model);
    float distance = Vector3::Dot(c - cameraPosition, forward);
    int meshIndex = meshOrder.try_emplace(g, static_cast<int>(meshOrder.size())).first->second;
    bool drawn = false;
    size_t n = std::min(renderer->sharedMaterials.size(), g->subMeshes.size());
    for (size_t s = 0; s < n; ++s) {
      const Material* m = renderer->sharedMaterials[s].get();
      if (!m || g->subMeshes[s].count == 0) continue;
      auto [it, added] = materialOrder.try_emplace(m, static_cast<int>(materialOrder.size()));
      gfx::DrawItem item{g, static_cast<int>(s), m, ProgramKindFor(m->shader()), m->renderQueue(), it->second,
                         meshIndex, go->layer, distance, matrixIndex};
      (m->IsTransparent() ? transparent : opaque).push_back(item);
      drawn = true;
    }
    if (drawn) ++frame.renderersDrawn;
  });
}

}  // namespace engine
