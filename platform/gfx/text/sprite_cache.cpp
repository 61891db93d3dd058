/*
 * Turns a sprite name into a texture by trying candidate paths in a fixed order and keeping the
 * first that loads. The outcome is stored under the name as given, failures included, so later
 * calls touch no files.
 */
#include "platform/gfx/text/sprite_cache.h"

#include <filesystem>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"

namespace engine {

std::shared_ptr<Texture2D> SpriteCache::Get(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = textures_.find(name);
  if (it != textures_.end()) return it->second;
  // An absolute path is taken as it is; other names are looked for below the assets folder.
  std::vector<std::string> bases;
  if (name.front() == '/') {
    bases.push_back(name);
  } else {
    bases.push_back(Paths::Join(Paths::AssetsFolder(), name));
    bases.push_back(Paths::Join(Paths::AssetsFolder(), "textures/" + name));
  }
  std::shared_ptr<Texture2D> texture;
  for (const std::string& base : bases) {
    // "hero" is tried bare, then as .png and .jpg, before the textures folder; a file that fails
    // to load does not end the search.
    for (const char* extension : {"", ".png", ".jpg"}) {
      std::error_code ec;
      if (!std::filesystem::is_regular_file(base + extension, ec)) continue;
      if ((texture = Texture2D::LoadFromFile(base + extension))) break;
    }
    if (texture) break;
  }
  if (!texture) Log::Warning("ui", "sprite not found: " + name + " (drawn as a plain rectangle)");
  // A null is stored too, so a file added later stays unseen until Clear() or Put().
  textures_.emplace(name, texture);
  return texture;
}

void SpriteCache::Put(const std::string& name, std::shared_ptr<Texture2D> texture) {
  textures_[name] = std::move(texture);
}

}  // namespace engine
