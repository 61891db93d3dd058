#include "platform/engine/physics/physics_system.h"

#include <algorithm>
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/physics/collider.h"
#include "platform/engine/physics/rigidbody.h"

namespace engine {
namespace {

constexpr const char* TAG = "physics";

// Must hold before a layer indexes collideMask_ or shifts a 32-bit mask, since a shift outside
// 0..31 is undefined.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

// Gives a pair the same key in either order, so passes can be compared: ids (7, 3) and (3, 7) both
// give 0x0000000300000007.
uint64_t PairKey(uint32_t a, uint32_t b) {
  return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

}  // namespace

PhysicsSystem::PhysicsSystem() { std::fill(std::begin(collideMask_), std::end(collideMask_), 0xFFFFFFFFu); }

PhysicsSystem::~PhysicsSystem() {
  // A collider that outlives the system then reads as unregistered and holds no stale index.
  for (Entry& e : entries_) e.collider->physicsIndex_ = -1;
}

// ---------------------------------------------------------------- layers

void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) {
    Log::Error(TAG, "IgnoreLayerCollision: layers must be 0..31 (got " + std::to_string(layerA) + ", " +
                        std::to_string(layerB) + ")");
    return;
  }
  uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
  // Both rows change so that Collides gives the same answer in either order: for layers 2 and 5,
  // row 2 changes bit 5 and row 5 changes bit 2.
  if (ignore) {
    collideMask_[layerA] &= ~bitB;
    collideMask_[layerB] &= ~bitA;
  } else {
    collideMask_[layerA] |= bitB;
    collideMask_[layerB] |= bitA;
  }
}

bool PhysicsSystem::GetIgnoreLayerCollision(int layerA, int layerB) const {
  if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
  return !Collides(layerA, layerB);
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Register(Collider* collider) {
  if (!collider || collider->physicsIndex_ >= 0) return;
  Entry e;
  e.collider = collider;
  // Registering again takes a new id, so a collider that was switched off and on cannot match an
  // old contact.
  e.id = nextId_++;
  collider->physicsIndex_ = static_cast<int32_t>(entries_.size());
  entries_.push_back(e);
}

void PhysicsSystem::Unregister(Collider* collider) {
  if (!collider || collider->physicsIndex_ < 0) return;
  size_t index = static_cast<size_t>(collider->physicsIndex_);
  uint32_t id = entries_[index].id;
  collider->physicsIndex_ = -1;
  // The last entry fills the gap, so removal needs no shifting; its collider must learn the new
  // slot. Removing slot 1 of 4 moves slot 3 into slot 1. Entry order is therefore not stable.
  if (index + 1 != entries_.size()) {
    entries_[index] = entries_.back();
    entries_[index].collider->physicsIndex_ = static_cast<int32_t>(index);
  }
  entries_.pop_back();
  // Its contacts end now: if it comes back it enters again.
  contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(),
                                 [id](const Contact& c) {
                                   return static_cast<uint32_t>(c.key >> 32) == id ||
                                          static_cast<uint32_t>(c.key) == id;
                                 }),
                  contacts_.end());
  // Blanked, not erased, because OnPhysics may be looping over this list by index; Deliver skips
  // blanked events.
  for (Enter& en : enters_)
    if (en.a == collider || en.b == collider) en.a = en.b = nullptr;
}

void PhysicsSystem::RegisterBody(Rigidbody* body) {
  if (body && std::find(bodies_.begin(), bodies_.end(), body) == bodies_.end()) bodies_.push_back(body);
}

void PhysicsSystem::UnregisterBody(Rigidbody* body) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end());
  for (Enter& en : enters_) {
    if (en.bodyA == body) en.bodyA = nullptr;
    if (en.bodyB == body) en.bodyB = nullptr;
  }
  // A later body created at the same address must not be taken for one that was already told.
  for (auto& d : bodyDelivered_)
    if (d.first == body) d.first = nullptr;
}

void PhysicsSystem::OnComponentDestroyed(Component* component) {
  if (auto* c = dynamic_cast<Collider*>(component))
    Unregister(c);
  else if (auto* b = dynamic_cast<Rigidbody*>(component))
    UnregisterBody(b);
}

void PhysicsSystem::MarkTeleported(GameObject* object) {
  if (!object) return;
  // Walks up from each collider, so colliders on descendants of the object are found too. The next
  // pass then takes the current centre as the previous one.
  for (Entry& e : entries_)
    for (GameObject* g = e.collider->gameObject(); g; g = g->parent())
      if (g == object) {
        e.hasPrevious = false;
        break;
      }
}

// The search starts at the collider's own object and climbs, so the nearest registered body wins
// over one further up.
Rigidbody* PhysicsSystem::FindBody(const Collider* collider) const {
  if (bodies_.empty()) return nullptr;
  for (GameObject* g = collider->gameObject(); g; g = g->parent())
    for (Rigidbody* b : bodies_)
      if (b->gameObject() == g) return b;
  return nullptr;
}

// ---------------------------------------------------------------- trigger pass

