/*
 * Moves transforms over time, either by an eased offset or by a shake through random points that
 * ends at zero offset. A Tween is only a handle holding an id; the state lives in TweenSystem, and
 * each call on a handle looks the id up again, so a handle to an ended tween finds nothing. MoveBy
 * and ShakePosition check their arguments, get the system, fill a TweenState and add it. OnRender
 * then advances the states frame by frame, writes the positions and runs completion callbacks.
 * Those callbacks may start or kill tweens, so additions and removals during an update are held
 * back until it is over.
 */
#include "platform/sdk/tween.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/transform.h"

namespace engine {
namespace {

constexpr const char* TAG = "tween";
// With this value OutBack peaks at about 1.10, roughly 10% past the target, near t = 0.58.
constexpr float BACK_OVERSHOOT = 1.70158f;

// splitmix64: small, fast and the same on every compiler, unlike std distributions.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  /// Uniform in -1..1.
  float Signed() { return static_cast<float>(static_cast<double>(Next() >> 11) * (2.0 / 9007199254740992.0) - 1.0); }
};

uint64_t NextTweenId() {
  // Starts at 1 because an id of 0 stands for a handle without a tween, as OnComplete relies on.
  static uint64_t next = 1;
  return next++;
}

struct TweenState {
  uint64_t id = 0;
  WeakRef<Transform> target;
  double duration = 0;
  double elapsed = 0;
  int64_t startFrame = 0;  // advances only in frames after this one
  Vector3 start{};         // local position when the tween began
  Vector3 drift{};         // motion from others since then, kept on top of ours
  Vector3 lastWritten{};
  bool alive = true;
  std::function<void()> onComplete;

  // MoveBy
  Vector3 offset{};
  Ease ease = Ease::Linear;
  // ShakePosition: offsets to pass through, the last one zero.
  std::vector<Vector3> waypoints;

  [[nodiscard]] double Progress() const {
    // A zero duration counts as finished, which also avoids dividing by it. The tolerance absorbs
    // rounding: ten steps of 0.1 add up to slightly less than 1.0 and would otherwise cost one
    // more frame.
    if (duration <= 0 || elapsed >= duration - 1e-9) return 1.0;
    return elapsed / duration;
  }

  [[nodiscard]] Vector3 OffsetAt(double p) const {
    if (waypoints.empty()) return offset * EaseValue(ease, static_cast<float>(p));
    size_t n = waypoints.size();
    if (p >= 1.0) return waypoints.back();
    // With 4 waypoints and p = 0.6, scaled is 2.4, so k is 2 and u is 0.4: 40% of the way from
    // waypoints[1] to waypoints[2]. The first stretch starts at zero offset.
    double scaled = p * static_cast<double>(n);
    size_t k = std::min(static_cast<size_t>(scaled), n - 1);
    float u = static_cast<float>(scaled - static_cast<double>(k));
    Vector3 from = k == 0 ? Vector3{} : waypoints[k - 1];
    return Vector3::LerpUnclamped(from, waypoints[k], u);
  }

