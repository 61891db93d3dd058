// WAV writing: a clip as a plain 16-bit PCM WAV file (the format the game's sounds ship in).
// Samples beyond -1..1 are clamped; rounding is to nearest, so reading back gives each
// sample within 1/32768 of what was written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioClip;

/// Encodes interleaved samples (-1..1) as 16-bit PCM WAV bytes; empty (logged) for bad sizes.
[[nodiscard]] std::vector<uint8_t> EncodeWav16(const float* samples, size_t frames, int channels, int sampleRate);
/// Writes interleaved samples as a 16-bit PCM WAV file; false (logged) when it cannot.
bool SaveWav16(const std::string& path, const float* samples, size_t frames, int channels, int sampleRate);
/// Writes a clip as a 16-bit PCM WAV file; false (logged) when it cannot.
bool SaveWav16(const std::string& path, const AudioClip& clip);

}  // namespace engine
