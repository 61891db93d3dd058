// Tween: moves things over time — move an object by an offset, shake its position — with
// easing curves, completion callbacks and kills.
// Tweens advance on game time (scaled; time scale 0 freezes them) once a frame, in the
// render phase before any renderer draws (after Update, routines and LateUpdate), so a
// frame shows the tweened pose and game code reads last frame's. A tween started in a frame
// first advances in the next one.
// Tweens are blendable: each one moves the local position by its own part, so a tween and
// the game's own motion of the same object (or two tweens) add up instead of fighting.
// A tween ends silently when its target is destroyed. Shakes are deterministic: the same
// seed gives the same path, and a shake ends exactly where it started.
// Tweens belong to the current engine; the handle is a small id and is safe to keep after
// its tween ended.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/engine/core/math.h"

namespace engine {

class Transform;

/// Easing curves: how progress in time maps to progress in value.
enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InExpo, OutExpo, InOutExpo,
  InBack, OutBack, InOutBack,
};

/// Value of `ease` at time `t` in 0..1 (clamped); 0 at 0 and 1 at 1 for every curve.
[[nodiscard]] float EaseValue(Ease ease, float t);

class Tween {
 public:
  /// An empty handle: IsActive() is false and every call on it does nothing.
  Tween() = default;

  /// Moves `target`'s local position by `offset` over `seconds` of game time (usually OutQuad).
  static Tween MoveBy(Transform* target, Vector3 offset, float seconds, Ease ease = Ease::OutQuad);
  /// Shakes `target`'s local position for `seconds`: about `vibrato` shakes a second (usually
  /// 10), each at most `strength` per axis, turned by up to `randomness` degrees (usually 90)
  /// from the last; with `fadeOut` (usual) the shakes shrink to nothing. Ends where it began.
  /// `seed` 0 (usual) takes the next seed of the engine's tween sequence (see SetRandomSeed).
  static Tween ShakePosition(Transform* target, float seconds, Vector3 strength, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true, uint64_t seed = 0);

  /// Ends every tween of `target` (completing them first when `complete`); returns how many.
  static int Kill(Transform* target, bool complete = false);
  /// Ends every tween of the current engine; returns how many.
  static int KillAll(bool complete = false);
  /// Running tweens of the current engine, or only those of `target`.
  [[nodiscard]] static int ActiveCount(const Transform* target = nullptr);
  /// Restarts the engine's seed sequence for shakes without a seed (usually 1 at start).
  static void SetRandomSeed(uint64_t seed);

  /// Calls `callback` once when the tween completes (not when killed without completing).
  Tween& OnComplete(std::function<void()> callback);
  /// Ends the tween now; with `complete` it jumps to its end and calls its completion first.
  void Kill(bool complete = false);
  /// True while the tween runs.
  [[nodiscard]] bool IsActive() const;
  /// Progress in time, 0..1, while the tween runs (0 once it has ended and for an empty handle).
  [[nodiscard]] float ElapsedPercentage() const;
  /// Length in seconds while the tween runs (0 once it has ended and for an empty handle).
  [[nodiscard]] float Duration() const;

 private:
  explicit Tween(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

}  // namespace engine
