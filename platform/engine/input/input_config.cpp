/*
 * Turns JSON text into an InputConfig, checking each value on the way. LoadFromFile reads the file
 * and passes its bytes to LoadFromString, which runs a Reader over them: ReadAll checks the top
 * level, ReadEntry one element of "axes", and the small Read helpers one value each. The first
 * failure ends the whole load; its message travels in Reader::error and LoadFromString logs it.
 */
#include "platform/engine/input/input_config.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/io/text_excerpt.h"

namespace engine {
namespace {

constexpr const char* TAG = "input";

using Json = nlohmann::json;

// Text from the file in a message: quoted, short and escaped.
std::string Quoted(std::string_view text) { return "\"" + Excerpt(text, 40) + "\""; }

// Gathers the first failure with the place it happened, so the log names file, entry and key.
struct Reader {
  // A view, so the text it names must outlive the reader; LoadFromString keeps its reader within
  // the call.
  std::string_view source;
  std::string error;

  bool Fail(const std::string& where, const std::string& what) {
    error = std::string(source) + ": " + where + what;
    return false;
  }

  // An empty string is accepted and sets None, so a file can state that a direction has no key.
  bool ReadKey(const Json& value, const std::string& where, const std::string& key, KeyCode& out) {
    if (!value.is_string()) return Fail(where, "key \"" + key + "\" must be a key name string");
    const std::string& name = value.get_ref<const std::string&>();
    if (name.empty()) {
      out = KeyCode::None;
      return true;
    }
    if (!KeyCodeFromName(name, out)) return Fail(where, "key \"" + key + "\" names no key: " + Quoted(name));
    return true;
  }

  bool ReadNumber(const Json& value, const std::string& where, const std::string& key, float& out) {
    if (!value.is_number()) return Fail(where, "key \"" + key + "\" must be a number");
    double v = value.get<double>();
    if (!std::isfinite(v) || v < 0) return Fail(where, "key \"" + key + "\" must be zero or more");
    out = static_cast<float>(v);
    return true;
  }

  // Both ends of the range are included. A number written 1.0 is refused, since the JSON library
  // stores it as floating point.
  bool ReadInt(const Json& value, const std::string& where, const std::string& key, int lo, int hi, int& out) {
    if (!value.is_number_integer()) return Fail(where, "key \"" + key + "\" must be a whole number");
    long long v = value.get<long long>();
    if (v < lo || v > hi) {
      return Fail(where, "key \"" + key + "\" must be in " + std::to_string(lo) + ".." + std::to_string(hi));
    }
    out = static_cast<int>(v);
    return true;
  }

  bool ReadBool(const Json& value, const std::string& where, const std::string& key, bool& out) {
    if (!value.is_boolean()) return Fail(where, "key \"" + key + "\" must be true or false");
    out = value.get<bool>();
    return true;
  }

