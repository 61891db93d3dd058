// AudioSystem: the voices that play. The silent backend (this class as it is) advances every
// voice by each frame's real time at the start of the frame (scaled time for sources that
// follow the time scale), ends voices at the clip end unless looping, and mixes on request:
// Mix renders what plays from the current positions without moving them, so a device backend
// calls Mix and then Advance for the frames it consumed, with advanceWithFrames off. Main thread only.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/core/engine.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  /// Moves voices forward by each frame's delta (usually true; off when a device drives time).
  bool advanceWithFrames = true;
  /// Global volume, 0..1 (usually 1); AudioListener::volume reads it.
  float listenerVolume = 1.0f;
  /// Global pause (usually false); AudioListener::pause reads it.
  bool listenerPause = false;

  /// Moves every running voice forward; `scaledSeconds` is used by sources that follow the time scale.
  void Advance(double unscaledSeconds, double scaledSeconds);
  /// Writes `frames` frames of `channels` interleaved floats (mono or stereo) at `sampleRate`:
  /// the sum of every audible voice times its volumes; overwrites `out`, no clipping.
  void Mix(float* out, int frames, int sampleRate, int channels = 2) const;
  /// Voices running now (main voices and one-shots, paused ones included).
  [[nodiscard]] size_t VoiceCount() const;
  /// The listener that places 3D sounds (the last one enabled), or null.
  [[nodiscard]] AudioListener* Listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }

  void OnFrameBegin() override;
  void OnComponentDestroyed(Component* component) override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct OneShot {
    AudioSource* source;
    std::shared_ptr<AudioClip> clip;
    double position;
    float volumeScale;
  };
  void Track(AudioSource* s);
  void AddOneShot(AudioSource* s, std::shared_ptr<AudioClip> clip, float volumeScale);
  void StopOneShots(AudioSource* s);
  [[nodiscard]] bool HasOneShots(const AudioSource* s) const;
  [[nodiscard]] bool Audible(const AudioSource& s) const;
  [[nodiscard]] float Gain(const AudioSource& s) const;
  void Forget(AudioSource* s);

  std::vector<AudioSource*> sources_;  // sources with a running main voice or one-shots
  std::vector<OneShot> oneShots_;
  std::vector<AudioListener*> listeners_;
};

}  // namespace engine
