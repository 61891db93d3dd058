#include "platform/engine/media/mesh_renderer.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/scene/resources.h"

namespace engine {

void MeshRenderer::set_sharedMaterial(std::shared_ptr<Material> m) {
  if (sharedMaterials.empty()) {
    sharedMaterials.push_back(std::move(m));
  } else {
    sharedMaterials[0] = std::move(m);
  }
  // The new material may be shared, so the next material() call must copy it before handing it
  // out.
  ownsFirst_ = false;
}

Material* MeshRenderer::material() {
  if (sharedMaterials.empty() || !sharedMaterials[0]) return nullptr;
  if (!ownsFirst_) {
    auto copy = std::make_shared<Material>(*sharedMaterials[0]);
    copy->name = sharedMaterials[0]->name + " (Instance)";
    sharedMaterials[0] = std::move(copy);
    ownsFirst_ = true;
  }
  return sharedMaterials[0].get();
}

Bounds MeshRenderer::bounds() const {
  Vector3 origin = transform() ? transform()->position() : Vector3{};
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh) return Bounds(origin, Vector3::zero());
  const Bounds& local = filter->sharedMesh->bounds();
  Matrix4x4 m = transform()->localToWorldMatrix();
  Vector3 lo = local.min(), hi = local.max();
  Vector3 first = m.MultiplyPoint(lo), wlo = first, whi = first;
  // A rotated box's extremes can come from other corners than lo and hi, so all eight are
  // transformed. Corner 0 was done above; the bits of i pick the rest: 5 (binary 101) takes hi.x,
  // lo.y, hi.z.
  for (int i = 1; i < 8; ++i) {
    Vector3 p = m.MultiplyPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    wlo = Vector3::Min(wlo, p);
    whi = Vector3::Max(whi, p);
  }
  Bounds out;
  out.SetMinMax(wlo, whi);
  return out;
}

bool MeshRenderer::isVisible() const {
  auto* filter = GetComponent<MeshFilter>();
  return isActiveAndEnabled() && filter && filter->sharedMesh;
}

void MeshRenderer::Awake() {
  if (!sharedMaterials.empty() || shaderName.empty()) return;
  auto m = std::make_shared<Material>(shaderName);
  m->name = name();
  m->set_color(color);
  if (!texturePath.empty()) {
    // A path from the scene: the asset-path rules and the checked reader (LoadTexture logs why).
    if (auto texture = Resources::LoadTexture(texturePath))
      m->set_mainTexture(std::move(texture));
    else
      Log::Warning("render", "MeshRenderer on '" + name() + "': no texture; drawn in its colour alone");
  }
  set_sharedMaterial(std::move(m));
}

void MeshRenderer::VisitFields(FieldVisitor& v) {
  v.Field("shader", shaderName);
  v.Field("color", color);
  v.Field("texture", texturePath);
  v.Field("shadowCastingMode", shadowCastingMode, {"Off", "On", "TwoSided", "ShadowsOnly"});
  v.Field("receiveShadows", receiveShadows);
}

}  // namespace engine
