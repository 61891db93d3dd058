#include "platform/engine/input/desktop_controls.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/input/input_state.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/io/text_excerpt.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr const char* TAG = "input";

constexpr const char* BUTTON_NAMES[GAMEPAD_BUTTON_COUNT] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder",
    "dpup", "dpdown", "dpleft", "dpright"};
constexpr const char* AXIS_NAMES[GAMEPAD_AXIS_COUNT] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// Keeps the first failure with its key path ("tilt.speed"), so the log names file and key.
struct Reader {
  std::string_view source;
  std::string error;
  std::vector<std::string> warnings;  // logged only when the whole file reads

  bool Fail(const std::string& path, const std::string& what) {
    error = std::string(source) + ": " + path + ": " + what;
    return false;
  }

  bool Object(const Json& value, const std::string& path) {
    return value.is_object() || Fail(path, "must be an object");
  }

  // Every key of `value` must be one of `known`.
  bool OnlyKnown(const Json& value, const std::string& path, std::initializer_list<const char*> known) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      if (!found) return Fail(Join(path, it.key()), "unknown key");
    }
    return true;
  }

  // Keys may come from the file (unknown ones): excerpted, so a huge or binary key stays short and printable.
  static std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? Excerpt(key, 40) : path + "." + Excerpt(key, 40);
  }

  bool Key(const Json& value, const std::string& path, KeyCode& out) {
    if (!value.is_string()) return Fail(path, "must be a key name");
    const std::string& name = value.get_ref<const std::string&>();
    if (name.empty()) {
      out = KeyCode::None;
      return true;
    }
    KeyCode code = KeyCode::None;
    if (!KeyCodeFromName(name, code)) return Fail(path, "names no key: \"" + Excerpt(name, 40) + "\"");
    out = code;
    return true;
  }

  bool Keys(const Json& value, const std::string& path, std::vector<KeyCode>& out) {
    std::vector<KeyCode> keys;
    const Json list = value.is_string() ? Json::array({value}) : value;
    if (!list.is_array()) return Fail(path, "must be a key name or a list of key names");
    for (size_t i = 0; i < list.size(); ++i) {
      KeyCode code = KeyCode::None;
      if (!Key(list[i], path + "[" + std::to_string(i) + "]", code)) return false;
      if (code != KeyCode::None) keys.push_back(code);
    }
    out = std::move(keys);
    return true;
  }

  bool Number(const Json& value, const std::string& path, float lo, float hi, float& out) {
    if (!value.is_number()) return Fail(path, "must be a number");
    double v = value.get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
      std::ostringstream range;
      range << "must be from " << lo << " to " << hi;
      return Fail(path, range.str());
    }
    out = static_cast<float>(v);
    return true;
  }

  bool Int(const Json& value, const std::string& path, int lo, int hi, int& out) {
    if (!value.is_number_integer()) return Fail(path, "must be a whole number");
    long long v = value.get<long long>();
    if (v < lo || v > hi) return Fail(path, "must be from " + std::to_string(lo) + " to " + std::to_string(hi));
    out = static_cast<int>(v);
    return true;
  }

  bool Bool(const Json& value, const std::string& path, bool& out) {
    if (!value.is_boolean()) return Fail(path, "must be true or false");
    out = value.get<bool>();
    return true;
  }

  // A table keyed by gamepad part names: {"a": 0, "b": 1}.
  template <size_t N, class T, class ReadOne>
  bool Table(const Json& value, const std::string& path, const char* const (&names)[N], std::array<T, N>& out,
             ReadOne readOne) {
    if (!Object(value, path)) return false;
    for (auto it = value.begin(); it != value.end(); ++it) {
      size_t index = N;
      for (size_t i = 0; i < N; ++i)
        if (it.key() == names[i]) index = i;
      if (index == N) return Fail(Join(path, it.key()), "unknown key");
      if (!readOne(it.value(), Join(path, it.key()), out[index])) return false;
    }
    return true;
  }

  bool Read(const Json& root, DesktopControls& c) {
    if (!Object(root, "(top)")) return false;
    if (!OnlyKnown(root, "", {"tilt", "view", "drag", "head", "touchButton", "fullScreenKey", "gamepad"})) return false;
    if (auto t = root.find("tilt"); t != root.end()) {
      if (!Object(*t, "tilt") || !OnlyKnown(*t, "tilt", {"left", "right", "forward", "back", "maxDegrees", "speed"}))
        return false;
      TiltControls& tilt = c.tilt;
      if (t->contains("left") && !Keys((*t)["left"], "tilt.left", tilt.left)) return false;
      if (t->contains("right") && !Keys((*t)["right"], "tilt.right", tilt.right)) return false;
      if (t->contains("forward") && !Keys((*t)["forward"], "tilt.forward", tilt.forward)) return false;
      if (t->contains("back") && !Keys((*t)["back"], "tilt.back", tilt.back)) return false;
      if (t->contains("maxDegrees") && !Number((*t)["maxDegrees"], "tilt.maxDegrees", 0, 90, tilt.maxDegrees)) return false;
      if (t->contains("speed") && !Number((*t)["speed"], "tilt.speed", 0.01f, 1000, tilt.speed)) return false;
    }
    if (auto v = root.find("view"); v != root.end()) {
      if (!Object(*v, "view") || !OnlyKnown(*v, "view", {"degreesPerSecond", "returnSpeed"})) return false;
      ViewControls& view = c.view;
      if (v->contains("degreesPerSecond") &&
          !Number((*v)["degreesPerSecond"], "view.degreesPerSecond", 1, 3600, view.degreesPerSecond))
        return false;
      if (v->contains("returnSpeed") && !Number((*v)["returnSpeed"], "view.returnSpeed", 0, 60, view.returnSpeed))
        return false;
    }
    // The keys once dragged a virtual finger; a file written for that still loads.
    if (auto d = root.find("drag"); d != root.end()) {
      if (!Object(*d, "drag")) return false;
      warnings.push_back("drag: no longer used (the keys turn the view: see view.degreesPerSecond)");
    }
    if (auto h = root.find("head"); h != root.end()) {
      if (!Object(*h, "head") || !OnlyKnown(*h, "head", {"button", "degreesPerPixel", "invertY", "maxPitch"})) return false;
      HeadControls& head = c.head;
      if (h->contains("button") && !Int((*h)["button"], "head.button", 0, 6, head.button)) return false;
      if (h->contains("degreesPerPixel") && !Number((*h)["degreesPerPixel"], "head.degreesPerPixel", 0, 10, head.degreesPerPixel))
        return false;
      if (h->contains("invertY") && !Bool((*h)["invertY"], "head.invertY", head.invertY)) return false;
      if (h->contains("maxPitch") && !Number((*h)["maxPitch"], "head.maxPitch", 0, 90, head.maxPitch)) return false;
    }
    if (root.contains("touchButton") && !Int(root["touchButton"], "touchButton", 0, 6, c.touchButton)) return false;
    if (root.contains("fullScreenKey") && !Key(root["fullScreenKey"], "fullScreenKey", c.fullScreenKey)) return false;
    if (auto g = root.find("gamepad"); g != root.end()) {
      if (!Object(*g, "gamepad") || !OnlyKnown(*g, "gamepad", {"deadZone", "buttons", "axes", "keys"})) return false;
      GamepadControls& pad = c.gamepad;
      if (g->contains("deadZone") && !Number((*g)["deadZone"], "gamepad.deadZone", 0, 0.95f, pad.deadZone)) return false;
      auto button = [this](const Json& v, const std::string& p, int& out) { return Int(v, p, -1, JOYSTICK_BUTTONS - 1, out); };
      auto axis = [this](const Json& v, const std::string& p, int& out) { return Int(v, p, -1, JOYSTICK_AXES - 1, out); };
      auto key = [this](const Json& v, const std::string& p, KeyCode& out) { return Key(v, p, out); };
      if (g->contains("buttons") && !Table((*g)["buttons"], "gamepad.buttons", BUTTON_NAMES, pad.buttons, button)) return false;
      if (g->contains("axes") && !Table((*g)["axes"], "gamepad.axes", AXIS_NAMES, pad.axes, axis)) return false;
      if (g->contains("keys") && !Table((*g)["keys"], "gamepad.keys", BUTTON_NAMES, pad.keys, key)) return false;
    }
    // The drag finger and the head cannot share a button: one press would do both.
    if (c.touchButton == c.head.button) return Fail("head.button", "must differ from touchButton");
    return true;
  }
};

}  // namespace

