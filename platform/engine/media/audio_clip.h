// AudioClip: a sound as float samples (interleaved by channel) with its rate. Loaded from WAV
// files (PCM 8/16/24/32-bit integer or 32-bit float, plain or extensible header) or built
// in code. OGG Vorbis is read by a reader another module registers in an engine (the audio
// output module); without one such paths are refused with an error.
// Files are read with ReadRegularFile: folders, FIFOs and devices are refused without
// blocking, and a file over MAX_FILE_BYTES is refused while it is read. Every failure,
// from reading or decoding, is one error line and a null clip: the game goes on silent.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  /// Largest sound file read: 32 MiB (over three minutes of 16-bit stereo WAV at 44.1 kHz;
  /// the game's sounds are a few seconds).
  static constexpr size_t MAX_FILE_BYTES = 32u << 20;

  /// A silent clip of `lengthSamples` frames; null (logged) for non-positive sizes.
  [[nodiscard]] static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels,
                                                         int frequency);
  /// Reads a WAV file; null (logged) when missing, damaged or in an unsupported format.
  [[nodiscard]] static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
  /// Reads WAV bytes; `name` labels the clip and the log lines.
  [[nodiscard]] static std::shared_ptr<AudioClip> LoadWavFromMemory(const uint8_t* data, size_t size,
                                                                    const std::string& name);
  /// Reads a clip by file extension (.wav, or .ogg with a registered reader); null (logged) otherwise.
  [[nodiscard]] static std::shared_ptr<AudioClip> Load(const std::string& path);
  /// Reads a clip named by data ("sounds/coin-pickup.wav") below the assets folder, under the
  /// asset-path rules: absolute paths, ".." and links leading out of the folder are refused.
  [[nodiscard]] static std::shared_ptr<AudioClip> LoadAsset(const std::string& assetPath);
  /// Reads an OGG file by path (null when it cannot).
  using FileReader = std::shared_ptr<AudioClip> (*)(const std::string& path);
  /// The reader Load uses for .ogg paths under the current engine (usually none); null removes it.
  static void SetOggReader(FileReader reader);

  std::string name;
  [[nodiscard]] int channels() const { return channels_; }
  /// Sample frames per second (usually 44100 or 48000).
  [[nodiscard]] int frequency() const { return frequency_; }
  /// Frames per channel.
  [[nodiscard]] int samples() const { return frames_; }
  /// Seconds the clip lasts.
  [[nodiscard]] float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
  /// All samples, interleaved, in -1..1.
  [[nodiscard]] const std::vector<float>& data() const { return data_; }
  /// Sample of `channel` at frame `frame` (0 outside the clip).
  [[nodiscard]] float Sample(int frame, int channel) const;
  /// Copies interleaved samples in from frame `offsetSamples`; false (logged) when they do not fit.
  bool SetData(const float* samples, size_t count, int offsetSamples = 0);
  /// Copies interleaved samples out from frame `offsetSamples`; false when out of range.
  bool GetData(float* out, size_t count, int offsetSamples = 0) const;

 private:
  int channels_ = 1, frequency_ = 44100, frames_ = 0;
  std::vector<float> data_;
};

}  // namespace engine
