#include "platform/engine/media/audio_clip.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/resources.h"

namespace engine {
namespace {

constexpr const char* TAG = "audio";

// Each engine keeps the readers its audio output registered, so whether OGG paths load
// depends on the engine a scene runs in, not on what ran before in the process.
struct ClipReaders final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  AudioClip::FileReader ogg = nullptr;
};

// Null when there is no current engine or no ClipReaders in it; Load treats both as having no
// reader.
AudioClip::FileReader OggReader() {
  Engine* e = Engine::CurrentOrNull();
  ClipReaders* readers = e ? e->FindSystem<ClipReaders>() : nullptr;
  return readers ? readers->ogg : nullptr;
}

// Builds a little-endian value byte by byte, so neither alignment nor host byte order matters: 44
// AC 00 00 gives 0xAC44 = 44100. The top byte is cast first because a promoted int shifted by 24
// could reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

std::shared_ptr<AudioClip> Fail(const std::string& name, const std::string& why) {
  Log::Error(TAG, "cannot read WAV " + name + ": " + why);
  return nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
  if (lengthSamples <= 0 || channels <= 0 || frequency <= 0) {
    Log::Error(TAG, "AudioClip::Create(" + name + "): length, channels and frequency must be positive");
    return nullptr;
  }
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name = name;
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = lengthSamples;
  // Both factors are widened before multiplying, so a long clip with several channels does not
  // overflow int.
  clip->data_.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
  return clip;
}

// Render relies on the 0 returned past the end: the last frame of a clip that does not loop is
// interpolated towards silence.
float AudioClip::Sample(int frame, int channel) const {
  if (frame < 0 || frame >= frames_ || channel < 0 || channel >= channels_) return 0.0f;
  return data_[static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
}

// `count` is in floats while `offsetSamples` is in frames. In a stereo clip of 100 frames (200
// floats), offset 90 gives start 180, so at most 20 floats fit.
bool AudioClip::SetData(const float* samples, size_t count, int offsetSamples) {
  // The offset is clamped before the cast so that a negative one cannot wrap to a huge size_t; the
  // next line then refuses it.
  size_t start = static_cast<size_t>(std::max(offsetSamples, 0)) * static_cast<size_t>(channels_);
  if (offsetSamples < 0 || start + count > data_.size()) {
    Log::Error(TAG, "AudioClip::SetData(" + name + "): the samples do not fit the clip");
    return false;
  }
  std::copy(samples, samples + count, data_.begin() + static_cast<long>(start));
  return true;
}

// Uses the same units and bounds as SetData, but fails without a log line.
bool AudioClip::GetData(float* out, size_t count, int offsetSamples) const {
  size_t start = static_cast<size_t>(std::max(offsetSamples, 0)) * static_cast<size_t>(channels_);
  if (offsetSamples < 0 || start + count > data_.size()) return false;
  std::copy(data_.begin() + static_cast<long>(start), data_.begin() + static_cast<long>(start + count), out);
  return true;
}

std::shared_ptr<AudioClip> AudioClip::LoadWavFromMemory(const uint8_t* d, size_t size, const std::string& name) {
  if (!d || size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    return Fail(name, "not a RIFF/WAVE file");
  const uint8_t* fmt = nullptr;
  const uint8_t* pcm = nullptr;
  size_t fmtSize = 0, pcmSize = 0;
  size_t pos = 12;
  while (pos + 8 <= size) {
    uint32_t chunkSize = U32(d + pos + 4);
    const uint8_t* body = d + pos + 8;
    size_t available = std::min<size_t>(chunkSize, size - pos - 8);
    if (std::memcmp(d + pos, "fmt ", 4) == 0) {
      fmt = body;
      fmtSize = available;
    } else if (std::memcmp(d + pos, "data", 4) == 0) {
      pcm = body;
      pcmSize = available;  // a truncated file keeps what it has
    }
    pos += 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);  // chunks are padded to even sizes
  }
  if (!fmt || fmtSize < 16) return Fail(name, "no format chunk");
  if (!pcm) return Fail(name, "no data chunk");
  uint16_t format = U16(fmt);
  int channels = U16(fmt + 2);
  int rate = static_cast<int>(U32(fmt + 4));
  int bits = U16(fmt + 14);
  if (format == 0xFFFE && fmtSize >= 26) format = U16(fmt + 24);  // extensible: the sub-format's first bytes
  bool isFloat = format == 3;
  if (!(format == 1 || isFloat)) return Fail(name, "format " + std::to_string(format) + " is not PCM or float");
  if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return Fail(name, std::to_string(bits) + "-bit samples are not supported");
  if (channels <= 0 || rate <= 0) return Fail(name, "bad channel count or sample rate");
  size_t bytesPerSample = static_cast<size_t>(bits / 8);
  size_t frameBytes = bytesPerSample * static_cast<size_t>(channels);
  size_t frames = pcmSize / frameBytes;
  if (frames == 0) return Fail(name, "no samples");
  if (frames > static_cast<size_t>(std::numeric_limits<int>::max())) return Fail(name, "too many samples");
  auto clip = Create(name, static_cast<int>(frames), channels, rate);
  if (!clip) return nullptr;
  float* out = clip->data_.data();
  size_t count = frames * static_cast<size_t>(channels);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = pcm + i * bytesPerSample;
    float v = 0;
    if (isFloat) {
      uint32_t bitsValue = U32(s);
      std::memcpy(&v, &bitsValue, sizeof v);
    } else if (bits == 8) {
      v = (static_cast<int>(s[0]) - 128) / 128.0f;
    } else if (bits == 16) {
      v = static_cast<int16_t>(U16(s)) / 32768.0f;
    } else if (bits == 24) {
      int32_t x = static_cast<int32_t>(static_cast<uint32_t>(s[0] << 8 | s[1] << 16 | static_cast<uint32_t>(s[2]) << 24));
      v = static_cast<float>(x >> 8) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<int32_t>(U32(s)) / 2147483648.0);
    }
    out[i] = v;
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
  FileReadResult read = ReadRegularFile(path, MAX_FILE_BYTES);
  if (!read.ok()) {
    Log::Error(TAG, "cannot read sound: " + read.error + " (the sound stays silent)");
    return nullptr;
  }
  std::string base = path.substr(path.find_last_of('/') + 1);
  std::shared_ptr<AudioClip> clip;
  try {
    clip = LoadWavFromMemory(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size(), path);
  } catch (const std::exception& e) {
    return Fail(path, std::string("decoding failed: ") + e.what());
  }
  if (clip) clip->name = base.substr(0, base.rfind('.'));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
  auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "wav") return LoadWav(path);
  if (ext == "ogg") {
    if (FileReader read = OggReader()) {
      try {
        return read(path);
      } catch (const std::exception& e) {
        Log::Error(TAG, "cannot read " + path + ": decoding failed: " + e.what());
        return nullptr;
      }
    }
    Log::Error(TAG, "cannot read " + path + ": OGG clips are not supported yet");
    return nullptr;
  }
  Log::Error(TAG, "cannot read " + path + ": unknown audio file type");
  return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const std::string& assetPath) {
  std::string why;
  const std::string file = Resources::CheckedFile(assetPath, &why);
  if (file.empty()) {
    Log::Error(TAG, "refused sound path '" + Excerpt(assetPath, 120) + "': " + why + " (the sound stays silent)");
    return nullptr;
  }
  return Load(file);
}

// Removing a reader when no engine is current passes silently, as there is nothing to clear.
void AudioClip::SetOggReader(FileReader reader) {
  Engine* e = Engine::CurrentOrNull();
  if (e) {
    e->System<ClipReaders>().ogg = reader;
  } else if (reader) {
    Log::Warning(TAG, "an OGG reader registered without an engine is ignored");
  }
}

}  // namespace engine