  bool ReadEntry(const Json& entry, size_t index, InputAxis& axis) {
    // Until the name is known, messages can point to the entry only by its index; afterwards they
    // carry both.
    std::string where = "axes[" + std::to_string(index) + "]: ";
    if (!entry.is_object()) return Fail(where, "entry must be an object");
    auto nameIt = entry.find("name");
    if (nameIt == entry.end() || !nameIt->is_string() || nameIt->get_ref<const std::string&>().empty()) {
      return Fail(where, "key \"name\" must be a non-empty string");
    }
    axis.name = nameIt->get<std::string>();
    where = "axes[" + std::to_string(index) + "] " + Quoted(axis.name) + ": ";

    // The type decides the allowed axis range, so read it first.
    if (auto typeIt = entry.find("type"); typeIt != entry.end()) {
      // A type that is no string becomes an empty text, matches none of the names and ends in the
      // same error. Without the key the entry stays KeyOrMouseButton.
      std::string type = typeIt->is_string() ? typeIt->get<std::string>() : std::string();
      if (type == "key") axis.type = InputAxisType::KeyOrMouseButton;
      else if (type == "mouse") axis.type = InputAxisType::MouseMovement;
      else if (type == "joystick") axis.type = InputAxisType::JoystickAxis;
      else return Fail(where, "key \"type\" must be \"key\", \"mouse\" or \"joystick\"");
    }

    // The JSON library's default object walks its keys in alphabetical order, so "axis" would come
    // up before "type" wherever the file puts them; hence the separate step above.
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      bool ok = true;
      if (key == "name" || key == "type") continue;
      if (key == "negative") ok = ReadKey(v, where, key, axis.negativeButton);
      else if (key == "positive") ok = ReadKey(v, where, key, axis.positiveButton);
      else if (key == "altNegative") ok = ReadKey(v, where, key, axis.altNegativeButton);
      else if (key == "altPositive") ok = ReadKey(v, where, key, axis.altPositiveButton);
      else if (key == "gravity") ok = ReadNumber(v, where, key, axis.gravity);
      else if (key == "sensitivity") ok = ReadNumber(v, where, key, axis.sensitivity);
      else if (key == "dead") {
        ok = ReadNumber(v, where, key, axis.dead);
        // UpdateAxes divides by 1 - dead, so 1 must not get through. The test is on the stored
        // float: 0.99999999999 rounds to 1.0f and is refused.
        if (ok && axis.dead >= 1.0f) ok = Fail(where, "key \"dead\" must be below 1");
      } else if (key == "snap") ok = ReadBool(v, where, key, axis.snap);
      else if (key == "invert") ok = ReadBool(v, where, key, axis.invert);
      else if (key == "axis") {
        // UpdateAxes indexes the joystick values with this number unchecked, so the bound keeps it
        // inside the array. Key entries get the joystick range too, though their value does not
        // depend on it.
        int hi = axis.type == InputAxisType::MouseMovement ? 2 : JOYSTICK_AXES - 1;
        ok = ReadInt(v, where, key, 0, hi, axis.axis);
      } else if (key == "joystick") ok = ReadInt(v, where, key, 0, MAX_JOYSTICKS, axis.joyNum);
      else ok = Fail(where, "unknown key " + Quoted(key));
      if (!ok) return false;
    }
    return true;
  }

  bool ReadAll(std::string_view text, InputConfig& out) {
    Json root;
    std::string why;
    if (!ParseJson(text, root, why)) return Fail("", why);
    if (!root.is_object()) return Fail("", "the top level must be an object with an \"axes\" array");
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (it.key() != "axes") return Fail("", "unknown key " + Quoted(it.key()));
    }
    auto axesIt = root.find("axes");
    if (axesIt == root.end() || !axesIt->is_array()) return Fail("", "key \"axes\" must be an array");
    // Filled aside and moved to out at the end, so a failure in a later entry leaves out as it
    // was. An empty array passes and gives a config with no axes.
    InputConfig config;
    config.axes.reserve(axesIt->size());
    for (size_t i = 0; i < axesIt->size(); ++i) {
      InputAxis axis;
      if (!ReadEntry((*axesIt)[i], i, axis)) return false;
      config.axes.push_back(std::move(axis));
    }
    out = std::move(config);
    return true;
  }
};

}  // namespace

bool InputConfig::LoadFromString(std::string_view text, std::string_view sourceName, InputConfig& out) {
  Reader reader{sourceName, {}};
  if (reader.ReadAll(text, out)) return true;
  Log::Error(TAG, "Input configuration " + reader.error);
  return false;
}

bool InputConfig::LoadFromFile(const std::string& path, InputConfig& out) {
  FileReadResult file = ReadRegularFile(path);
  if (!file.ok()) {
    Log::Error(TAG, "Input configuration " + file.error);
    return false;
  }
  // Parse errors are logged inside this call with the path as source, so nothing more is logged
  // here.
  return LoadFromString(file.bytes, path, out);
}

std::string InputConfig::DefaultPath() {
  return Paths::Join(Paths::Join(Paths::AssetsFolder(), "input"), "input-config.json");
}

}  // namespace engine
