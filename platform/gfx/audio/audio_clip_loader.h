// Audio clip loading: WAV and OGG Vorbis files into the media module's AudioClip.
// The format is chosen by the file's first bytes ("RIFF....WAVE" or "OggS"), not its name.
// OGG is decoded whole at load time (stb_vorbis); clips are short game sounds, not streams.
// Damaged files give null and one error line naming the file and what is wrong with it.
// Files are read with ReadRegularFile (no folders, FIFOs or devices; at most
// AudioClip::MAX_FILE_BYTES).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

/// Reads a WAV or OGG Vorbis file chosen by its content; null (logged) when missing or damaged.
[[nodiscard]] std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
/// Reads WAV or OGG Vorbis bytes; `name` labels the clip and the log lines.
[[nodiscard]] std::shared_ptr<AudioClip> LoadAudioClipFromMemory(const uint8_t* data, size_t size,
                                                                 const std::string& name);
/// Reads OGG Vorbis bytes (every channel, the stream's own rate); null (logged) when damaged.
[[nodiscard]] std::shared_ptr<AudioClip> LoadOggFromMemory(const uint8_t* data, size_t size, const std::string& name);
/// Reads a clip below the assets folder, e.g. "sounds/coin-pickup.wav", under the asset-path
/// rules (no absolute paths, no "..", no links leading out of the folder).
[[nodiscard]] std::shared_ptr<AudioClip> LoadAudioAsset(const std::string& relativePath);
/// Lets AudioClip::Load (and so AudioSource clip paths in scenes) read OGG files too, in the
/// current engine; idempotent.
void RegisterOggClipReader();

}  // namespace engine
