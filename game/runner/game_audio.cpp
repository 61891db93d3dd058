#include "game/runner/game_audio.h"

#include <map>

#include "platform/engine/core/paths.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/audio_source.h"

namespace GameAudio {

std::shared_ptr<engine::AudioClip> Load(const std::string& assetPath) {
  if (assetPath.empty()) return nullptr;
  // Every run reloads the gameplay scene; the clips stay decoded while a scene holds them.
  static std::map<std::string, std::weak_ptr<engine::AudioClip>> cache;
  const std::string file = engine::Paths::Join(engine::Paths::AssetsFolder(), assetPath);
  if (auto live = cache[file].lock()) return live;
  std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadAsset(assetPath);
  if (clip) cache[file] = clip;
  return clip;
}

void PlayOnce(engine::AudioSource* source, const std::shared_ptr<engine::AudioClip>& clip, float volume) {
  if (!source || !clip || !source->isActiveAndEnabled()) return;
  source->PlayOneShot(clip, volume);
}

}  // namespace GameAudio
