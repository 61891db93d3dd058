// PhysicsSystem: the engine system behind colliders, trigger contacts and ray queries.
//
// Once a frame, before Update (OnPhysics), it finds the pairs of enabled colliders that
// touch, where at least one is a trigger, their layers collide and neither body has
// detectCollisions off; colliders of the same object or the same body never pair. A pair
// that begins touching calls OnTriggerEnter(other) on every component of both objects
// (disabled behaviours included, so they can switch themselves on), and once per pass on
// the object of a collider's Rigidbody when that is an ancestor. A pair that separates
// and meets again enters again.
//
// No tunnelling: each collider is swept from where it was at the previous pass to where
// it is now (a translation, exact for spheres and oriented boxes), so things that cross
// within a frame still meet. A collider enabled since the last pass, or one whose object
// was marked with MarkTeleported, is tested only where it is now. Moves made in frame k's
// Update are therefore reported in frame k+1's pass.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/physics/broad_phase.h"
#include "platform/engine/physics/ray.h"
#include "platform/engine/physics/raycast_hit.h"
#include "platform/engine/physics/world_shape.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

/// Whether a query hits trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class PhysicsSystem final : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // Layers.
  /// Stops (or, with ignore false, restores) contacts between two layers 0..31 (usually all collide).
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  /// True when contacts between the layers are ignored.
  [[nodiscard]] bool GetIgnoreLayerCollision(int layerA, int layerB) const;

  // Queries.
  /// Whether queries hit triggers when they ask for UseGlobal (usually true).
  [[nodiscard]] bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void set_queriesHitTriggers(bool value) { queriesHitTriggers_ = value; }
  /// Nearest collider on the ray within maxDistance whose layer is in the mask; false if none.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
               QueryTriggerInteraction triggers);
  /// Every collider on the ray, nearest first.
  [[nodiscard]] std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                   QueryTriggerInteraction triggers);

  /// The object (and its children) jumped: the next pass tests its colliders where they
  /// are then, with no sweep from where they were.
  void MarkTeleported(GameObject* object);

  // Statistics.
  /// Colliders known now (enabled, on active objects).
  [[nodiscard]] size_t ColliderCount() const { return entries_.size(); }
  /// Pairs touching at the last pass.
  [[nodiscard]] size_t ContactCount() const { return contacts_.size(); }
  /// Pairs the broad phase handed to the exact tests at the last pass.
  [[nodiscard]] size_t CandidateCount() const { return candidates_.size(); }

  // Used by colliders and bodies (not game code).
  void Register(Collider* collider);
  void Unregister(Collider* collider);
  void RegisterBody(Rigidbody* body);
  void UnregisterBody(Rigidbody* body);

  void OnPhysics() override;
  void OnComponentDestroyed(Component* component) override;

 private:
  struct Entry {
    Collider* collider = nullptr;
    uint32_t id = 0;         // never reused; pair keys are built from it
    bool hasPrevious = false;
    bool active = false;     // takes part in this pass
    bool trigger = false;
    int layer = 0;
    Rigidbody* body = nullptr;
    WorldShape shape;        // now
    Vector3 previousCenter;  // at the last pass
  };
  struct Contact {
    uint64_t key;     // lower id << 32 | higher id
    uint32_t first;   // entry of the lower id, valid only during the pass that found it
    uint32_t second;  // entry of the higher id
    bool operator<(const Contact& o) const { return key < o.key; }
  };
  struct Enter {
    Collider* a;
    Collider* b;
    Rigidbody* bodyA;
    Rigidbody* bodyB;
  };

  [[nodiscard]] Rigidbody* FindBody(const Collider* collider) const;
  [[nodiscard]] bool Collides(int layerA, int layerB) const { return (collideMask_[layerA] >> layerB) & 1u; }
  void Deliver(size_t enterIndex, bool sideA, bool toBody);
  [[nodiscard]] bool Accepts(const Collider* c, uint32_t layerMask, bool hitTriggers) const;

  std::vector<Entry> entries_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Contact> contacts_;  // sorted
  std::vector<Contact> current_;
  std::vector<Aabb> boxes_;
  std::vector<uint32_t> boxEntry_;  // broad-phase index -> entry index
  std::vector<BroadPhase::Pair> candidates_;
  std::vector<Enter> enters_;
  std::vector<std::pair<Rigidbody*, Collider*>> bodyDelivered_;
  BroadPhase broadPhase_;
  uint32_t collideMask_[32];
  uint32_t nextId_ = 1;
  bool queriesHitTriggers_ = true;
};

}  // namespace engine