void PhysicsSystem::OnPhysics() {
  if (entries_.empty() && contacts_.empty()) return;

  boxes_.clear();
  boxEntry_.clear();
  // Moves made from here on (the callbacks below) stamp above this: the next pass sees them.
  const uint64_t snapshot = Transform::TakeChangeSnapshot();
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    Collider* c = e.collider;
    e.body = FindBody(c);
    e.active = c->IsAlive() && !(e.body && !e.body->detectCollisions);
    e.trigger = c->isTrigger;
    e.layer = c->gameObject()->layer;
    e.shape = c->KeptWorldShape(snapshot);
    if (!e.hasPrevious) e.previousCenter = e.shape.center;
    if (!e.active || !ValidLayer(e.layer)) {
      e.active = false;
      continue;
    }
    Aabb now = e.shape.Bounds();
    boxes_.push_back(now.Union(now.Moved(e.previousCenter - e.shape.center)));
    boxEntry_.push_back(static_cast<uint32_t>(i));
  }

  broadPhase_.FindPairs(boxes_, candidates_);

  current_.clear();
  for (const BroadPhase::Pair& p : candidates_) {
    const Entry& a = entries_[boxEntry_[p.first]];
    const Entry& b = entries_[boxEntry_[p.second]];
    if (!a.trigger && !b.trigger) continue;
    if (!Collides(a.layer, b.layer)) continue;
    if (a.collider->gameObject() == b.collider->gameObject()) continue;
    if (a.body && a.body == b.body) continue;
    Vector3 motion = (b.shape.center - b.previousCenter) - (a.shape.center - a.previousCenter);
    if (!SweptOverlap(a.shape.At(a.previousCenter), b.shape.At(b.previousCenter), motion)) continue;
    bool aFirst = a.id < b.id;
    current_.push_back({PairKey(a.id, b.id), aFirst ? boxEntry_[p.first] : boxEntry_[p.second],
                        aFirst ? boxEntry_[p.second] : boxEntry_[p.first]});
  }
  std::sort(current_.begin(), current_.end());

  // New pairs are those not touching at the last pass; both lists are sorted.
  enters_.clear();
  size_t old = 0;
  for (const Contact& c : current_) {
    while (old < contacts_.size() && contacts_[old].key < c.key) ++old;
    if (old < contacts_.size() && contacts_[old].key == c.key) continue;
    const Entry& a = entries_[c.first];
    const Entry& b = entries_[c.second];
    enters_.push_back({a.collider, b.collider, a.body, b.body});
  }
  contacts_.swap(current_);

  for (Entry& e : entries_) {
    e.previousCenter = e.shape.center;
    e.hasPrevious = true;
  }

  // Callbacks last: they may move, disable or destroy anything, which Unregister and
  // UnregisterBody note in enters_.
  bodyDelivered_.clear();
  for (size_t i = 0; i < enters_.size(); ++i) {
    Deliver(i, true, false);
    Deliver(i, false, false);
    Deliver(i, true, true);
    Deliver(i, false, true);
  }
  enters_.clear();
}

void PhysicsSystem::Deliver(size_t enterIndex, bool sideA, bool toBody) {
  // Asked again before each component, since any callback may have blanked this event.
  auto valid = [&]() {
    const Enter& e = enters_[enterIndex];
    return e.a && e.b && (!toBody || (sideA ? e.bodyA : e.bodyB));
  };
  if (!valid()) return;
  const Enter& e = enters_[enterIndex];
  Collider* self = sideA ? e.a : e.b;
  Collider* other = sideA ? e.b : e.a;
  GameObject* target = self->gameObject();
  if (toBody) {
    Rigidbody* body = sideA ? e.bodyA : e.bodyB;
    if (body->gameObject() == target) return;  // already told as the collider's own object
    for (const auto& d : bodyDelivered_)
      if (d.first == body && d.second == other) return;  // once per pass per body and other collider
    bodyDelivered_.emplace_back(body, other);
    target = body->gameObject();
  }
  if (!target) return;
  // Index loop: callbacks may add components.
  for (size_t i = 0; i < target->Components().size(); ++i) {
    if (!valid() || !target->activeInHierarchy()) return;
    Component* c = target->Components()[i].get();
    if (!c->IsAlive()) continue;
    c->OnTriggerEnter(*other);
  }
}

// ---------------------------------------------------------------- queries

bool PhysicsSystem::Accepts(const Collider* c, uint32_t layerMask, bool hitTriggers) const {
  // Reads the live collider, not the flags cached by the last pass, so changes made since then
  // count at once.
  if (!c->IsAlive()) return false;
  if (c->isTrigger && !hitTriggers) return false;
  int layer = c->gameObject()->layer;
  if (!ValidLayer(layer) || !((layerMask >> layer) & 1u)) return false;
  Rigidbody* body = FindBody(c);
  return !(body && !body->detectCollisions);
}

bool PhysicsSystem::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                            QueryTriggerInteraction triggers) {
  if (ray.direction.SqrMagnitude() == 0 || !(maxDistance >= 0)) return false;
  bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_
                                                                     : triggers == QueryTriggerInteraction::Collide;
  bool found = false;
  float best = maxDistance;
  const uint64_t snapshot = Transform::TakeChangeSnapshot();
  for (const Entry& e : entries_) {
    if (!Accepts(e.collider, layerMask, hitTriggers)) continue;
    float d = 0;
    Vector3 n;
    if (!RayIntersect(e.collider->KeptWorldShape(snapshot), ray.origin, ray.direction, best, d, n)) continue;
    if (found && d >= hit.distance) continue;
    found = true;
    best = d;
    hit.collider = e.collider;
    hit.distance = d;
    hit.point = ray.GetPoint(d);
    hit.normal = n;
  }
  return found;
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                  QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  if (ray.direction.SqrMagnitude() == 0 || !(maxDistance >= 0)) return hits;
  bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_
                                                                     : triggers == QueryTriggerInteraction::Collide;
  const uint64_t snapshot = Transform::TakeChangeSnapshot();
  for (const Entry& e : entries_) {
    if (!Accepts(e.collider, layerMask, hitTriggers)) continue;
    RaycastHit h;
    if (!RayIntersect(e.collider->KeptWorldShape(snapshot), ray.origin, ray.direction, maxDistance, h.distance, h.normal))
      continue;
    h.collider = e.collider;
    h.point = ray.GetPoint(h.distance);
    hits.push_back(h);
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
  return hits;
}

}  // namespace engine
