// GameAudio: the game's sound clips by asset path, and playing one once on a source.
// A clip that is missing is logged by the loader once per load and then plays as silence.
#pragma once
#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace GameAudio {

/// The clip at `assetPath` below the assets folder (shared while in use); null when empty or unreadable.
[[nodiscard]] std::shared_ptr<engine::AudioClip> Load(const std::string& assetPath);
/// Plays `clip` once on `source` at `volume` (nothing without a clip or a source).
void PlayOnce(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, float volume = 1.0f);

}  // namespace GameAudio
