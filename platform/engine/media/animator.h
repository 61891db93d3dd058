// Animator: runs an AnimatorController on its object. Each Update it advances the current
// state of every layer by game time x speed (unscaled time in UnscaledTime mode), checks that
// layer's transitions ("any state" ones first, then the current state's, in order; the
// first that holds fires; none is checked during a cross-fade), consumes the triggers the
// firing transition tested, and writes the clips' values (a cross-fade blends the two
// states; active flags switch at half way). Play jumps at once and writes the pose then.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace engine {

class AnimatorController;
struct AnimatorState;

/// What a layer is playing.
struct AnimatorStateInfo {
  /// Name of the state ("" when the layer has none).
  std::string name;
  /// Animator::StringToHash of the name.
  int shortNameHash = 0;
  /// Animator::StringToHash of "<Layer>.<Name>".
  int fullPathHash = 0;
  /// Whole plays so far plus the fraction of this one; keeps growing past 1.
  float normalizedTime = 0;
  /// Seconds one play of the state lasts (the clip's length, 1 without a clip).
  float length = 0;
  /// The state's speed times the animator's.
  float speed = 1;
  bool loop = false;
  /// True when `stateName` is this state's name or "<Layer>.<Name>".
  [[nodiscard]] bool IsName(const std::string& stateName) const;
  [[nodiscard]] bool IsTag(const std::string&) const { return false; }
};

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public Behaviour {
 public:
  ENGINE_COMPONENT(Animator)
  ~Animator() override;

  /// Playback rate of every state (usually 1).
  float speed = 1.0f;
  /// Normal follows game time; UnscaledTime keeps playing at time scale 0 (menus).
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  /// Path of a controller JSON below the assets folder, read at Awake when no controller is set.
  std::string controllerPath;

  /// The controller run (null: the animator does nothing).
  [[nodiscard]] const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  /// Sets the controller: validates it, resets parameters to their defaults and enters each
  /// layer's default state at time 0. An invalid controller is refused (false, logged).
  bool set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller);

  // Parameters. Unknown names or the wrong type are logged; getters then return 0/false.
  void SetBool(const std::string& name, bool value);
  [[nodiscard]] bool GetBool(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  [[nodiscard]] float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  [[nodiscard]] int GetInteger(const std::string& name) const;
  /// Sets a trigger; it stays set until a transition that tests it fires (or ResetTrigger).
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  /// True while the trigger is set.
  [[nodiscard]] bool GetTrigger(const std::string& name) const;
  /// True when the controller has a parameter of that name.
  [[nodiscard]] bool HasParameter(const std::string& name) const;

  /// Jumps to a state at `normalizedTime` (a layer of -1 means the first layer that has the
  /// state), ends any cross-fade and writes the pose now. Unknown states are logged.
  void Play(const std::string& stateName, int layer = -1, float normalizedTime = 0.0f);
  /// Cross-fades to a state over `seconds`.
  void CrossFade(const std::string& stateName, float seconds, int layer = -1, float normalizedTime = 0.0f);

  [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;
  /// Same as GetCurrentAnimatorStateInfo.
  [[nodiscard]] AnimatorStateInfo GetCurrentStateInfo(int layer = 0) const { return GetCurrentAnimatorStateInfo(layer); }
  /// The state being faded to (empty name when none).
  [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0) const;
  [[nodiscard]] bool IsInTransition(int layer = 0) const;
  [[nodiscard]] int layerCount() const { return static_cast<int>(layers_.size()); }

  /// Advances by `deltaSeconds` of state time (before speed), fires transitions and writes the
  /// pose. Update calls it with the frame's time; tests and tools may call it directly.
  void Advance(float deltaSeconds);
  /// Drops cached targets (after the hierarchy under the animator changed).
  void Rebind();

  /// Stable 32-bit hash of a name (FNV-1a).
  [[nodiscard]] static int StringToHash(const std::string& name);

  void Awake() override;
  void Update() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  struct Parameter {
    int type;  // AnimatorControllerParameterType
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerRuntime {
    int state = -1;
    double normalizedTime = 0;
    int next = -1;
    double nextNormalizedTime = 0;
    float fadeElapsed = 0, fadeDuration = 0;
  };
  struct Binding {
    std::string path, property;
    WeakRef<GameObject> target;
    bool resolved = false, warned = false;
  };

  Parameter* FindParam(const std::string& name, int type, const char* what);
  const Parameter* FindParam(const std::string& name, int type, const char* what) const;
  [[nodiscard]] const AnimatorState* StateOf(size_t layer, int index) const;
  [[nodiscard]] float LengthOf(const AnimatorState* s) const;
  [[nodiscard]] AnimatorStateInfo InfoOf(size_t layer, int state, double normalizedTime) const;
  bool CheckTransitions(size_t layer, double previousTime);
  void StartTransition(size_t layer, int destination, float duration, float offset);
  void Jump(const std::string& stateName, int layer, float normalizedTime, float fade);
  void WritePose();
  void SampleState(size_t layer, int state, double normalizedTime, float weight);
  size_t BindingSlot(const std::string& path, const std::string& property);

  std::shared_ptr<AnimatorController> controller_;
  std::vector<Parameter> params_;
  std::unordered_map<std::string, size_t> paramIndex_;
  std::vector<LayerRuntime> layers_;
  std::vector<Binding> bindings_;
  std::unordered_map<std::string, size_t> bindingIndex_;
  // Scratch for one evaluation: per binding, weighted sum and weight (this layer), final value.
  std::vector<float> layerSum_, layerWeight_, finalValue_;
  std::vector<char> finalSet_;
};

}  // namespace engine
