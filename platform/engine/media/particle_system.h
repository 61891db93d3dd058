// ParticleSystem: a small emitter of camera-facing sprites (bubbles, sparks, dust). It
// simulates on the engine's clock in Update (game time: time scale 0 freezes it), keeps its
// particles in a pool sized by maxParticles when it wakes (no allocation per particle), and
// the renderer draws all of an emitter's particles as billboard quads in one draw call after
// the opaque and transparent meshes. Particles live in the emitter's space (they follow it)
// or in world space (they stay where they were born). Limits: no collisions, no sub-emitters,
// no per-particle rotation; colour and size change linearly over a particle's life; at most
// 10,000 particles a system and 10,000 emitted a second (larger maxParticles, burstCount
// and emissionRate are clamped with a warning naming the object and the field).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/random.h"

namespace engine {

class Texture;

/// Where new particles appear, around the emitter's position.
enum class ParticleShape { Point, Sphere, Box };
/// The space particles move in.
enum class ParticleSpace { Local, World };
/// How particles mix with what is behind them.
enum class ParticleBlend { Alpha, Additive };

/// One live particle; position and velocity are in the system's simulation space.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 1;
};

/// Registers ParticleSystem with the scene files' component registry as "ParticleSystem".
void RegisterParticleSystem();

class ParticleSystem final : public Behaviour {
 public:
  ENGINE_COMPONENT(ParticleSystem)
  ~ParticleSystem() override;

  /// Most particles a system holds (maxParticles and burstCount are clamped to it).
  static constexpr int kMaxParticlesLimit = 10000;
  /// Most particles a system emits per second (emissionRate is clamped to it).
  static constexpr float kMaxEmissionRate = 10000;

  /// Particles emitted per second while playing (usually 10).
  float emissionRate = 10;
  /// Particles emitted at once at the start of each cycle (usually 0).
  int burstCount = 0;
  /// Pool size: live particles never exceed it (usually 1000).
  int maxParticles = 1000;
  /// Length of one cycle in seconds (usually 5); without looping, emission ends after it.
  float duration = 5;
  /// Starts a new cycle after each one ends (usually true).
  bool looping = true;
  /// Starts playing when the object wakes (usually true).
  bool playOnAwake = true;
  /// Lifetime range of a particle in seconds (usually 1 to 1).
  float startLifetimeMin = 1, startLifetimeMax = 1;
  /// Start speed range in units per second (usually 1 to 1).
  float startSpeedMin = 1, startSpeedMax = 1;
  /// Start size range (quad width) in world units (usually 0.1 to 0.1).
  float startSizeMin = 0.1f, startSizeMax = 0.1f;
  /// Size multiplier at birth and at death, linear between (usually 1 and 1).
  float sizeOverLifeStart = 1, sizeOverLifeEnd = 1;
  /// Colour at birth and at death, linear between (usually white, then clear white).
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  /// Constant acceleration in the simulation space (usually zero; bubbles rise with +y).
  Vector3 gravity{0, 0, 0};
  /// Start direction in the emitter's space (usually zero: a random direction each).
  Vector3 direction{0, 0, 0};
  /// Emission shape (usually Point).
  ParticleShape shape = ParticleShape::Point;
  /// Radius of the Sphere shape (usually 1).
  float shapeRadius = 1;
  /// Half sizes of the Box shape (usually 1, 1, 1).
  Vector3 shapeExtents{1, 1, 1};
  /// Particles follow the emitter (Local) or stay where born (World) (usually Local).
  ParticleSpace simulationSpace = ParticleSpace::Local;
  /// Alpha blended and sorted back to front, or additive unsorted (usually Alpha).
  ParticleBlend blend = ParticleBlend::Alpha;
  /// Sprite texture path below the assets folder (usually empty: a built-in soft round sprite).
  std::string texturePath;
  /// Sprite texture (usually null: the soft round sprite; loaded from texturePath at Awake).
  std::shared_ptr<Texture> texture;
  /// Seed of the emitter's own random stream (usually 0: drawn from the engine's Random).
  int randomSeed = 0;

  /// Starts emitting (a new cycle, with its burst). Does nothing while already playing.
  void Play();
  /// Stops emitting; live particles finish their lives.
  void Stop();
  /// Removes every live particle.
  void Clear();
  /// Emits `count` particles now (fewer when the pool is full), playing or not.
  void Emit(int count);
  /// Advances the simulation by `seconds` (Update passes the frame's game time).
  void Simulate(float seconds);

  /// True while emitting.
  [[nodiscard]] bool isPlaying() const { return playing_; }
  /// Live particles.
  [[nodiscard]] int particleCount() const { return static_cast<int>(particles_.size()); }
  /// The live particles, in simulation space.
  [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
  /// A particle's position in the world.
  [[nodiscard]] Vector3 WorldPosition(const Particle& p) const;
  /// The current engine's enabled emitters, in enable order (what the renderer draws).
  [[nodiscard]] static const std::vector<ParticleSystem*>& allSystems();
  /// A particle's quad width now.
  [[nodiscard]] float SizeOf(const Particle& p) const;
  /// A particle's colour now.
  [[nodiscard]] Color ColorOf(const Particle& p) const;
  /// Capacity of the pool (maxParticles when the system woke or grew).
  [[nodiscard]] size_t poolCapacity() const { return particles_.capacity(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  void EmitOne(const Matrix4x4& toWorld, const Quaternion& rotation);
  void EnsurePool();
  // Clamps counts and rates set too high (by a file or by code) to the limits, with a warning.
  void ApplyLimits();
  std::vector<Particle> particles_;
  Rng rng_;
  bool playing_ = false;
  float cycleTime_ = 0;
  double emitDebt_ = 0;
};

}  // namespace engine
