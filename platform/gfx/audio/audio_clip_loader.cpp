#include "platform/gfx/audio/audio_clip_loader.h"

#include <array>
#include <climits>
#include <cstring>
#include <exception>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/scene/resources.h"

// libstb.so already holds the decoder; the header gives the declarations only.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

constexpr const char* TAG = "audio";
// Longer than any game sound; guards against a damaged length field asking for gigabytes.
constexpr int MAX_OGG_SECONDS = 600;

std::shared_ptr<AudioClip> Fail(const std::string& name, const std::string& why) {
  Log::Error(TAG, "cannot read OGG " + name + ": " + why);
  return nullptr;
}

std::string VorbisErrorText(int code) {
  switch (code) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_feature_not_supported: return "uses a Vorbis feature the decoder lacks (floor 0)";
    case VORBIS_too_many_channels: return "too many channels";
    case VORBIS_unexpected_eof: return "the file ends early";
    case VORBIS_invalid_setup: return "damaged Vorbis setup header";
    case VORBIS_invalid_stream: return "damaged Vorbis stream";
    case VORBIS_missing_capture_pattern: return "no Ogg page where one should start";
    case VORBIS_invalid_stream_structure_version: return "unknown Ogg page version";
    case VORBIS_continued_packet_flag_invalid: return "damaged Ogg page flags";
    case VORBIS_incorrect_stream_serial_number: return "pages of another Ogg stream";
    case VORBIS_invalid_first_page: return "the first page is not a Vorbis header";
    case VORBIS_bad_packet_type: return "unexpected Vorbis packet";
    case VORBIS_cant_find_last_page: return "no last page";
    case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
    default: return "decoder error " + std::to_string(code);
  }
}

// Ogg's checksum is a CRC-32 taken from the top bit down, starting at zero with no final
// inversion, so the common zlib CRC-32 would not match. The table is built once. For i = 1, r
// starts as 0x01000000, seven shifts bring it to 0x80000000, and the eighth drops that bit and
// leaves 0x04C11DB7.
uint32_t OggCrc(const uint8_t* d, size_t size) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ d[i]) & 0xFFu];
  return crc;
}

// Walks the Ogg pages and checks each one's checksum. The decoder trusts what it is given
// and can crash on damaged data, so it only ever sees whole pages that passed the check.
// `usable` is the size of the whole pages; a cut-off last page sets `truncated`.
bool CheckOggPages(const uint8_t* d, size_t size, size_t& usable, bool& truncated, std::string& why) {
  // The fixed part of a page header; its last byte, page[26], counts the segment sizes that
  // follow. Each size test below comes before the bytes it covers are read.
  constexpr size_t HEADER = 27;
  size_t pos = 0;
  truncated = false;
  while (pos < size) {
    if (size - pos < HEADER) {
      truncated = true;
      break;
    }
    const uint8_t* page = d + pos;
    if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0) {
      why = "no Ogg page where one should start (byte " + std::to_string(pos) + ")";
      return false;
    }
    const size_t segments = page[26];
    if (size - pos < HEADER + segments) {
      truncated = true;
      break;
    }
    size_t body = 0;
    // A segment size is one byte and there are at most 255 of them, so a body is at most 65,025
    // bytes and the copy made below stays small.
    for (size_t i = 0; i < segments; ++i) body += page[HEADER + i];
    const size_t pageSize = HEADER + segments + body;
    if (size - pos < pageSize) {
      truncated = true;
      break;
    }
    std::vector<uint8_t> copy(page, page + pageSize);
    // The checksum is stored low byte first. The top byte is widened to unsigned before shifting,
    // since a shift by 24 could reach the sign bit of an int.
    const uint32_t stored = copy[22] | copy[23] << 8 | copy[24] << 16 | static_cast<uint32_t>(copy[25]) << 24;
    // The checksum was computed with its own four bytes set to zero. They are cleared in a copy
    // because the caller's data is const.
    std::memset(copy.data() + 22, 0, 4);
    if (OggCrc(copy.data(), copy.size()) != stored) {
      why = "damaged page at byte " + std::to_string(pos) + " (checksum mismatch)";
      return false;
    }
    // A Vorbis stream opens with its identification packet: the type byte 1, then "vorbis". Other
    // codecs in an Ogg file are turned away here.
    if (pos == 0 && (segments == 0 || body < 7 || std::memcmp(page + HEADER + segments, "\x01vorbis", 7) != 0)) {
      why = "the stream is not Vorbis";
      return false;
    }
    pos += pageSize;
  }
  // pos stands at the end of the last whole page. With pages of 58 and 4,000 bytes and then 100
  // bytes of a cut-off one, usable is 4,058 and truncated is true.
  usable = pos;
  if (usable == 0) {
    why = "the file ends inside its first page";
    return false;
  }
  return true;
}

bool IsWav(const uint8_t* d, size_t size) {
  return size >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WAVE", 4) == 0;
}

bool IsOgg(const uint8_t* d, size_t size) { return size >= 4 && std::memcmp(d, "OggS", 4) == 0; }

