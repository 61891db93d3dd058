// Resources::LoadMaterial and Resources::LoadTexture: material files (JSON) and images below
// the assets folder. They live in the media module, which knows materials and textures;
// Resources itself (the scene module) stays below it.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/shader.h"
#include "platform/engine/media/texture2d.h"
#include "platform/engine/scene/resources.h"

namespace engine {
namespace {

constexpr const char* TAG = "resources";
using nlohmann::json;

std::string Quoted(const std::string& text) { return "'" + Excerpt(text, 120) + "'"; }

// 1 to 4 numbers into x y z w, the rest from `fill`; false when it is anything else.
bool ReadNumbers(const json& value, Vector4 fill, Vector4& out) {
  if (!value.is_array() || value.empty() || value.size() > 4) return false;
  float v[4] = {fill.x, fill.y, fill.z, fill.w};
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number()) return false;
    v[i] = value[i].get<float>();
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

bool HasImageExtension(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.ends_with(".png") || lower.ends_with(".jpg") || lower.ends_with(".jpeg");
}

// What an entry that is there but is no regular file is, for the message ("a link to a device").
std::string KindOf(const std::filesystem::path& entry) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool link = fs::is_symlink(fs::symlink_status(entry, ec));
  const fs::file_status target = fs::status(entry, ec);
  std::string kind;
  switch (target.type()) {
    case fs::file_type::directory: kind = "a folder"; break;
    case fs::file_type::fifo: kind = "a pipe (FIFO)"; break;
    case fs::file_type::socket: kind = "a socket"; break;
    case fs::file_type::character:
    case fs::file_type::block: kind = "a device"; break;
    case fs::file_type::not_found: return "a link to nothing";
    default: kind = "not a regular file"; break;
  }
  return link ? "a link to " + kind : kind;
}

// Weakly shared textures: two materials of one image share its pixels and GPU copy.
std::map<std::string, std::weak_ptr<Texture2D>>& TextureCache() {
  static std::map<std::string, std::weak_ptr<Texture2D>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<Texture2D> Resources::LoadTexture(const std::string& path) {
  std::string why;
  if (!IsSafePath(path, &why)) {
    Log::Error(TAG, "refused texture path " + Quoted(path) + ": " + why);
    return nullptr;
  }
  // The first of path, path.png, path.jpg, path.jpeg that is there. One that is there but
  // cannot be used (a folder, a FIFO, a device, a link out of the assets folder) is refused
  // with its cause; it is never opened, so a FIFO cannot block and /dev/zero is never read.
  namespace fs = std::filesystem;
  std::string file;
  for (const char* ext : {"", ".png", ".jpg", ".jpeg"}) {
    const std::string name = path + ext;
    if (!HasImageExtension(name)) continue;
    const fs::path entry = fs::path(Paths::AssetsFolder()) / name;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(entry, ec))) continue;
    // FindFile keeps the asset-path rules and also tries the text extensions; only the
    // image itself will do here.
    const std::string candidate = FindFile(name);
    if (!candidate.empty() && HasImageExtension(candidate)) {
      file = candidate;
      break;
    }
    if (fs::is_regular_file(entry, ec)) return nullptr;  // a link leading out: FindFile said so
    Log::Error(TAG, "refused texture " + Quoted(path) + ": " + Quoted(name) + " is " + KindOf(entry) +
                        ", not a regular file");
    return nullptr;
  }
  if (file.empty()) {
    Log::Warning(TAG, "texture " + Quoted(path) + " not found (.png or .jpg)");
    return nullptr;
  }
  auto& cache = TextureCache();
  if (auto it = cache.find(file); it != cache.end())
    if (auto held = it->second.lock()) return held;
  std::shared_ptr<Texture2D> texture = Texture2D::LoadFromFile(file);
  if (!texture) return nullptr;
  cache[file] = texture;
  return texture;
}

std::shared_ptr<Material> Resources::LoadMaterial(const std::string& path) {
  std::optional<std::string> text = LoadText(path);
  if (!text) {
    Log::Error(TAG, "material " + Quoted(path) + " could not be loaded");
    return nullptr;
  }
  auto fail = [&](const std::string& what) -> std::shared_ptr<Material> {
    Log::Error(TAG, "material " + Quoted(path) + " is malformed: " + what);
    return nullptr;
  };
  json doc = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail("not valid JSON");
  if (!doc.is_object()) return fail("the top level is not an object");
  auto shaderField = doc.find("shader");
  if (shaderField == doc.end() || !shaderField->is_string()) return fail("\"shader\" (a shader name) is missing");
  const std::string shaderName = shaderField->get<std::string>();
  const Shader* shader = Shader::Find(shaderName);
  if (!shader) return fail("unknown shader " + Quoted(shaderName));

  auto material = std::make_shared<Material>(shader);
  const std::string base = path.substr(path.find_last_of('/') + 1);
  material->name = base.substr(0, base.rfind('.'));
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    const json& value = it.value();
    if (key == "shader") continue;
    if (key == "name") {
      if (!value.is_string()) return fail("\"name\" is not a string");
      material->name = value.get<std::string>();
    } else if (key == "renderQueue") {
      if (!value.is_number_integer()) return fail("\"renderQueue\" is not a whole number");
      const auto queue = value.get<long long>();
      if (queue < -1 || queue > 5000) return fail("\"renderQueue\" " + std::to_string(queue) + " is not in -1..5000");
      material->set_renderQueue(static_cast<int>(queue));
    } else if (key == "colors" || key == "vectors" || key == "floats" || key == "textures") {
      if (!value.is_object()) return fail("\"" + key + "\" is not an object");
      for (auto p = value.begin(); p != value.end(); ++p) {
        const std::string& property = p.key();
        const json& v = p.value();
        const std::string where = "\"" + key + "\"." + Quoted(property);
        if (key == "floats") {
          if (!v.is_number()) return fail(where + " is not a number");
          material->SetFloat(property, v.get<float>());
        } else if (key == "colors") {
          Vector4 c;
          if (!ReadNumbers(v, {0, 0, 0, 1}, c)) return fail(where + " is not a list of 1 to 4 numbers");
          material->SetColor(property, {c.x, c.y, c.z, c.w});
        } else if (key == "vectors") {
          Vector4 vec;
          if (!ReadNumbers(v, {0, 0, 0, 0}, vec)) return fail(where + " is not a list of 1 to 4 numbers");
          material->SetVector(property, vec);
        } else {
          if (!v.is_string()) return fail(where + " is not a texture path");
          std::shared_ptr<Texture2D> texture = LoadTexture(v.get<std::string>());
          if (!texture) {
            Log::Warning(TAG, "material " + Quoted(path) + ": texture " + Quoted(v.get<std::string>()) + " for " +
                                  Quoted(property) + " is missing; the property stays unset");
            continue;
          }
          material->SetTexture(property, texture);
        }
      }
    } else {
      Log::Warning(TAG, "material " + Quoted(path) + ": unknown key " + Quoted(key) + " is ignored");
    }
  }
  return material;
}

}  // namespace engine
