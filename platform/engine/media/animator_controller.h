// AnimatorController: the definition an Animator runs. Parameters (float, int, bool,
// trigger), layers of states (name, clip, speed, loop) and transitions between them, from a
// state or from "any state", with conditions on parameters, an optional exit time and a
// cross-fade duration. Built in code or read from JSON.
//
// JSON format (every key but the names is optional):
//   { "name": "Door",
//     "parameters": [ { "name": "Open",  "type": "bool", "default": false },
//                     { "name": "Hit",   "type": "trigger" },
//                     { "name": "Speed", "type": "float", "default": 0 },
//                     { "name": "Lane",  "type": "int",   "default": 1 } ],
//     "clips": [ { "name": "Opening", "length": 1.0,
//                  "curves": [ { "path": "Panel", "property": "localPosition.y",
//                                "keys": [[0, 0], [1, 2]] } ] } ],
//     "layers": [ { "name": "Base Layer", "defaultState": "Closed",
//       "states": [ { "name": "Closed", "clip": "Closed", "speed": 1, "loop": false,
//                     "transitions": [ { "to": "Opening", "hasExitTime": false, "exitTime": 0.9,
//                                        "duration": 0.25, "offset": 0,
//                                        "conditions": [ { "parameter": "Open", "mode": "If" } ] } ] } ],
//       "anyStateTransitions": [ { "to": "Closed", "canTransitionToSelf": false,
//                                  "conditions": [ { "parameter": "Hit", "mode": "If" } ] } ] } ] }
// Condition modes: "If" (bool true or trigger set), "IfNot" (bool false), "Greater", "Less"
// (float or int against "threshold"), "Equals", "NotEqual" (int, or float, against "threshold").
// A file with no "layers" is read as one layer: its "states", "anyStateTransitions" and
// "defaultState" sit at the top. The first state is the default when none is named.
#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AnimationClip;

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  /// Start value of a float parameter (usually 0).
  float defaultFloat = 0;
  /// Start value of an int parameter (usually 0).
  int defaultInt = 0;
  /// Start value of a bool parameter (usually false).
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  /// Compared against by Greater, Less, Equals and NotEqual (usually 0).
  float threshold = 0;
  /// Index into the controller's parameters once validated (-1 before).
  int parameterIndex = -1;
};

struct AnimatorStateTransition {
  /// Name of the state it leads to.
  std::string destinationState;
  /// All must hold for the transition to fire (none: only the exit time decides).
  std::vector<AnimatorCondition> conditions;
  /// When true, it fires only once the source state reaches exitTime (usually false).
  bool hasExitTime = false;
  /// Normalised time of the source state; below 1 it recurs every loop (usually 1).
  float exitTime = 1.0f;
  /// Cross-fade in seconds (usually 0: the switch is immediate).
  float duration = 0.0f;
  /// Normalised time the destination starts at (usually 0).
  float offset = 0.0f;
  /// For "any state" transitions: may it restart the state it leads to (usually true)?
  bool canTransitionToSelf = true;
  /// Index of the destination state in its layer once validated (-1 before).
  int destinationIndex = -1;

  /// Builder helpers, chainable.
  AnimatorStateTransition& When(const std::string& parameter, AnimatorConditionMode mode, float threshold = 0);
  AnimatorStateTransition& ExitTime(float normalizedTime);
  AnimatorStateTransition& Duration(float seconds);
};

struct AnimatorState {
  std::string name;
  /// The clip it plays (may be null: an empty state lasts one second).
  std::shared_ptr<AnimationClip> motion;
  /// Playback rate (usually 1).
  float speed = 1.0f;
  /// Loops the clip; otherwise it holds its last frame (usually false).
  bool loop = false;
  std::deque<AnimatorStateTransition> transitions;
};

struct AnimatorControllerLayer {
  /// Usually "Base Layer".
  std::string name = "Base Layer";
  /// Name of the state entered at start (usually the first state).
  std::string defaultState;
  std::deque<AnimatorState> states;
  std::deque<AnimatorStateTransition> anyStateTransitions;
  /// Index of the state a layer starts in.
  [[nodiscard]] int DefaultStateIndex() const;
  /// Index of a state by name, or -1.
  [[nodiscard]] int FindState(const std::string& stateName) const;
};

class AnimatorController {
 public:
  AnimatorController() = default;
  explicit AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}

  std::string name;
  std::vector<AnimatorControllerParameter> parameters;
  /// Layers in evaluation order; later layers override earlier ones where they animate the same property.
  std::deque<AnimatorControllerLayer> layers;
  /// Clips the controller owns (those read from JSON); states may also use clips from elsewhere.
  std::vector<std::shared_ptr<AnimationClip>> clips;

  /// Adds a parameter (replacing one of the same name).
  void AddParameter(const std::string& parameterName, AnimatorControllerParameterType type);
  /// Index of a parameter by name, or -1.
  [[nodiscard]] int FindParameter(const std::string& parameterName) const;
  /// Adds a layer and returns it.
  AnimatorControllerLayer& AddLayer(const std::string& layerName);
  /// Adds a state to a layer (creating the base layer if there is none) and returns it.
  AnimatorState& AddState(const std::string& stateName, std::shared_ptr<AnimationClip> clip = nullptr, int layer = 0);
  /// Adds a transition between two states of a layer; null (logged) when `from` is unknown.
  AnimatorStateTransition* AddTransition(const std::string& from, const std::string& to, int layer = 0);
  /// Adds an "any state" transition to a layer.
  AnimatorStateTransition* AddAnyStateTransition(const std::string& to, int layer = 0);
  /// A clip of this controller by name, or null.
  [[nodiscard]] std::shared_ptr<AnimationClip> FindClip(const std::string& clipName) const;

  /// Resolves names to indices; logs and returns false on unknown states or parameters,
  /// conditions that do not fit their parameter's type, or transitions that could never fire.
  bool Validate();

  /// Reads a controller from JSON text (format above); null (logged) on errors.
  [[nodiscard]] static std::shared_ptr<AnimatorController> LoadFromJson(const std::string& text,
                                                                        const std::string& sourceName = "json");
  /// Reads a controller from a JSON file (a regular file of at most 16 MiB, nested at most 128
  /// levels); null (logged with the cause) when missing, not a regular file or invalid.
  [[nodiscard]] static std::shared_ptr<AnimatorController> LoadFromFile(const std::string& path);
};

}  // namespace engine