std::string BaseName(const std::string& path) {
  // Without a slash, find_last_of gives npos and adding 1 wraps to 0, which keeps the whole path.
  // Only the last extension is cut: "sfx/door.open.ogg" becomes "door.open".
  std::string base = path.substr(path.find_last_of('/') + 1);
  return base.substr(0, base.rfind('.'));
}

}  // namespace

std::shared_ptr<AudioClip> LoadOggFromMemory(const uint8_t* data, size_t size, const std::string& name) {
  if (!data || !IsOgg(data, size)) return Fail(name, "not an Ogg file");
  // stb_vorbis takes the length as an int, so this limit keeps the cast below from overflowing.
  if (size > static_cast<size_t>(INT_MAX)) return Fail(name, "the file is too large");
  size_t usable = 0;
  bool truncated = false;
  std::string why;
  if (!CheckOggPages(data, size, usable, truncated, why)) return Fail(name, why);
  int error = 0;
  // Passes usable, not size, to leave out a cut-off last page. The decoder reads from data in
  // place, so the buffer must stay alive until stb_vorbis_close.
  stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(usable), &error, nullptr);
  if (!v) return Fail(name, VorbisErrorText(error));
  stb_vorbis_info info = stb_vorbis_get_info(v);
  if (info.channels <= 0 || info.sample_rate == 0 || info.sample_rate > 384000) {
    stb_vorbis_close(v);
    return Fail(name, "bad channel count or sample rate");
  }
  const int channels = info.channels;
  const int rate = static_cast<int>(info.sample_rate);
  // At 48,000 Hz this is 28,800,000 frames. At the highest accepted rate it is 230,400,000, which
  // still fits the int that AudioClip::Create is given.
  const size_t maxFrames = static_cast<size_t>(rate) * MAX_OGG_SECONDS;

  // Decode page by page rather than trusting the length in the last page: a truncated file
  // keeps what it has, and a damaged length cannot make us allocate wildly.
  std::vector<float> samples;
  std::vector<float> chunk(static_cast<size_t>(4096) * static_cast<size_t>(channels));
  size_t frames = 0;
  for (;;) {
    // The size passed is in floats, but the result counts frames, meaning samples per channel. In
    // stereo the chunk holds 8,192 floats, and a result of 1,024 means 2,048 floats to append.
    int got = stb_vorbis_get_samples_float_interleaved(v, channels, chunk.data(), static_cast<int>(chunk.size()));
    if (got <= 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<long>(got) * channels);
    frames += static_cast<size_t>(got);
    if (frames > maxFrames) {
      stb_vorbis_close(v);
      return Fail(name, "longer than " + std::to_string(MAX_OGG_SECONDS) + " seconds");
    }
  }
  // Read before closing, because closing frees the decoder.
  int decodeError = stb_vorbis_get_error(v);
  stb_vorbis_close(v);
  if (frames == 0)
    return Fail(name, decodeError != VORBIS__no_error ? VorbisErrorText(decodeError) : "no samples");
  // VORBIS_need_more_data is not treated as damage, so it brings no warning.
  if (truncated || (decodeError != VORBIS__no_error && decodeError != VORBIS_need_more_data))
    Log::Warning(TAG, "OGG " + name + ": " + (truncated ? std::string("the file ends early") : VorbisErrorText(decodeError)) +
                          "; keeping the " + std::to_string(frames) + " frames before it");
  auto clip = AudioClip::Create(name, static_cast<int>(frames), channels, rate);
  if (!clip) return nullptr;
  clip->SetData(samples.data(), samples.size());
  return clip;
}

std::shared_ptr<AudioClip> LoadAudioClipFromMemory(const uint8_t* data, size_t size, const std::string& name) {
  if (data && IsOgg(data, size)) return LoadOggFromMemory(data, size, name);
  if (data && IsWav(data, size)) return AudioClip::LoadWavFromMemory(data, size, name);
  if (!data || size == 0) {
    Log::Error(TAG, "cannot read audio " + name + ": the file is empty");
  } else {
    Log::Error(TAG, "cannot read audio " + name + ": neither a WAV nor an OGG Vorbis file");
  }
  return nullptr;
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path) {
  FileReadResult read = ReadRegularFile(path, AudioClip::MAX_FILE_BYTES);
  if (!read.ok()) {
    Log::Error(TAG, "cannot read sound: " + read.error + " (the sound stays silent)");
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip;
  try {
    clip = LoadAudioClipFromMemory(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size(), path);
  } catch (const std::exception& e) {
    Log::Error(TAG, "cannot read audio " + path + ": decoding failed: " + e.what());
    return nullptr;
  }
  if (clip) clip->name = BaseName(path);
  return clip;
}

std::shared_ptr<AudioClip> LoadAudioAsset(const std::string& relativePath) {
  std::string why;
  const std::string file = Resources::CheckedFile(relativePath, &why);
  if (file.empty()) {
    Log::Error(TAG, "refused sound path '" + Excerpt(relativePath, 120) + "': " + why + " (the sound stays silent)");
    return nullptr;
  }
  return LoadAudioClip(file);
}

// LoadAudioClip checks the content itself, so a WAV path given to this reader is also handled.
void RegisterOggClipReader() { AudioClip::SetOggReader(&LoadAudioClip); }

}  // namespace engine
