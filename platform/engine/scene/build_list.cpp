/*
 * Turns the build list asset into an ordered set of named scene paths and answers lookups by
 * index, name or path. Load fetches the text through Resources and hands it to Parse, which checks
 * the entries one by one and passes the good ones to Add. The position in the vector is the build
 * index, so a skipped entry lowers the index of those after it. Parse appends to what the list
 * already holds, and its duplicate check depends on seeing the entries added so far.
 */
#include "platform/engine/scene/build_list.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/log.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/resources.h"

namespace engine {
namespace {
constexpr const char* TAG = "scene";
}

BuildList BuildList::Load(const std::string& assetPath) {
  BuildList list;
  std::optional<std::string> text = Resources::LoadText(assetPath);
  if (!text) {
    Log::Warning(TAG, "no build list at '" + assetPath + "': only scenes named by path can load");
    return list;
  }
  list.Parse(*text, assetPath);
  return list;
}

bool BuildList::Parse(const std::string& text, const std::string& path) {
  using nlohmann::json;
  json doc;
  std::string why;
  if (!ParseJson(text, doc, why)) {
    Log::Error(TAG, path + ": " + why);
    return false;
  }
  // The end iterator stands in for a document that is not an object; the is_object test below
  // comes first, so it is not followed.
  auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
  if (!doc.is_object() || scenes == doc.end() || !scenes->is_array()) {
    Log::Error(TAG, path + ": scenes: expected an array of scene paths");
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < scenes->size(); ++i) {
    const json& e = (*scenes)[i];
    std::string key = path + ": scenes[" + std::to_string(i) + "]";
    std::string name, file;
    if (e.is_string()) {
      file = e.get<std::string>();
      name = NameFromPath(file);
    } else if (e.is_object() && e.contains("path") && e["path"].is_string()) {
      file = e["path"].get<std::string>();
      auto n = e.find("name");
      if (n != e.end() && !n->is_string()) {
        Log::Error(TAG, key + ".name: expected a string");
        ok = false;
        continue;
      }
      name = n != e.end() ? n->get<std::string>() : NameFromPath(file);
    } else {
      Log::Error(TAG, key + ": expected a scene path or { \"name\", \"path\" }");
      ok = false;
      continue;
    }
    // IndexOf also matches paths, so a name equal to an earlier entry's path is refused too. Two
    // different names for one path are accepted.
    if (IndexOf(name) >= 0) {
      Log::Error(TAG, key + ": scene '" + Excerpt(name) + "' is listed twice");
      ok = false;
      continue;
    }
    Add(name, file);
  }
  return ok;
}

int BuildList::Add(const std::string& name, const std::string& path) {
  entries_.push_back({name, path});
  return static_cast<int>(entries_.size()) - 1;
}

int BuildList::IndexOf(const std::string& nameOrPath) const {
  // Names win: the whole list is searched by name before a path is tried.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == nameOrPath) return static_cast<int>(i);
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].path == nameOrPath) return static_cast<int>(i);
  return -1;
}

const BuildListEntry* BuildList::At(int index) const {
  if (index < 0 || index >= size()) return nullptr;
  return &entries_[static_cast<size_t>(index)];
}

std::string BuildList::NameFromPath(const std::string& path) {
  std::string file = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  // The longer ending goes first: "Menu.scene.json" gives "Menu", where ".json" first would leave
  // "Menu.scene". A file called just ".json" keeps its name, as the size test is strict.
  for (const char* ext : {".scene.json", ".json"}) {
    std::string e(ext);
    if (file.size() > e.size() && file.compare(file.size() - e.size(), e.size(), e) == 0)
      return file.substr(0, file.size() - e.size());
  }
  return file;
}

}  // namespace engine