Vector2 DesktopControls::SteerStrength(const InputState& state) const {
  auto any = [&state](const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys)
      if (state.GetKey(k)) return 1.0f;
    return 0.0f;
  };
  Vector2 steer{any(tilt.right) - any(tilt.left), any(tilt.forward) - any(tilt.back)};
  // The strongest push of any joystick, past the dead zone and rescaled to reach 1; y reads down positive.
  auto stick = [&](GamepadAxis which) {
    const int axis = gamepad.axes[static_cast<size_t>(which)];
    float strongest = 0;
    if (axis < 0) return strongest;
    for (int j = 0; j < MAX_JOYSTICKS; ++j) {
      const float v = state.GetJoystickAxis(j, axis);
      if (std::fabs(v) > std::fabs(strongest)) strongest = v;
    }
    const float size = std::fabs(strongest);
    if (size <= gamepad.deadZone) return 0.0f;
    return std::copysign((size - gamepad.deadZone) / (1 - gamepad.deadZone), strongest);
  };
  steer.x = std::clamp(steer.x + stick(GamepadAxis::LeftX), -1.0f, 1.0f);
  steer.y = std::clamp(steer.y - stick(GamepadAxis::LeftY), -1.0f, 1.0f);
  return steer;
}

const char* GamepadButtonName(GamepadButton button) {
  int i = static_cast<int>(button);
  return i >= 0 && i < GAMEPAD_BUTTON_COUNT ? BUTTON_NAMES[i] : "";
}

const char* GamepadAxisName(GamepadAxis axis) {
  int i = static_cast<int>(axis);
  return i >= 0 && i < GAMEPAD_AXIS_COUNT ? AXIS_NAMES[i] : "";
}

bool DesktopControls::LoadFromString(std::string_view text, std::string_view sourceName, DesktopControls& out) {
  Json root;
  std::string why;
  Reader reader{sourceName, {}, {}};
  DesktopControls parsed;
  if (!ParseJson(text, root, why)) {
    reader.error = std::string(sourceName) + ": " + why;
  } else if (reader.Read(root, parsed)) {
    for (const std::string& w : reader.warnings) Log::Warning(TAG, "Desktop controls " + std::string(sourceName) + ": " + w);
    out = std::move(parsed);
    return true;
  }
  Log::Error(TAG, "Desktop controls " + reader.error);
  return false;
}

bool DesktopControls::LoadFromFile(const std::string& path, DesktopControls& out) {
  FileReadResult file = ReadRegularFile(path);
  if (!file.ok()) {
    Log::Error(TAG, "Desktop controls " + file.error);
    return false;
  }
  return LoadFromString(file.bytes, path, out);
}

std::string DesktopControls::DefaultPath() { return Paths::Join(Paths::AssetsFolder(), "input/desktop-controls.json"); }

}  // namespace engine
