#include "game/look/model_mesh.h"

#include <map>
#include <memory>
#include <tuple>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/media/obj_loader.h"

namespace {

constexpr const char* TAG = "look";

struct LoadedModel {
  std::shared_ptr<engine::Mesh> mesh;
  std::vector<std::string> materialNames;
};

using MaterialKey = std::tuple<std::string, float, float, float, float, float, float, float, std::string, int>;

struct SharedAssets {
  // A failed load is remembered too (null mesh), so it is logged once.
  std::map<std::string, LoadedModel> models;
  // The name is left out of the key, so descriptions that differ only in name share one Material,
  // which bears the name of whichever was built first.
  std::map<MaterialKey, std::shared_ptr<engine::Material>> materials;
  std::map<std::string, std::shared_ptr<engine::Texture2D>> textures;
};

// The models, materials and textures the run has made, held by its engine.
struct SharedAssetsOfRun final : engine::EngineService {
  SharedAssets assets;
};

SharedAssets& Shared() { return engine::Engine::Current().Service<SharedAssetsOfRun>().assets; }

// The reference points into a std::map, so it survives later insertions and ends only when
// ResetProcessState replaces the maps.
const LoadedModel& LoadModel(const std::string& path) {
  auto it = Shared().models.find(path);
  if (it != Shared().models.end()) return it->second;
  LoadedModel loaded;
  const std::string file = engine::Resources::FindFile(path);
  if (file.empty()) {
    engine::Log::Error(TAG, "model '" + path + "' not found");
  } else {
    engine::ObjModel obj = engine::LoadObj(file);
    if (obj.ok()) {
      loaded.mesh = std::move(obj.mesh);
      loaded.materialNames = std::move(obj.materialNames);
    } else {
      engine::Log::Error(TAG, "model '" + path + "' not read: " + obj.error);
    }
  }
  return Shared().models.emplace(path, std::move(loaded)).first->second;
}

std::shared_ptr<engine::Material> MaterialFor(const ModelMaterial& d) {
  const MaterialKey key{d.shader,     d.color.r,    d.color.g,    d.color.b, d.color.a,
                        d.emission.r, d.emission.g, d.emission.b, d.texture, d.renderQueue};
  // Makes an empty slot on first use; the reference stays valid while the texture loads below,
  // because that fills another map.
  auto& slot = Shared().materials[key];
  if (slot) return slot;
  slot = std::make_shared<engine::Material>(d.shader);
  slot->name = d.name.empty() ? d.shader : d.name;
  slot->set_color(d.color);
  if (slot->HasProperty("_EmissionColor")) slot->SetColor("_EmissionColor", d.emission);
  slot->set_renderQueue(d.renderQueue);
  if (!d.texture.empty())
    if (auto texture = ModelMesh::SharedTexture(d.texture)) slot->set_mainTexture(std::move(texture));
  return slot;
}

}  // namespace

void ModelMaterial::VisitFields(engine::FieldVisitor& v) {
  v.Field("name", name);
  v.Field("shader", shader);
  v.Field("color", color);
  v.Field("emission", emission);
  v.Field("texture", texture);
  v.Field("renderQueue", renderQueue);
}

void ModelMesh::Awake() {
  if (model.empty()) {
    engine::Log::Error(TAG, "ModelMesh on '" + gameObject()->name + "' names no model");
    return;
  }
  const LoadedModel& m = LoadModel(model);
  // The filter and renderer are left untouched and loaded_ stays false.
  if (!m.mesh) return;
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
  filter->sharedMesh = m.mesh;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<engine::MeshRenderer>();
  static const ModelMaterial PLAIN;
  renderer->sharedMaterials.clear();
  for (int s = 0; s < m.mesh->subMeshCount(); ++s) {
    // A sub-mesh beyond the end of the name list counts as unnamed.
    const std::string& subName = s < static_cast<int>(m.materialNames.size()) ? m.materialNames[s] : std::string();
    const ModelMaterial* chosen = nullptr;
    // There is no break, so the last match wins: with looks named "", "gold" and "gold", sub-mesh
    // "gold" gets the third, while sub-mesh "rim" falls back to the first.
    for (const ModelMaterial& d : materials)
      if (d.name == subName) chosen = &d;
    if (!chosen)
      for (const ModelMaterial& d : materials)
        if (d.name.empty()) chosen = &d;
    // Exactly one entry is pushed per sub-mesh, so a material's index equals its sub-mesh's.
    renderer->sharedMaterials.push_back(MaterialFor(chosen ? *chosen : PLAIN));
  }
  loaded_ = true;
}

void ModelMesh::VisitFields(engine::FieldVisitor& v) {
  v.Field("model", model);
  v.Field("materials", materials);
}


std::shared_ptr<engine::Texture2D> ModelMesh::SharedTexture(const std::string& path) {
  auto [it, added] = Shared().textures.try_emplace(path);
  if (added) {
    // The asset-path rules and the checked reader; LoadTexture logs the cause.
    it->second = engine::Resources::LoadTexture(path);
    if (!it->second) engine::Log::Error(TAG, "texture '" + path + "' not read; drawn without it");
  }
  return it->second;
}
