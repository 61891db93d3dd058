// AudioSource: plays clips on its object. One main voice (Play/Stop/Pause, `time`, `loop`)
// plus any number of fire-and-forget one-shots. The AudioSystem advances and mixes the voices;
// audio keeps playing at time scale 0 unless the source follows the time scale or is paused.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/math.h"

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource final : public Behaviour {
 public:
  ENGINE_COMPONENT(AudioSource)
  ~AudioSource() override;

  /// The clip Play uses (usually null).
  std::shared_ptr<AudioClip> clip;
  /// Path of a clip below the assets folder, read at Awake when no clip is set.
  std::string clipPath;
  /// Loudness 0..1 (usually 1).
  float volume = 1.0f;
  /// Playback rate, 0..3 (usually 1); the position moves `pitch` seconds per second.
  float pitch = 1.0f;
  /// Restarts the main voice at its end (usually false).
  bool loop = false;
  /// Silences the source while it keeps its position (usually false).
  bool mute = false;
  /// Starts the main voice when the source is enabled (usually true).
  bool playOnAwake = true;
  /// 0 is flat 2D, 1 is fully attenuated by distance from the listener (usually 0).
  float spatialBlend = 0.0f;
  /// Distance within which a 3D source is at full volume (usually 1).
  float minDistance = 1.0f;
  /// Distance beyond which a 3D source gets no quieter (usually 500).
  float maxDistance = 500.0f;
  /// Keeps playing while AudioListener::pause is on (menu sounds; usually false).
  bool ignoreListenerPause = false;
  /// Ignores AudioListener::volume (usually false).
  bool ignoreListenerVolume = false;
  /// Advances with scaled game time instead of real time (usually false).
  bool followTimeScale = false;

  /// Starts the main voice: from `time` when stopped, resuming when paused, from 0 when playing.
  void Play();
  /// Stops the main voice and the one-shots; time goes back to 0.
  void Stop();
  /// Holds the main voice and the one-shots where they are.
  void Pause();
  /// Resumes after Pause.
  void UnPause();
  /// Plays `oneShot` once on top of whatever plays, at volume x volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  /// True while the main voice or a one-shot plays and the source is not paused.
  [[nodiscard]] bool isPlaying() const;
  /// True between Pause and UnPause/Play/Stop.
  [[nodiscard]] bool isPaused() const { return paused_; }
  /// Position of the main voice in seconds.
  [[nodiscard]] float time() const { return static_cast<float>(time_); }
  /// Moves the main voice (clamped to the clip).
  void set_time(float seconds);
  /// Plays a clip at a point on a new object that removes itself when the sound ends.
  static AudioSource* PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1.0f);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  friend class AudioSystem;
  double time_ = 0;
  bool playing_ = false;  // main voice running (maybe paused)
  bool paused_ = false;
  bool destroyWhenDone_ = false;
};

}  // namespace engine
