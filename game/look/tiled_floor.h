// TiledFloor: a flat textured floor (the sand, the caustic light over it) that seems to
// stream past with the track. It makes its own grid mesh and material when it wakes, follows
// the player sideways, and slides its texture coordinates by the track's motion (TrackMotion)
// plus a drift of its own, so the texture stays fixed to the sea floor while the floor mesh
// stays under the player. Each frame only the few grid vertices' coordinates change.
#pragma once
#include <memory>
#include <string>

#include "game/look/track_motion.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {
class Mesh;
}

class TiledFloor final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(TiledFloor)

  /// Size of the floor in units along x and z (usually 160 x 220).
  engine::Vector2 size{160, 220};
  /// Grid cells along x and z (usually 4 x 8).
  int cellsX = 4, cellsZ = 8;
  /// Units one repeat of the texture covers (usually 8).
  float tileSize = 8;
  /// Extra slide of the texture in units per second along x and z (usually none).
  engine::Vector2 drift{0, 0};
  /// The track's root, whose modules' motion the texture follows (usually none: the one an
  /// UnderwaterLook above names, if any).
  engine::GameObject* track = nullptr;
  /// The object followed along x (usually none: the UnderwaterLook's player, if any).
  engine::GameObject* follow = nullptr;
  /// Shader (usually "Lit/Fog"), colour, texture path and render queue (-1: the shader's).
  std::string shader = "Lit/Fog";
  engine::Color color{1, 1, 1, 1};
  std::string texture;
  int renderQueue = -1;

  /// Texture offset now, in repeats (each within 0..1).
  [[nodiscard]] engine::Vector2 uvOffset() const { return offset_; }
  /// The floor's mesh (null before Awake).
  [[nodiscard]] const std::shared_ptr<engine::Mesh>& mesh() const { return mesh_; }
  /// The track's speed at the last frame.
  [[nodiscard]] float trackSpeed() const { return motion_.speed(); }

  void Awake() override;
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void WriteUvs();
  std::shared_ptr<engine::Mesh> mesh_;
  TrackMotion motion_;
  engine::Vector2 offset_;
};
