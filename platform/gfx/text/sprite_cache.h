// SpriteCache: the textures UI images name, read once through Resources::LoadTexture and
// kept. A name is a path below the assets folder (also looked for under "textures/"), with
// or without its extension (".png", ".jpg", ".jpeg" are tried). Names come from scenes, so
// they obey the asset-path rules: absolute paths, ".." and links out of the assets folder
// are refused, and so are folders, FIFOs and devices. A name that finds no image is
// reported once and then answers null (the image draws as a plain coloured rectangle).
#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine/media/texture2d.h"

namespace engine {

class SpriteCache {
 public:
  /// The texture of `name`, loaded on first use; null for "" or an image that cannot be read.
  [[nodiscard]] std::shared_ptr<Texture2D> Get(const std::string& name);
  /// Puts a texture under a name (images made at run time; replaces a loaded one).
  void Put(const std::string& name, std::shared_ptr<Texture2D> texture);
  /// Names looked up so far, found or not.
  [[nodiscard]] size_t size() const { return textures_.size(); }
  /// Forgets every texture.
  void Clear() { textures_.clear(); }

 private:
  std::unordered_map<std::string, std::shared_ptr<Texture2D>> textures_;
};

}  // namespace engine
