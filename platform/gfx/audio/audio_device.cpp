/*
 * Feeds the engine's audio mix to an SDL queue from the main thread. At the end of a frame,
 * OnFrameEnd works out how many frames of sound are due, Feed mixes and queues them, and Advance
 * then moves the voices by that same span. Open and Close switch between this path and
 * frame-driven timing through advanceWithFrames. A pause asked for by the user and one from the
 * application merge into a single device state in ApplyHold.
 */
#include "platform/gfx/audio/audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/gfx/audio/audio_clip_loader.h"

namespace engine {
namespace {

constexpr const char* TAG = "audio";

}  // namespace

// Bad settings are corrected, not refused: a rate of 0 or less becomes 48000. The upper limits on
// channels and buffer frames also keep both values inside the narrow SDL fields that Open casts
// them to.
AudioDevice::AudioDevice(const AudioDeviceDef& def) : def_(def) {
  def_.sampleRate = def_.sampleRate > 0 ? def_.sampleRate : 48000;
  def_.channels = std::clamp(def_.channels, 1, 2);
  def_.bufferFrames = std::clamp(def_.bufferFrames, 64, 8192);
  def_.leadSeconds = std::max(def_.leadSeconds, 0.0);
  def_.maxQueuedSeconds = std::max(def_.maxQueuedSeconds, 0.0);
}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open() {
  if (IsOpen()) return true;
  // The reason arrives as a finished string, so SDL's error text is captured before Close makes
  // further SDL calls.
  auto silent = [this](const std::string& why) {
    Log::Info(TAG, "no sound output (" + why + "): audio plays silently");
    Close();
    return false;
  };
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return silent(std::string("SDL audio: ") + SDL_GetError());
  // Set at once, so that a failure further down still makes Close balance the SDL_InitSubSystem
  // call.
  subsystemUp_ = true;
  const char* driver = SDL_GetCurrentAudioDriver();
  std::string driverName = driver ? driver : "";
  // The dummy driver plays into nothing; the frame-driven silent backend does that without a thread.
  if (driverName.empty() || driverName == "dummy") return silent("SDL audio driver '" + driverName + "'");

  SDL_AudioSpec want{};
  want.freq = def_.sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(def_.channels);
  want.samples = static_cast<Uint16>(def_.bufferFrames);
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec have{};
  // Take the device's rate and buffer size; SDL converts format and channels for us.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                             SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (id == 0) return silent(driverName + ": " + SDL_GetError());
  device_ = id;
  driver_ = driverName;
  rate_ = have.freq;
  // Channel changes are not among the allowed ones, so the mix keeps the requested count even if
  // the hardware differs.
  channels_ = want.channels;
  deviceBufferFrames_ = have.samples;
  pendingFrames_ = 0;
  framesQueued_ = framesDropped_ = 0;
  queueFailed_ = false;
  advanceWithFrames = false;
  // Recording the paused state lets the SetHeld call below see a difference and start playback,
  // unless a hold set before Open or an application pause still applies.
  deviceHeld_ = true;  // SDL opens devices paused
  SetHeld(held_);
  Log::Info(TAG, "sound output on " + driver_ + ": " + std::to_string(rate_) + " Hz, " + std::to_string(channels_) +
                     " channels, " + std::to_string(deviceBufferFrames_) + "-frame buffers");
  return true;
}

void AudioDevice::Close() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  if (subsystemUp_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystemUp_ = false;
  }
  driver_.clear();
  advanceWithFrames = true;
}

void AudioDevice::SetHeld(bool held) {
  held_ = held;
  Engine* e = Engine::CurrentOrNull();
  ApplyHold(e && e->ApplicationPaused());
}

void AudioDevice::ApplyHold(bool applicationPaused) {
  const bool hold = held_ || applicationPaused;
  if (!IsOpen() || hold == deviceHeld_) return;
  SDL_PauseAudioDevice(device_, hold ? 1 : 0);
  deviceHeld_ = hold;
}

int AudioDevice::QueuedFrames() const {
  if (!IsOpen()) return 0;
  // Bytes to frames: 4096 queued bytes in stereo are 4096 / (4 * 2) = 512 frames.
  return static_cast<int>(SDL_GetQueuedAudioSize(device_) / (sizeof(float) * static_cast<size_t>(channels_)));
}

void AudioDevice::Feed(int frames, bool mayDrop) {
  const size_t count = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
  buffer_.resize(count);
  Mix(buffer_.data(), frames, rate_, channels_);
  // The mix is a plain sum; keep it in range so no device wraps or distorts past full scale.
  for (float& v : buffer_) v = std::clamp(v, -1.0f, 1.0f);
  const int queued = QueuedFrames();
  // With 0.5 s at 48000 Hz the limit is 24000 frames: 23500 queued plus 800 new exceeds it, so the
  // whole block is dropped. The caller still advances the voices.
  if (mayDrop && queued + frames > static_cast<int>(def_.maxQueuedSeconds * rate_)) {
    framesDropped_ += frames;
  } else if (SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(count * sizeof(float))) == 0) {
    framesQueued_ += frames;
  } else if (!queueFailed_) {
    queueFailed_ = true;  // once: a failing device would otherwise log every frame
    Log::Warning(TAG, std::string("cannot queue sound: ") + SDL_GetError());
  }
}

void AudioDevice::OnFrameEnd() {
  if (!IsOpen()) return;
  Engine* e = Engine::CurrentOrNull();
  if (!e) return;
  ApplyHold(e->ApplicationPaused());
  const Clock& clock = e->clock();
  int frames = 0;
  if (clock.Mode() == ClockMode::Real) {
    // Keep at least two device buffers queued, so SDL never waits on a frame in between.
    const int lead = std::max(static_cast<int>(std::lround(def_.leadSeconds * rate_)), 2 * deviceBufferFrames_);
    // With the defaults at 48000 Hz, lead is max(2400, 1024) = 2400, so 1500 queued frames ask for
    // 900 more. While the device is held the queue does not drain, so this soon reaches 0 and the
    // voices stand still.
    frames = std::max(0, lead - QueuedFrames());
  } else {
    // The fraction carries over: at 144 steps per second and 48000 Hz, 333.33 frames are due each
    // time, giving 333, 333, then 334.
    pendingFrames_ += clock.UnscaledDeltaTime() * rate_;
    frames = static_cast<int>(std::floor(pendingFrames_ + 1e-6));  // 1/60 s x 48000 is 800, not 799.99...
    pendingFrames_ -= frames;
  }
  if (frames <= 0) return;
  Feed(frames, clock.Mode() == ClockMode::Simulated);
  const double seconds = static_cast<double>(frames) / rate_;
  Advance(seconds, seconds * clock.TimeScale());
}

AudioDevice& InstallAudioDevice(Engine& engine, const AudioDeviceDef& def) {
  RegisterOggClipReader();
  if (AudioSystem* old = engine.FindSystem<AudioSystem>(); old && old->VoiceCount() > 0)
    Log::Warning(TAG, "the audio output replaces an audio system with " + std::to_string(old->VoiceCount()) +
                          " voices playing; they stop");
  auto device = std::make_unique<AudioDevice>(def);
  // Taken before the move, which leaves the pointer null while the object stays at its address.
  AudioDevice& ref = *device;
  engine.InstallSystem<AudioSystem>(std::move(device));
  ref.Open();
  return ref;
}

}  // namespace engine