  /// Writes the pose at progress `p` onto the target; false when the target is gone.
  bool Apply(double p) {
    Transform* t = target.Get();
    if (!t || !t->gameObject() || !t->gameObject()->IsAlive()) return false;
    Vector3 current = t->localPosition();
    // Whatever moved the target since our last write is kept. If we wrote x = 2 and now find 5,
    // drift grows by 3 and the next value is 3 higher. This is also how two tweens on one target
    // add up instead of overwriting each other.
    drift += current - lastWritten;
    // start + drift is added first so that an undisturbed tween ends exactly on start + offset.
    Vector3 value = (start + drift) + OffsetAt(p);
    t->set_localPosition(value);
    lastWritten = value;
    return true;
  }
};

std::vector<Vector3> ShakeWaypoints(float seconds, Vector3 strength, int vibrato, float randomness, bool fadeOut,
                                    uint64_t seed) {
  Random rng{seed};
  // A vibrato of 10 over 0.5 seconds gives 5 segments: 4 swings and the return to zero. The
  // minimum of 2 leaves one swing and keeps the fade's divisor above zero.
  int segments = std::max(2, static_cast<int>(static_cast<float>(vibrato) * seconds));
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  // Directions only use the axes that shake, so a flat shake spends all its strength in its plane.
  const bool axis[3] = {strength.x != 0, strength.y != 0, strength.z != 0};
  auto randomInPlane = [&]() {
    // Braces evaluate left to right, so x, y and z draw their numbers in a fixed order and a seed
    // repeats the same shake. An axis that does not shake draws none.
    Vector3 v{axis[0] ? rng.Signed() : 0.0f, axis[1] ? rng.Signed() : 0.0f, axis[2] ? rng.Signed() : 0.0f};
    return v;
  };
  Vector3 dir = randomInPlane().Normalized();
  // A zero draw has no direction, so the diagonal of the shaking axes takes its place.
  if (dir.SqrMagnitude() == 0) dir = Vector3{axis[0] ? 1.0f : 0.0f, axis[1] ? 1.0f : 0.0f, axis[2] ? 1.0f : 0.0f}.Normalized();

  std::vector<Vector3> points;
  points.reserve(static_cast<size_t>(segments));
  for (int i = 0; i < segments - 1; ++i) {
    if (i > 0) {
      // Swing back the other way, turned away from straight back by up to `randomness`.
      Vector3 back = -dir;
      Vector3 r = randomInPlane();
      // Taking away the part of r along back leaves a direction at right angles to it, towards
      // which the swing is turned. With a single shaking axis there is no such direction, so the
      // swing goes straight back.
      Vector3 perp = (r - back * Vector3::Dot(r, back)).Normalized();
      float angle = rng.Signed() * randomness * DEG2RAD;
      dir = perp.SqrMagnitude() > 0 ? (back * std::cos(angle) + perp * std::sin(angle)).Normalized() : back;
    }
    // With 5 segments the four swings are scaled by 1, 0.75, 0.5 and 0.25.
    float fade = fadeOut ? static_cast<float>(segments - 1 - i) / static_cast<float>(segments - 1) : 1.0f;
    // Each component of a unit direction is within -1..1, so every point stays inside strength.
    points.push_back(Vector3::Scale(dir, strength) * fade);
  }
  points.push_back(Vector3{});
  return points;
}

// Runs the tweens of one engine in the render phase, before renderers (Order 0 and up) draw.
class TweenSystem final : public EngineSystem {
 public:
  [[nodiscard]] int Order() const override { return -100; }

  // The returned pointer stays valid while the lists grow, since they hold owning pointers and not
  // the states themselves. It is lost once the tween has ended and Compact has run.
  TweenState* Add(std::unique_ptr<TweenState> tween) {
    TweenState* raw = tween.get();
    (updating_ ? added_ : tweens_).push_back(std::move(tween));
    return raw;
  }

  TweenState* Find(uint64_t id) {
    for (auto& t : tweens_)
      if (t->id == id && t->alive) return t.get();
    for (auto& t : added_)
      if (t->id == id && t->alive) return t.get();
    return nullptr;
  }

  template <class Fn>
  void ForEachAlive(Fn fn) {
    // Collected first: a completion callback may add or kill tweens.
    std::vector<TweenState*> all;
    for (auto& t : tweens_)
      if (t->alive) all.push_back(t.get());
    for (auto& t : added_)
      if (t->alive) all.push_back(t.get());
    for (TweenState* t : all) fn(t);
  }

  // Marked dead before the callback, so a callback that kills this same tween finds nothing. The
  // callback is moved to a local because it may end other tweens, and the Compact that follows can
  // free t while it still runs; t must not be touched after the call.
  void Complete(TweenState* t) {
    if (!t->alive) return;
    t->alive = false;
    if (t->onComplete) {
      auto callback = std::move(t->onComplete);
      callback();
    }
    Compact();
  }

