/*
 * Builds a grid mesh and a material for its own object, then rewrites the mesh's texture
 * coordinates every frame. Awake must come first, since it makes tileSize positive and creates the
 * mesh that WriteUvs fills. LateUpdate measures the track's step, moves the floor sideways,
 * advances offset_ and calls WriteUvs, which combines offset_ with the floor's world position.
 */
#include "game/look/tiled_floor.h"

#include "game/look/model_mesh.h"
#include "game/look/underwater_look.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/mesh_filter.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/texture2d.h"

namespace {
// Keeps an offset within one repeat, so it stays exact however long the run.
float Wrap(float v) { return v - std::floor(v); }
}  // namespace

void TiledFloor::Awake() {
  if (tileSize <= 0) {
    engine::Log::Warning("look", "TiledFloor on '" + gameObject()->name + "': tileSize must be positive; 1 used");
    // LateUpdate and WriteUvs divide by tileSize, so zero must not get past here.
    tileSize = 1;
  }
  // The mesh is made here rather than shared, because each floor writes its own coordinates into
  // it.
  mesh_ = engine::Mesh::Plane(size.x, size.y, cellsX < 1 ? 1 : cellsX, cellsZ < 1 ? 1 : cellsZ);
  auto* filter = GetComponent<engine::MeshFilter>();
  if (!filter) filter = gameObject()->AddComponent<engine::MeshFilter>();
  filter->sharedMesh = mesh_;
  auto* renderer = GetComponent<engine::MeshRenderer>();
  if (!renderer) renderer = gameObject()->AddComponent<engine::MeshRenderer>();
  auto material = std::make_shared<engine::Material>(shader);
  material->name = gameObject()->name;
  material->set_color(color);
  material->set_renderQueue(renderQueue);
  if (!texture.empty())
    if (auto loaded = ModelMesh::SharedTexture(texture)) material->set_mainTexture(std::move(loaded));
  renderer->set_sharedMaterial(std::move(material));
  WriteUvs();
}

void TiledFloor::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  engine::GameObject* const theTrack = track ? track : UnderwaterLook::TrackAbove(*gameObject());
  engine::GameObject* const followed = follow ? follow : UnderwaterLook::PlayerAbove(*gameObject());
  const float travelled = motion_.Step(theTrack, dt);
  // Moved before WriteUvs, which reads the new position to hold the pattern still in x.
  if (followed) {
    engine::Vector3 p = transform()->position();
    p.x = followed->transform()->position().x;
    transform()->set_position(p);
  }
  // The texture moves towards the player with the track, and keeps still in x as the floor
  // follows the player sideways.
  offset_.x = Wrap(offset_.x - drift.x * dt / tileSize);
  // With tileSize 8 and no drift, a step of 2 adds 0.25, so the same spot of the texture now lies
  // 2 units nearer the player.
  offset_.y = Wrap(offset_.y + (travelled - drift.y * dt) / tileSize);
  WriteUvs();
}

void TiledFloor::WriteUvs() {
  if (!mesh_) return;
  const engine::Vector3 origin = transform()->position();
  // Moving the floor 2 units in x at tileSize 8 raises u by 0.25 at each vertex, which cancels the
  // move. Wrapping drops only whole repeats, so the picture does not change.
  const float baseU = Wrap(origin.x / tileSize) + offset_.x;
  const float baseV = Wrap(origin.z / tileSize) + offset_.y;
  if (mesh_->uv.size() != mesh_->vertices.size()) mesh_->uv.resize(mesh_->vertices.size());
  for (size_t i = 0; i < mesh_->vertices.size(); ++i) {
    const engine::Vector3& v = mesh_->vertices[i];
    mesh_->uv[i] = {v.x / tileSize + baseU, v.z / tileSize + baseV};
  }
  mesh_->MarkChanged();
}

void TiledFloor::VisitFields(engine::FieldVisitor& v) {
  v.Field("size", size);
  v.Field("cellsX", cellsX);
  v.Field("cellsZ", cellsZ);
  v.Field("tileSize", tileSize);
  v.Field("drift", drift);
  v.Field("track", track);
  v.Field("follow", follow);
  v.Field("shader", shader);
  v.Field("color", color);
  v.Field("texture", texture);
  v.Field("renderQueue", renderQueue);
}
