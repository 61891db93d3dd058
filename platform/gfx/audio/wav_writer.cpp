/*
 * Turns interleaved float samples into a complete 16-bit PCM WAV image in memory and can store it
 * on disk. Both save functions go through EncodeWav16, and its empty result is the failure signal
 * they pass on as false.
 */
#include "platform/gfx/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "platform/engine/core/log.h"
#include "platform/engine/media/audio_clip.h"

namespace engine {
namespace {

constexpr const char* TAG = "audio";

// Writes the low byte first, as WAV requires, whatever the byte order of the host.
void Put16(std::vector<uint8_t>& b, uint16_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}
void PutTag(std::vector<uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> EncodeWav16(const float* samples, size_t frames, int channels, int sampleRate) {
  std::vector<uint8_t> out;
  if (!samples || frames == 0 || channels <= 0 || channels > 8 || sampleRate <= 0) {
    Log::Error(TAG, "EncodeWav16: needs samples, 1 to 8 channels and a positive rate");
    return out;
  }
  const size_t count = frames * static_cast<size_t>(channels);
  const size_t dataBytes = count * 2;
  if (dataBytes > 0xFFFFFFF0u) {
    Log::Error(TAG, "EncodeWav16: too many samples for one WAV file");
    return out;
  }
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes: 100 stereo frames make 400 data
  // bytes, a size of 436 and a file of 444.
  Put32(out, static_cast<uint32_t>(36 + dataBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));  // bytes per second
  Put16(out, static_cast<uint16_t>(channels * 2));                // bytes per frame
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(dataBytes));
  for (size_t i = 0; i < count; ++i) {
    // 32768 steps per unit, as the reader divides; +1.0 lands on the largest code.
    long v = std::lround(static_cast<double>(std::clamp(samples[i], -1.0f, 1.0f)) * 32768.0);
    // A sample of 0.5 becomes 16384. The clamp is needed because 1.0 gives 32768, one more than
    // int16_t holds.
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(v, -32768L, 32767L))));
  }
  return out;
}

bool SaveWav16(const std::string& path, const float* samples, size_t frames, int channels, int sampleRate) {
  // Encoding comes before the file is opened, so refused input does not truncate an existing file.
  std::vector<uint8_t> bytes = EncodeWav16(samples, frames, channels, sampleRate);
  if (bytes.empty()) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    Log::Error(TAG, "cannot write WAV " + path + ": cannot open the file");
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the check below also catches errors that appear only
  // then, such as a full disk.
  out.close();
  if (!out) {
    Log::Error(TAG, "cannot write WAV " + path + ": write failed");
    return false;
  }
  return true;
}

bool SaveWav16(const std::string& path, const AudioClip& clip) {
  return SaveWav16(path, clip.data().data(), static_cast<size_t>(clip.samples()), clip.channels(), clip.frequency());
}

}  // namespace engine
