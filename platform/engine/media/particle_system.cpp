#include "platform/engine/media/particle_system.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <type_traits>

#include "platform/engine/core/enabled_list.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/resources.h"

namespace engine {
namespace {

// A uniform direction on the unit sphere.
Vector3 RandomDirection(Rng& rng) {
  // Bands of equal height on a sphere have equal area, so a uniform z gives uniform directions.
  // The max keeps rounding from passing a negative value to sqrt.
  float z = rng.Range(-1.0f, 1.0f);
  float a = rng.Range(0.0f, 2.0f * PI);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// An equal or reversed range yields lo and draws nothing from the random stream.
float Between(Rng& rng, float lo, float hi) { return lo < hi ? rng.Range(lo, hi) : lo; }

constexpr const char* TAG = "particles";

template <typename T>
std::string Number(T v) {
  if constexpr (std::is_integral_v<T>) {
    return std::to_string(v);
  } else {
    std::ostringstream s;
    s << v;
    return s.str();
  }
}

}  // namespace

void RegisterParticleSystem() { ComponentRegistry::Register<ParticleSystem>("ParticleSystem"); }

// The list holds raw pointers, so an emitter must leave it before its memory goes.
ParticleSystem::~ParticleSystem() { EnabledList<ParticleSystem>::Remove(this); }

void ParticleSystem::OnEnable() { EnabledList<ParticleSystem>::Add(this); }

void ParticleSystem::OnDisable() { EnabledList<ParticleSystem>::Remove(this); }

const std::vector<ParticleSystem*>& ParticleSystem::allSystems() { return EnabledList<ParticleSystem>::Items(); }

void ParticleSystem::Awake() {
  uint64_t seed = randomSeed != 0 ? static_cast<uint32_t>(randomSeed) : Random::Global().NextUInt();
  rng_.Seed(seed);
  if (!texture && !texturePath.empty()) {
    // A path from the scene: the asset-path rules and the checked reader (LoadTexture logs why).
    texture = Resources::LoadTexture(texturePath);
    if (!texture) {
      const GameObject* go = gameObject();
      Log::Warning(TAG, "ParticleSystem on '" + (go ? go->name : std::string()) +
                            "': no texture; its particles are drawn with the soft round sprite");
    }
  }
  EnsurePool();
  if (playOnAwake) Play();
}

void ParticleSystem::ApplyLimits() {
  auto warn = [this](const char* field, const std::string& was, const std::string& now) {
    const GameObject* go = gameObject();
    Log::Warning(TAG, "ParticleSystem on '" + (go ? go->name : std::string()) + "': " + field + " " + was +
                          " is over the limit of " + now + "; using " + now);
  };
  if (maxParticles > kMaxParticlesLimit) {
    warn("maxParticles", Number(maxParticles), Number(kMaxParticlesLimit));
    maxParticles = kMaxParticlesLimit;
  }
  if (burstCount > kMaxParticlesLimit) {
    warn("burstCount", Number(burstCount), Number(kMaxParticlesLimit));
    burstCount = kMaxParticlesLimit;
  }
  if (std::isnan(emissionRate)) {
    const GameObject* go = gameObject();
    Log::Warning(TAG, "ParticleSystem on '" + (go ? go->name : std::string()) +
                          "': emissionRate is not a number; using 0");
    emissionRate = 0;
  } else if (emissionRate > kMaxEmissionRate) {
    warn("emissionRate", Number(emissionRate), Number(kMaxEmissionRate));
    emissionRate = kMaxEmissionRate;
  }
}

void ParticleSystem::EnsurePool() {
  ApplyLimits();
  size_t wanted = static_cast<size_t>(std::max(maxParticles, 0));
  if (particles_.capacity() < wanted) particles_.reserve(wanted);
}

void ParticleSystem::Play() {
  if (playing_) return;
  playing_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (count <= 0) return;
  EnsurePool();
  Transform* t = transform();
  Matrix4x4 toWorld = t ? t->localToWorldMatrix() : Matrix4x4::Identity();
  Quaternion rotation = t ? t->rotation() : Quaternion::identity();
  // With a limit of 1000 and 990 alive, Emit(20) adds 10. If maxParticles was lowered below the
  // live count, room is negative and the loop does not run.
  int room = std::max(maxParticles, 0) - particleCount();
  for (int i = 0; i < std::min(count, room); ++i) EmitOne(toWorld, rotation);
}

void ParticleSystem::EmitOne(const Matrix4x4& toWorld, const Quaternion& rotation) {
  Vector3 offset;
  switch (shape) {
    case ParticleShape::Point: break;
    // Volume grows with the cube of the radius, so the cube root spreads points evenly instead of
    // crowding the centre: a draw of 0.125 lands at half the radius.
    case ParticleShape::Sphere: offset = RandomDirection(rng_) * (shapeRadius * std::cbrt(rng_.NextFloat())); break;
    case ParticleShape::Box:
      offset = {rng_.Range(-1.0f, 1.0f) * shapeExtents.x, rng_.Range(-1.0f, 1.0f) * shapeExtents.y,
                rng_.Range(-1.0f, 1.0f) * shapeExtents.z};
      break;
  }
  Vector3 dir = direction.SqrMagnitude() > 0 ? direction.Normalized() : RandomDirection(rng_);
  Particle p;
  p.velocity = dir * Between(rng_, startSpeedMin, startSpeedMax);
  // The floor keeps lifetime above zero, as SizeOf and ColorOf divide by it.
  p.lifetime = std::max(Between(rng_, startLifetimeMin, startLifetimeMax), 1e-4f);
  p.size = Between(rng_, startSizeMin, startSizeMax);
  if (simulationSpace == ParticleSpace::World) {
    p.position = toWorld.MultiplyPoint(offset);
    // Velocity gets the rotation alone, so the emitter's position and scale leave the speed
    // unchanged.
    p.velocity = rotation * p.velocity;
  } else {
    p.position = offset;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0) return;
  // Age first: a particle lives exactly its lifetime, whatever the frame rate.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) {
      p = particles_.back();  // order does not matter: drawing sorts
      particles_.pop_back();
      continue;
    }
    p.velocity += gravity * seconds;
    p.position += p.velocity * seconds;
    ++i;
  }
  if (!playing_) return;
  ApplyLimits();
  float step = seconds;
  while (step > 0 && playing_) {
    float left = duration > 0 ? duration - cycleTime_ : step;
    float part = std::min(step, left);
    cycleTime_ += part;
    step -= part;
    emitDebt_ += static_cast<double>(std::max(emissionRate, 0.0f)) * part;
    // The small margin keeps 60 steps of 1/60 s at 10 per second at exactly 10.
    int due = static_cast<int>(std::floor(emitDebt_ + 1e-6));
    emitDebt_ = std::max(0.0, emitDebt_ - due);
    Emit(due);
    if (duration > 0 && cycleTime_ >= duration) {
      if (!looping) {
        playing_ = false;
      } else {
        cycleTime_ = 0;
        Emit(burstCount);
      }
    }
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (simulationSpace == ParticleSpace::World || !transform()) return p.position;
  return transform()->TransformPoint(p.position);
}

float ParticleSystem::SizeOf(const Particle& p) const {
  return p.size * Mathf::Lerp(sizeOverLifeStart, sizeOverLifeEnd, p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const { return Color::Lerp(startColor, endColor, p.age / p.lifetime); }

void ParticleSystem::VisitFields(FieldVisitor& v) {
  v.Field("emissionRate", emissionRate);
  v.Field("burstCount", burstCount);
  v.Field("maxParticles", maxParticles);
  v.Field("duration", duration);
  v.Field("looping", looping);
  v.Field("playOnAwake", playOnAwake);
  v.Field("startLifetimeMin", startLifetimeMin);
  v.Field("startLifetimeMax", startLifetimeMax);
  v.Field("startSpeedMin", startSpeedMin);
  v.Field("startSpeedMax", startSpeedMax);
  v.Field("startSizeMin", startSizeMin);
  v.Field("startSizeMax", startSizeMax);
  v.Field("sizeOverLifeStart", sizeOverLifeStart);
  v.Field("sizeOverLifeEnd", sizeOverLifeEnd);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("gravity", gravity);
  v.Field("direction", direction);
  v.Field("shape", shape, {"Point", "Sphere", "Box"});
  v.Field("shapeRadius", shapeRadius);
  v.Field("shapeExtents", shapeExtents);
  v.Field("simulationSpace", simulationSpace, {"Local", "World"});
  v.Field("blend", blend, {"Alpha", "Additive"});
  v.Field("texture", texturePath);
  v.Field("randomSeed", randomSeed);
}

}  // namespace engine
