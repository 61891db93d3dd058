#include "stereo/lens_resources.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/log.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/scene/resources.h"

namespace Veyra {

namespace {

constexpr const char* TAG = "stereo";

using nlohmann::json;

bool ReadOffset(const json& j, engine::RectOffset& out) {
  if (!j.is_array() || j.size() != 4) return false;
  for (const json& v : j)
    if (!v.is_number()) return false;
  out = {j[0].get<int>(), j[1].get<int>(), j[2].get<int>(), j[3].get<int>()};
  return true;
}

bool ReadColor(const json& j, engine::Color& out) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
  for (const json& v : j)
    if (!v.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
  return true;
}

bool ReadState(const json& j, engine::GUIStyleState& out, std::string& why) {
  if (!j.is_object()) return why = "a state is not an object", false;
  if (j.contains("background") && !ReadColor(j["background"], out.background))
    return why = "a background is not [r, g, b] or [r, g, b, a]", false;
  if (j.contains("textColor") && !ReadColor(j["textColor"], out.textColor))
    return why = "a textColor is not [r, g, b] or [r, g, b, a]", false;
  return true;
}

bool ReadStyle(const json& j, engine::GUIStyle& out, std::string& why) {
  static const char* anchors[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
  if (!j.is_object()) return why = "a style is not an object", false;
  if (j.contains("fontSize")) {
    if (!j["fontSize"].is_number_integer() || j["fontSize"].get<int>() < 1) return why = "fontSize is not a positive integer", false;
    out.fontSize = j["fontSize"].get<int>();
  }
  if (j.contains("alignment")) {
    bool found = false;
    for (int i = 0; i < 9; ++i)
      if (j["alignment"].is_string() && j["alignment"].get<std::string>() == anchors[i]) {
        out.alignment = static_cast<engine::TextAnchor>(i);
        found = true;
      }
    if (!found) return why = "alignment is not a text anchor name", false;
  }
  if (j.contains("padding") && !ReadOffset(j["padding"], out.padding)) return why = "padding is not [l, r, t, b]", false;
  if (j.contains("overflow") && !ReadOffset(j["overflow"], out.overflow)) return why = "overflow is not [l, r, t, b]", false;
  if (j.contains("contentOffset")) {
    const json& o = j["contentOffset"];
    if (!o.is_array() || o.size() != 2 || !o[0].is_number() || !o[1].is_number()) return why = "contentOffset is not [x, y]", false;
    out.contentOffset = {o[0].get<float>(), o[1].get<float>()};
  }
  if (j.contains("wordWrap")) {
    if (!j["wordWrap"].is_boolean()) return why = "wordWrap is not true or false", false;
    out.wordWrap = j["wordWrap"].get<bool>();
  }
  for (auto [name, state] : {std::pair{"normal", &out.normal}, std::pair{"hover", &out.hover}, std::pair{"active", &out.active}})
    if (j.contains(name) && !ReadState(j[name], *state, why)) return false;
  return true;
}

}  // namespace

bool LoadGUISkin(const std::string& path, engine::GUISkin& out) {
  out = engine::GUISkin::Default();
  const std::optional<std::string> text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Log::Error(TAG, "GUI skin " + path + " is missing: the built-in skin is used");
    return false;
  }
  json doc;
  std::string why;
  if (!engine::ParseJson(*text, doc, why)) {
    engine::Log::Error(TAG, "GUI skin " + path + " is not JSON (" + why + "): the built-in skin is used");
    return false;
  }
  engine::GUISkin skin = engine::GUISkin::Default();
  if (!doc.is_object()) why = "the file is not an object";
  for (auto [name, style] : {std::pair{"box", &skin.box}, std::pair{"button", &skin.button}, std::pair{"label", &skin.label}})
    if (why.empty() && doc.contains(name) && !ReadStyle(doc[name], *style, why)) why = std::string(name) + ": " + why;
  if (!why.empty()) {
    engine::Log::Error(TAG, "GUI skin " + path + " is malformed (" + why + "): the built-in skin is used");
    return false;
  }
  out = skin;
  return true;
}

}  // namespace Veyra
