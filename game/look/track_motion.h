// TrackMotion: how fast the track streams towards the player, read from the track itself.
// The player never moves forward; the modules under the track's root move along -z. Each
// frame the first shown module is watched: while the same module keeps moving back, its
// step over the frame is the speed; a module recycled to the far end (a jump forward) or a
// new first module keeps the last speed; a hidden track (the run stopped) means 0. So the
// look follows the run's speed without knowing the game's player.
#pragma once

namespace engine {
class GameObject;
}

class TrackMotion {
 public:
  /// Reads the track root's children after a frame of `deltaSeconds`; returns the distance
  /// the track moved towards the player (0 with no track, a hidden track or no time).
  float Step(const engine::GameObject* track, float deltaSeconds);
  /// Units per second at the last step.
  [[nodiscard]] float speed() const { return speed_; }

 private:
  const engine::GameObject* probe_ = nullptr;
  float lastZ_ = 0;
  float speed_ = 0;
};
