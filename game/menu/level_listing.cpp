/*
 * Lists the menu's level buttons as text, straight from the scene's JSON and the stored lock
 * states, without building the scene. ListMenuLevels loads the scene text, ReadLevels parses it
 * and chooses the buttons in order, FillStates words each one's state, and Format writes the
 * lines. A failure to load or to find a single button stops the run with an error, while a bad
 * reference in the menu's list is only noted in the error text.
 */
#include "game/menu/level_listing.h"

#include <nlohmann/json.hpp>

#include <map>

#include "game/menu/lockable_level.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/io/text_excerpt.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/scene/scene_builder.h"

namespace LevelListing {
namespace {

using nlohmann::json;

// The pointer leads into the parsed document, so a Found is valid only as long as ReadLevels' root
// is alive and unchanged.
struct Found {
  const json* level = nullptr;  // the LockableLevel entry
  std::string path;
};

// Every object of the file, children included, by id; and the first menu manager entry.
void Walk(const json& objects, const std::string& path, std::map<std::string, Found>& byId, std::vector<Found>& inOrder,
          const json*& manager, std::string& managerPath) {
  if (!objects.is_array()) return;
  for (size_t i = 0; i < objects.size(); ++i) {
    const json& o = objects[i];
    if (!o.is_object()) continue;
    const std::string here = path + "[" + std::to_string(i) + "]";
    Found f;
    if (auto cs = o.find("components"); cs != o.end() && cs->is_array())
      for (size_t c = 0; c < cs->size(); ++c) {
        const json& comp = (*cs)[c];
        if (!comp.is_object()) continue;
        const std::string type = comp.value("type", "");
        // Only the first such component of an object counts.
        if (type == "LockableLevel" && !f.level) {
          f.level = &comp;
          f.path = here + ".components[" + std::to_string(c) + "]";
        }
        if (type == "MainMenuManager" && !manager) {
          manager = &comp;
          managerPath = here + ".components[" + std::to_string(c) + "]";
        }
      }
    if (f.level) {
      inOrder.push_back(f);
      // Objects without a string id still appear in inOrder but cannot be referenced; when an id
      // occurs twice, the later object replaces the earlier one.
      if (auto id = o.find("id"); id != o.end() && id->is_string()) byId[id->get<std::string>()] = f;
    }
    // Children come right after their parent, so inOrder follows the file from top to bottom.
    if (auto ch = o.find("children"); ch != o.end()) Walk(*ch, here + ".children", byId, inOrder, manager, managerPath);
  }
}

std::string Text(const json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Returns true once at least one level is found, even if error then names entries that were left
// out. Those notes are joined with "; " and added to whatever text error already held.
bool ReadLevels(const std::string& sceneText, const std::string& file, std::vector<ListedLevel>& out, std::string& error) {
  out.clear();
  json root;
  engine::JsonReadOptions options;
  // The depth limit also bounds the recursion in Walk.
  options.maxDepth = engine::SceneBuilder::MAX_NESTING;
  std::string why;
  if (!engine::ParseJson(sceneText, root, why, options)) {
    error = file + ": " + why;
    return false;
  }
  if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
    error = file + ": objects: expected an array of objects";
    return false;
  }
  std::map<std::string, Found> byId;
  std::vector<Found> inOrder;
  const json* manager = nullptr;
  std::string managerPath;
  Walk(root["objects"], "objects", byId, inOrder, manager, managerPath);

  std::vector<Found> chosen;
  // A levels array in the manager decides both choice and order, even when it is empty; the file's
  // order serves only when there is no such array.
  if (manager && manager->contains("levels") && (*manager)["levels"].is_array()) {
    const json& refs = (*manager)["levels"];
    for (size_t i = 0; i < refs.size(); ++i) {
      const std::string ref = refs[i].is_string() ? refs[i].get<std::string>() : std::string();
      // "#desert:Button" has its colon at 7, so substr(1, 6) gives "desert"; with no colon the
      // count is huge and the rest of the string is taken.
      auto it = ref.size() > 1 && ref[0] == '#' ? byId.find(ref.substr(1, ref.find(':') - 1)) : byId.end();
      if (it == byId.end()) {
        // The menu leaves such an entry out too; say which one.
        const std::string missing = file + ": " + managerPath + ".levels[" + std::to_string(i) +
                                    "]: no level button '" + engine::Excerpt(ref, 60) + "'";
        error = error.empty() ? missing : error + "; " + missing;
        continue;
      }
      chosen.push_back(it->second);
    }
  } else {
    chosen = inOrder;
  }
  for (const Found& f : chosen) {
    ListedLevel l;
    l.id = Text(*f.level, "levelId");
    l.name = Text(*f.level, "levelName");
    const json& type = f.level->contains("levelType") ? (*f.level)["levelType"] : json();
    // The type may be stored by name or as the integer 1; a missing type counts as not free.
    l.free = (type.is_string() && type.get<std::string>() == "FreeToPlay") || (type.is_number_integer() && type.get<int>() == 1);
    out.push_back(std::move(l));
  }
  if (out.empty()) {
    const std::string none = file + ": objects: no LockableLevel level button";
    error = error.empty() ? none : error + "; " + none;
    return false;
  }
  return true;
}

void FillStates(std::vector<ListedLevel>& levels) {
  for (ListedLevel& l : levels) {
    // Tested before the countdown, so a level whose stored state is zero or less reads "open" even
    // if a countdown is stored for it.
    if (l.free || LockableLevel::StoredLockState(l.id) <= 0.0f) {
      l.state = "open";
    } else if (LockableLevel::StoredIsRunning(l.id)) {
      const double left = LockableLevel::StoredTimeLeft(l.id);
      // A countdown already past its end is shown as zero, not as a negative time.
      l.state = "counting " + LockableLevel::FormatSeconds(left > 0 ? left : 0) + " left";
    } else {
      l.state = "locked";
    }
  }
}

std::string Format(const std::vector<ListedLevel>& levels) {
  std::string text;
  // The third column is the level's type and the fourth its present state, so a level that has
  // been unlocked reads "locked" and then "open".
  for (const ListedLevel& l : levels)
    text += l.id + "\t" + l.name + "\t" + (l.free ? "free" : "locked") + "\t" + l.state + "\n";
  return text;
}

bool ListMenuLevels(std::string& text, std::string& error) {
  const std::optional<std::string> scene = engine::Resources::LoadText(MENU_SCENE);
  if (!scene) {
    error = std::string(MENU_SCENE) + ": cannot be read";
    return false;
  }
  std::vector<ListedLevel> levels;
  // On failure text keeps its old value; on success error may still hold notes about skipped
  // entries.
  if (!ReadLevels(*scene, MENU_SCENE, levels, error)) return false;
  FillStates(levels);
  text = Format(levels);
  return true;
}

}  // namespace LevelListing
