#include "platform/gfx/text/sprite_cache.h"

#include <filesystem>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/resources.h"

namespace engine {

std::shared_ptr<Texture2D> SpriteCache::Get(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  // A name from a scene: looked for below the assets folder, as given and below textures/,
  // with the asset-path rules and the checked reader (Resources::LoadTexture). A place
  // where nothing is there is passed over quietly; one that is there but refused is logged.
  std::shared_ptr<Texture2D> texture;
  std::string why;
  if (!Resources::IsSafePath(name, &why)) {
    Log::Error("ui", "refused sprite '" + Excerpt(name, 120) + "': " + why);
  } else {
    for (const std::string& base : {name, "textures/" + name}) {
      bool there = false;
      for (const char* extension : {"", ".png", ".jpg", ".jpeg"}) {
        std::error_code ec;
        there = there || std::filesystem::exists(
                             std::filesystem::symlink_status(Paths::Join(Paths::AssetsFolder(), base + extension), ec));
      }
      if (!there) continue;
      texture = Resources::LoadTexture(base);
      break;
    }
  }
  if (!texture) Log::Warning("ui", "sprite not found: " + Excerpt(name, 120) + " (drawn as a plain rectangle)");
  textures_.emplace(name, texture);
  return texture;
}

void SpriteCache::Put(const std::string& name, std::shared_ptr<Texture2D> texture) {
  textures_[name] = std::move(texture);
}

}  // namespace engine