  // Ends the tween where it is, without calling onComplete.
  void End(TweenState* t) {
    t->alive = false;
    Compact();
  }

  void OnRender() override {
    Engine* engine = Engine::CurrentOrNull();
    if (!engine || tweens_.empty()) return;
    int64_t frame = engine->clock().FrameCount();
    double dt = engine->clock().DeltaTime();
    updating_ = true;
    for (size_t i = 0; i < tweens_.size(); ++i) {
      TweenState* t = tweens_[i].get();
      // A tween is left alone in the frame it was started in, so time that passed before it
      // existed is not counted.
      if (!t->alive || frame <= t->startFrame) continue;
      t->elapsed += dt;
      double p = t->Progress();
      // The pose is written before completion is handled, so onComplete sees the target at its
      // final position. A tween whose target is gone ends without the callback.
      if (!t->Apply(p)) {
        Log::Debug(TAG, "tween ended: its target was destroyed");
        t->alive = false;
        continue;
      }
      if (p >= 1.0) {
        t->alive = false;
        if (t->onComplete) {
          auto callback = std::move(t->onComplete);
          callback();
        }
      }
    }
    updating_ = false;
    Compact();
  }

  // A fixed first seed makes unseeded shakes follow the same sequence in each run until
  // SetRandomSeed replaces it.
  Random seeds{1};

 private:
  void Compact() {
    // Erasing here during OnRender would shift the list under its index and free states still in
    // use; OnRender compacts once its loop is done.
    if (updating_) return;
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->alive; }),
                  tweens_.end());
    for (auto& t : added_)
      if (t->alive) tweens_.push_back(std::move(t));
    added_.clear();
  }

  std::vector<std::unique_ptr<TweenState>> tweens_;
  std::vector<std::unique_ptr<TweenState>> added_;  // started while updating
  bool updating_ = false;
};

// Queries and kills pass create = false, so they do not bring a system into being just to find it
// empty. A null what keeps a missing engine out of the log.
TweenSystem* Tweens(bool create, const char* what) {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine) {
    if (what) Log::Error(TAG, std::string(what) + ": no engine is running");
    return nullptr;
  }
  return create ? &engine->System<TweenSystem>() : engine->FindSystem<TweenSystem>();
}

// Needs a live target and a running engine, so callers run CheckArguments and Tweens first. A
// duration of 0 is allowed: the tween then completes in the first update of a later frame.
std::unique_ptr<TweenState> NewState(Transform* target, float seconds) {
  auto t = std::make_unique<TweenState>();
  t->id = NextTweenId();
  t->target = target;
  t->duration = seconds > 0 ? seconds : 0;
  t->startFrame = Engine::Current().clock().FrameCount();
  t->start = target->localPosition();
  t->lastWritten = t->start;
  return t;
}

