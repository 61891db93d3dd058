// AudioDevice: real sound output. An SDL audio device (float samples, stereo, 48 kHz or the
// device's own rate) fed on the main thread: at the end of each frame the engine's audio mix
// is queued to the device (SDL_QueueAudio), so no state is shared with SDL's audio thread.
// It is the engine's AudioSystem (installed under that type), so sources, listener volume
// and pause work unchanged; the device, not the frame, then moves the voices forward:
//  - real clock: the queue is topped up to a small lead (about three frames of audio) and
//    voices advance by exactly what was queued, so the sound never skips or repeats;
//  - simulated clock (tests, headless runs): each frame queues the frame's own span of
//    audio, so clip times follow the clock deterministically; audio that would pile up
//    beyond `maxQueuedSeconds` (frames running faster than the device) is dropped, not queued.
// With no usable device (no sound card, SDL's "dummy" driver) it logs one info line and
// stays the silent backend: voices then keep time with the frames as before.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/media/audio_system.h"

namespace engine {

class Engine;

/// How an AudioDevice opens its output.
struct AudioDeviceDef {
  /// Rate asked of the device (usually 48000); the device may choose its own.
  int sampleRate = 48000;
  /// Output channels, 1 or 2 (usually 2).
  int channels = 2;
  /// Frames in each of the device's buffers (usually 512, about 11 ms at 48 kHz).
  int bufferFrames = 512;
  /// Audio kept queued ahead with the real clock, in seconds (usually 0.05: three 60 Hz frames).
  double leadSeconds = 0.05;
  /// Most audio queued with the simulated clock before new audio is dropped (usually 0.5 s).
  double maxQueuedSeconds = 0.5;
};

class AudioDevice final : public AudioSystem {
 public:
  explicit AudioDevice(const AudioDeviceDef& def = {});
  ~AudioDevice() override;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// Opens the output; false (one info line) when there is none: the silent backend then runs.
  bool Open();
  /// Closes the output (queued audio is discarded); voices keep time with the frames again.
  void Close();
  /// True while a device receives the mix.
  [[nodiscard]] bool IsOpen() const { return device_ != 0; }
  /// The device's rate in frames per second (0 when closed).
  [[nodiscard]] int SampleRate() const { return IsOpen() ? rate_ : 0; }
  /// The device's channel count (0 when closed).
  [[nodiscard]] int Channels() const { return IsOpen() ? channels_ : 0; }
  /// SDL's audio driver in use ("pulseaudio", "alsa", "disk"...), empty when closed.
  [[nodiscard]] const std::string& DriverName() const { return driver_; }
  /// Holds playback: queued audio waits while the device plays silence (usually off). The
  /// output is also held while the application is paused.
  void SetHeld(bool held);
  [[nodiscard]] bool IsHeld() const { return held_; }
  /// Frames waiting in the device's queue.
  [[nodiscard]] int QueuedFrames() const;
  /// Frames mixed and queued since Open.
  [[nodiscard]] int64_t FramesQueued() const { return framesQueued_; }
  /// Frames mixed but dropped since Open because the simulated clock ran ahead of the device.
  [[nodiscard]] int64_t FramesDropped() const { return framesDropped_; }

  void OnFrameEnd() override;

 private:
  void Feed(int frames, bool mayDrop);
  void ApplyHold(bool applicationPaused);

  AudioDeviceDef def_;
  uint32_t device_ = 0;  // SDL_AudioDeviceID
  bool subsystemUp_ = false;
  int rate_ = 0, channels_ = 0, deviceBufferFrames_ = 0;
  std::string driver_;
  double pendingFrames_ = 0;  // simulated clock: the fraction of a frame not yet queued
  int64_t framesQueued_ = 0, framesDropped_ = 0;
  bool queueFailed_ = false;
  bool held_ = false, deviceHeld_ = false;
  std::vector<float> buffer_;
};

/// Makes an AudioDevice the engine's AudioSystem and opens it (silent when there is no
/// device); also lets AudioClip::Load read OGG. Install before scenes start sounds: an
/// AudioSystem made earlier is replaced, and the voices it was playing are lost.
AudioDevice& InstallAudioDevice(Engine& engine, const AudioDeviceDef& def = {});

}  // namespace engine
