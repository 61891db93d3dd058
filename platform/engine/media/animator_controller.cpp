/*
 * Builds controller definitions, either through chainable builder calls or from JSON, and turns
 * the names in them into indices. LoadFromFile passes its text to LoadFromJson, which parses it,
 * lets ParseController fill a fresh controller and then runs Validate. Parsing checks only the
 * shape of the data and the clip names; state and parameter names stay plain strings until
 * Validate looks them up. A controller built in code gets its indices the same way, so Validate
 * must run after the last change to states or parameters. The parse helpers stop at the first
 * error and pass its text up, whereas Validate logs each problem and carries on.
 */
#include "platform/engine/media/animator_controller.h"

#include <nlohmann/json.hpp>

#include "platform/engine/core/log.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/media/animation_clip.h"

namespace engine {
namespace {

constexpr const char* TAG = "animator";
using Json = nlohmann::json;

// Splits the parameter types in two for ValidateTransition: these can be compared with a
// threshold, while bool and trigger can only be tested as set or not.
bool IsNumeric(AnimatorControllerParameterType t) {
  return t == AnimatorControllerParameterType::Float || t == AnimatorControllerParameterType::Int;
}

// Typed reads that never throw: a wrong type is an error the caller reports.
bool ReadString(const Json& j, const char* key, std::string& out, bool required, std::string& error) {
  // An absent optional key succeeds and leaves out as it was, so callers load it with the default
  // beforehand. A wrong type fails even when the key is optional.
  auto it = j.find(key);
  if (it == j.end()) {
    if (required) error = std::string("missing \"") + key + "\"";
    return !required;
  }
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

// An absent key keeps the caller's value, which is how the struct defaults survive. Whole numbers
// are accepted too, so 1 and 1.0 both read as 1.
bool ReadFloat(const Json& j, const char* key, float& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number()) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  out = it->get<float>();
  return true;
}

// Only JSON true and false pass; 0 or 1 is an error. An absent key keeps the caller's value.
bool ReadBool(const Json& j, const char* key, bool& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_boolean()) {
    error = std::string("\"") + key + "\" must be true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

// Null means an error was set; an absent key gives an empty list, so callers can loop without a
// special case. The empty list is static because the returned pointer must outlive this call.
// Otherwise the pointer leads into j and is valid only as long as j is.
const Json* ReadArray(const Json& j, const char* key, std::string& error) {
  static const Json EMPTY = Json::array();
  auto it = j.find(key);
  if (it == j.end()) return &EMPTY;
  if (!it->is_array()) {
    error = std::string("\"") + key + "\" must be a list";
    return nullptr;
  }
  return &*it;
}

// The match is exact, including case: "ifnot" is refused. On failure mode is left unchanged.
bool ParseMode(const std::string& s, AnimatorConditionMode& mode) {
  static const std::pair<const char*, AnimatorConditionMode> MODES[] = {
      {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
      {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
      {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
  for (const auto& [name, m] : MODES)
    if (s == name) {
      mode = m;
      return true;
    }
  return false;
}

// Fills t in place. Keys that are left out keep the defaults of AnimatorStateTransition, and both
// indices stay -1 until Validate, because the destination may be a state that comes later in the
// list.
bool ParseTransition(const Json& j, AnimatorStateTransition& t, std::string& error) {
  if (!j.is_object()) {
    error = "a transition must be an object";
    return false;
  }
  // The || chain stops at the first failing read, so error describes that key and is not
  // overwritten by a later one.
  if (!ReadString(j, "to", t.destinationState, true, error) || !ReadBool(j, "hasExitTime", t.hasExitTime, error) ||
      !ReadFloat(j, "exitTime", t.exitTime, error) || !ReadFloat(j, "duration", t.duration, error) ||
      !ReadFloat(j, "offset", t.offset, error) || !ReadBool(j, "canTransitionToSelf", t.canTransitionToSelf, error))
    return false;
  const Json* conditions = ReadArray(j, "conditions", error);
  if (!conditions) return false;
  for (const Json& c : *conditions) {
    if (!c.is_object()) {
      error = "a condition must be an object";
      return false;
    }
    AnimatorCondition cond;
    // A condition without "mode" tests for true or set, so { "parameter": "Hit" } is enough for a
    // trigger.
    std::string mode = "If";
    if (!ReadString(c, "parameter", cond.parameter, true, error) || !ReadString(c, "mode", mode, false, error) ||
        !ReadFloat(c, "threshold", cond.threshold, error))
      return false;
    if (!ParseMode(mode, cond.mode)) {
      error = "unknown condition mode \"" + mode + "\"";
      return false;
    }
    t.conditions.push_back(cond);
  }
  return true;
}

// Reads one layer from j, which is either an entry of "layers" or the top object itself. The
// controller's clips must already be loaded, since states look theirs up here.
bool ParseLayer(const Json& j, AnimatorController& controller, AnimatorControllerLayer& layer, std::string& error) {
  if (!ReadString(j, "name", layer.name, false, error) || !ReadString(j, "defaultState", layer.defaultState, false, error))
    return false;
  const Json* states = ReadArray(j, "states", error);
  if (!states) return false;
  for (const Json& s : *states) {
    if (!s.is_object()) {
      error = "a state must be an object";
      return false;
    }
    // The state is added before it is read, so a failure leaves a half-filled one behind;
    // LoadFromJson then drops the whole controller.
    AnimatorState& state = layer.states.emplace_back();
    std::string clipName;
    if (!ReadString(s, "name", state.name, true, error) || !ReadString(s, "clip", clipName, false, error) ||
        !ReadFloat(s, "speed", state.speed, error) || !ReadBool(s, "loop", state.loop, error))
      return false;
    // An absent or empty clip name leaves motion null, which is a valid empty state. A name that
    // matches no clip is an error.
    if (!clipName.empty()) {
      state.motion = controller.FindClip(clipName);
      if (!state.motion) {
        error = "state \"" + state.name + "\" uses unknown clip \"" + clipName + "\"";
        return false;
      }
    }
    const Json* transitions = ReadArray(s, "transitions", error);
    if (!transitions) return false;
    for (const Json& t : *transitions)
      if (!ParseTransition(t, state.transitions.emplace_back(), error)) return false;
  }
  // These belong to the layer and not to a state, but have the same format as a state's own
  // transitions.
  const Json* any = ReadArray(j, "anyStateTransitions", error);
  if (!any) return false;
  for (const Json& t : *any)
    if (!ParseTransition(t, layer.anyStateTransitions.emplace_back(), error)) return false;
  return true;
}

// Reads parameters, then clips, then layers. Clips must come before layers because ParseLayer
// resolves clip names at once. On false the controller may be partly filled and must be discarded.
bool ParseController(const Json& root, AnimatorController& controller, std::string& error) {
  if (!root.is_object()) {
    error = "the top must be an object";
    return false;
  }
  if (!ReadString(root, "name", controller.name, false, error)) return false;
  const Json* params = ReadArray(root, "parameters", error);
  if (!params) return false;
  for (const Json& p : *params) {
    if (!p.is_object()) {
      error = "a parameter must be an object";
      return false;
    }
    AnimatorControllerParameter param;
    // A parameter without "type" is a float.
    std::string type = "float";
    if (!ReadString(p, "name", param.name, true, error) || !ReadString(p, "type", type, false, error)) return false;
    if (type == "float") {
      param.type = AnimatorControllerParameterType::Float;
      if (!ReadFloat(p, "default", param.defaultFloat, error)) return false;
    } else if (type == "int") {
      param.type = AnimatorControllerParameterType::Int;
      float v = 0;
      if (!ReadFloat(p, "default", v, error)) return false;
      // The default is read as a float and cut toward zero: 2.9 becomes 2 and -2.9 becomes -2.
      param.defaultInt = static_cast<int>(v);
    } else if (type == "bool") {
      param.type = AnimatorControllerParameterType::Bool;
      if (!ReadBool(p, "default", param.defaultBool, error)) return false;
    } else if (type == "trigger") {
      // A "default" key on a trigger is not read, so it has no effect.
      param.type = AnimatorControllerParameterType::Trigger;
    } else {
      error = "parameter \"" + param.name + "\" has unknown type \"" + type + "\"";
      return false;
    }
    controller.parameters.push_back(param);
  }
  const Json* clips = ReadArray(root, "clips", error);
  if (!clips) return false;
  for (const Json& c : *clips) {
    if (!c.is_object()) {
      error = "a clip must be an object";
      return false;
    }
    auto clip = std::make_shared<AnimationClip>();
    // explicitLength keeps its initial value when "length" is absent.
    if (!ReadString(c, "name", clip->name, true, error) || !ReadFloat(c, "length", clip->explicitLength, error))
      return false;
    const Json* curves = ReadArray(c, "curves", error);
    if (!curves) return false;
    for (const Json& cv : *curves) {
      std::string path, property;
      if (!cv.is_object() || !ReadString(cv, "path", path, false, error) ||
          !ReadString(cv, "property", property, true, error)) {
        // ReadString has already set error if it failed. It is still empty only when cv was not an
        // object, because the || chain then stopped before any read.
        if (error.empty()) error = "a curve must be an object";
        return false;
      }
      const Json* keys = ReadArray(cv, "keys", error);
      if (!keys) return false;
      AnimationCurve curve;
      for (const Json& k : *keys) {
        // The size is tested before k[0] and k[1] are touched, so a short list is reported and
        // never indexed past its end.
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_number()) {
          error = "clip \"" + clip->name + "\": a key must be [time, value]";
          return false;
        }
        curve.AddKey(k[0].get<float>(), k[1].get<float>());
      }
      clip->SetCurve(path, property, std::move(curve));
    }
    controller.clips.push_back(std::move(clip));
  }
  // The key's presence decides, not its content: an empty "layers" list gives a controller with no
  // layers, while leaving the key out reads the top object as one layer.
  if (root.contains("layers")) {
    const Json* layers = ReadArray(root, "layers", error);
    if (!layers) return false;
    for (const Json& l : *layers) {
      if (!l.is_object()) {
        error = "a layer must be an object";
        return false;
      }
      if (!ParseLayer(l, controller, controller.layers.emplace_back(), error)) return false;
    }
  } else if (!ParseLayer(root, controller, controller.layers.emplace_back(), error)) {
    return false;
  }
  // The single layer read from the top takes the controller's name otherwise.
  if (!root.contains("layers")) controller.layers.front().name = "Base Layer";
  return true;
}

// Stores the destination and parameter indices in t and checks that each condition suits its
// parameter. It goes on after an error so that one run logs all the problems of this transition.
bool ValidateTransition(AnimatorController& c, const AnimatorControllerLayer& layer, AnimatorStateTransition& t,
                        const std::string& from) {
  bool ok = true;
  t.destinationIndex = layer.FindState(t.destinationState);
  if (t.destinationIndex < 0) {
    Log::Error(TAG, "controller '" + c.name + "': transition from " + from + " leads to unknown state '" +
                        t.destinationState + "'");
    ok = false;
  }
  // Only a warning: ok is not changed, so such a transition does not make Validate fail.
  if (t.conditions.empty() && !t.hasExitTime) {
    Log::Warning(TAG, "controller '" + c.name + "': transition from " + from + " to '" + t.destinationState +
                          "' has neither conditions nor an exit time and never fires");
  }
  for (AnimatorCondition& cond : t.conditions) {
    cond.parameterIndex = c.FindParameter(cond.parameter);
    if (cond.parameterIndex < 0) {
      Log::Error(TAG, "controller '" + c.name + "': transition from " + from + " tests unknown parameter '" +
                          cond.parameter + "'");
      ok = false;
      // Skips the type check, which would otherwise use -1 as an index into parameters.
      continue;
    }
    auto type = c.parameters[static_cast<size_t>(cond.parameterIndex)].type;
    bool fits = true;
    switch (cond.mode) {
      // If accepts bool and trigger, IfNot only bool, and the four comparisons only float and int.
      // For example, Greater on a bool parameter is an error.
      case AnimatorConditionMode::If: fits = !IsNumeric(type); break;
      case AnimatorConditionMode::IfNot: fits = type == AnimatorControllerParameterType::Bool; break;
      default: fits = IsNumeric(type); break;
    }
    if (!fits) {
      Log::Error(TAG, "controller '" + c.name + "': condition on parameter '" + cond.parameter +
                          "' does not fit its type");
      ok = false;
    }
  }
  return ok;
}

}  // namespace

AnimatorStateTransition& AnimatorStateTransition::When(const std::string& parameter, AnimatorConditionMode mode,
                                                       float threshold) {
  // The values follow the member order of AnimatorCondition. The last one, -1, marks the parameter
  // as unresolved until Validate runs.
  conditions.push_back({mode, parameter, threshold, -1});
  return *this;
}

AnimatorStateTransition& AnimatorStateTransition::ExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}

AnimatorStateTransition& AnimatorStateTransition::Duration(float seconds) {
  duration = seconds;
  return *this;
}

// Gives -1 only for a layer without states. An unnamed or unknown default falls back to state 0,
// so the result is a usable index whenever a state exists.
int AnimatorControllerLayer::DefaultStateIndex() const {
  if (states.empty()) return -1;
  int i = defaultState.empty() ? 0 : FindState(defaultState);
  return i < 0 ? 0 : i;
}

// A linear search in which the first match wins, so a second state with the same name cannot be
// reached by name.
int AnimatorControllerLayer::FindState(const std::string& stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

void AnimatorController::AddParameter(const std::string& parameterName, AnimatorControllerParameterType type) {
  AnimatorControllerParameter p;
  p.name = parameterName;
  p.type = type;
  // Replacing in place keeps the position, so indices already stored in conditions still point to
  // this name. The old type and default values are lost, as p starts from fresh defaults.
  int i = FindParameter(parameterName);
  if (i >= 0) {
    parameters[static_cast<size_t>(i)] = p;
  } else {
    parameters.push_back(p);
  }
}

int AnimatorController::FindParameter(const std::string& parameterName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

AnimatorControllerLayer& AnimatorController::AddLayer(const std::string& layerName) {
  // layers is a deque, so adding another layer at the end does not invalidate references returned
  // earlier. A vector would break builder code that holds on to them.
  AnimatorControllerLayer& l = layers.emplace_back();
  l.name = layerName;
  return l;
}

AnimatorState& AnimatorController::AddState(const std::string& stateName, std::shared_ptr<AnimationClip> clip,
                                            int layer) {
  // Must come before the index is chosen, so that layer 0 exists and the fallback below has
  // something to point to.
  if (layers.empty()) AddLayer("Base Layer");
  // A negative or too large layer falls back to 0 with a warning. With two layers, 1 is used as
  // given, while 2 and -1 both become 0.
  size_t li = layer >= 0 && static_cast<size_t>(layer) < layers.size() ? static_cast<size_t>(layer) : 0;
  if (li != static_cast<size_t>(layer)) Log::Warning(TAG, "AddState: no layer " + std::to_string(layer) + ", using 0");
  AnimatorState& s = layers[li].states.emplace_back();
  s.name = stateName;
  s.motion = std::move(clip);
  return s;
}

// Unlike AddState, a bad layer is refused with null, so callers must test the result before
// chaining When or Duration. The name in to is not checked here, which lets the destination be
// added later; Validate looks it up.
AnimatorStateTransition* AnimatorController::AddTransition(const std::string& from, const std::string& to, int layer) {
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) {
    Log::Error(TAG, "AddTransition: no layer " + std::to_string(layer));
    return nullptr;
  }
  AnimatorControllerLayer& l = layers[static_cast<size_t>(layer)];
  int i = l.FindState(from);
  if (i < 0) {
    Log::Error(TAG, "AddTransition: no state '" + from + "'");
    return nullptr;
  }
  AnimatorStateTransition& t = l.states[static_cast<size_t>(i)].transitions.emplace_back();
  t.destinationState = to;
  return &t;
}

AnimatorStateTransition* AnimatorController::AddAnyStateTransition(const std::string& to, int layer) {
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) {
    Log::Error(TAG, "AddAnyStateTransition: no layer " + std::to_string(layer));
    return nullptr;
  }
  // The returned pointer stays valid while more transitions are appended, because the container is
  // a deque.
  AnimatorStateTransition& t = layers[static_cast<size_t>(layer)].anyStateTransitions.emplace_back();
  t.destinationState = to;
  return &t;
}

// Skips null entries, and the first clip of that name wins. The caller shares ownership of the
// result.
std::shared_ptr<AnimationClip> AnimatorController::FindClip(const std::string& clipName) const {
  for (const auto& c : clips)
    if (c && c->name == clipName) return c;
  return nullptr;
}

// Can be run again after changes: each run looks up the indices afresh. It does not stop at the
// first problem, so the log shows them all.
bool AnimatorController::Validate() {
  bool ok = true;
  for (AnimatorControllerLayer& layer : layers) {
    if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0) {
      Log::Error(TAG, "controller '" + name + "': unknown default state '" + layer.defaultState + "'");
      ok = false;
    }
    // The call stands before && ok on purpose: with the operands swapped, one failure would skip
    // the remaining transitions and leave their indices unresolved.
    for (AnimatorState& s : layer.states)
      for (AnimatorStateTransition& t : s.transitions) ok = ValidateTransition(*this, layer, t, "'" + s.name + "'") && ok;
    for (AnimatorStateTransition& t : layer.anyStateTransitions) ok = ValidateTransition(*this, layer, t, "any state") && ok;
  }
  return ok;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFromJson(const std::string& text,
                                                                     const std::string& sourceName) {
  Json root;
  std::string why;
  if (!ParseJson(text, root, why)) {
    Log::Error(TAG, "controller " + sourceName + ": " + why);
    return nullptr;
  }
  auto controller = std::make_shared<AnimatorController>();
  std::string error;
  if (!ParseController(root, *controller, error)) {
    Log::Error(TAG, "controller " + sourceName + ": " + error);
    return nullptr;
  }
  // No message is needed here, since Validate has logged the reasons itself.
  if (!controller->Validate()) return nullptr;
  return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFromFile(const std::string& path) {
  FileReadResult file = ReadRegularFile(path);
  if (!file.ok()) {
    Log::Error(TAG, "cannot open controller: " + file.error);
    return nullptr;
  }
  // The path serves as the source name, so parse errors in the log point to the file.
  return LoadFromJson(file.bytes, path);
}

}  // namespace engine