bool CheckArguments(const char* what, Transform* target, float seconds) {
  if (!target || !target->IsAlive()) {
    Log::Error(TAG, std::string(what) + ": no target");
    return false;
  }
  // Written as a negated comparison so that NaN is refused too; seconds < 0 would let it through.
  if (!(seconds >= 0)) {
    Log::Error(TAG, std::string(what) + ": duration must be 0 or more seconds");
    return false;
  }
  return true;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  t = Mathf::Clamp01(t);
  // The ends are returned exactly because some curves miss them: InExpo would give 2^-10, about
  // 0.001, at 0, and OutExpo about 0.999 at 1.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  const float c1 = BACK_OVERSHOOT, c2 = c1 * 1.525f, c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * PI / 2);
    case Ease::OutSine: return std::sin(t * PI / 2);
    case Ease::InOutSine: return -(std::cos(PI * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    // The InOut curves join two halves at 0.5: here 0.25 gives 0.125 and 0.75 gives 0.875.
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    // The Back curves leave 0..1 on purpose: this one dips below 0 before it rises, so the target
    // first moves backwards.
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
  }
  return t;
}

Tween Tween::MoveBy(Transform* target, Vector3 offset, float seconds, Ease ease) {
  if (!CheckArguments("MoveBy", target, seconds)) return {};
  TweenSystem* system = Tweens(true, "MoveBy");
  if (!system) return {};
  auto t = NewState(target, seconds);
  t->offset = offset;
  t->ease = ease;
  return Tween(system->Add(std::move(t))->id);
}

Tween Tween::ShakePosition(Transform* target, float seconds, Vector3 strength, int vibrato, float randomness,
                           bool fadeOut, uint64_t seed) {
  if (!CheckArguments("ShakePosition", target, seconds)) return {};
  TweenSystem* system = Tweens(true, "ShakePosition");
  if (!system) return {};
  auto t = NewState(target, seconds);
  // Seed 0 asks for the next seed from the system; any other value gives the same shake each time
  // for the same arguments.
  if (seed == 0) seed = system->seeds.Next();
  t->waypoints = ShakeWaypoints(seconds, strength, vibrato, randomness, fadeOut, seed);
  return Tween(system->Add(std::move(t))->id);
}

int Tween::Kill(Transform* target, bool complete) {
  TweenSystem* system = Tweens(false, nullptr);
  if (!system || !target) return 0;
  // Ids are collected instead of pointers because each Kill may free states or run a callback that
  // ends others. An id that is already gone is then skipped, though it still counts in the result.
  std::vector<uint64_t> ids;
  system->ForEachAlive([&](TweenState* t) {
    if (t->target.Get() == target) ids.push_back(t->id);
  });
  for (uint64_t id : ids) Tween(id).Kill(complete);
  return static_cast<int>(ids.size());
}

int Tween::KillAll(bool complete) {
  TweenSystem* system = Tweens(false, nullptr);
  if (!system) return 0;
  std::vector<uint64_t> ids;
  system->ForEachAlive([&](TweenState* t) { ids.push_back(t->id); });
  for (uint64_t id : ids) Tween(id).Kill(complete);
  return static_cast<int>(ids.size());
}

int Tween::ActiveCount(const Transform* target) {
  TweenSystem* system = Tweens(false, nullptr);
  if (!system) return 0;
  int n = 0;
  system->ForEachAlive([&](TweenState* t) {
    if (!target || t->target.Get() == target) ++n;
  });
  return n;
}

void Tween::SetRandomSeed(uint64_t seed) {
  // Creates the system if needed, so a seed set before the first shake is not lost.
  if (TweenSystem* system = Tweens(true, "SetRandomSeed")) system->seeds = Random{seed};
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  TweenSystem* system = Tweens(false, nullptr);
  TweenState* t = system ? system->Find(id_) : nullptr;
  if (!t) {
    if (id_ != 0) Log::Warning(TAG, "OnComplete: the tween has already ended");
    return *this;
  }
  // Replaces an earlier callback; a tween holds only one.
  t->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  TweenSystem* system = Tweens(false, nullptr);
  TweenState* t = system ? system->Find(id_) : nullptr;
  if (!t) return;
  // Completing jumps to the end pose and runs onComplete before returning. Otherwise the target
  // stays where the last update left it.
  if (complete) {
    t->elapsed = t->duration;
    t->Apply(1.0);
    system->Complete(t);
  } else {
    system->End(t);
  }
}

bool Tween::IsActive() const {
  TweenSystem* system = Tweens(false, nullptr);
  return system && system->Find(id_) != nullptr;
}

// A fraction from 0 to 1 of the time, before easing. An ended tween gives 0, not 1, so use
// IsActive to tell finished from just started.
float Tween::ElapsedPercentage() const {
  TweenSystem* system = Tweens(false, nullptr);
  TweenState* t = system ? system->Find(id_) : nullptr;
  return t ? static_cast<float>(t->Progress()) : 0.0f;
}

float Tween::Duration() const {
  TweenSystem* system = Tweens(false, nullptr);
  TweenState* t = system ? system->Find(id_) : nullptr;
  return t ? static_cast<float>(t->duration) : 0.0f;
}

}  // namespace engine
