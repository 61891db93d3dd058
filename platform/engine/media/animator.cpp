/*
 * Runs a layered state machine and writes the resulting pose onto the object and its descendants.
 * Setting a controller builds params_ and layers_ in the controller's own order, and indices link
 * the two sides from then on. Each Update calls Advance, which moves state times, finishes fades
 * or looks for a transition, and then calls WritePose. WritePose blends the current and next state
 * of each layer, lets later layers override earlier ones, and writes each animated property once.
 * Play and CrossFade enter through Jump and share StartTransition with the automatic transitions.
 */
#include "platform/engine/media/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/animation_clip.h"
#include "platform/engine/media/animator_controller.h"
#include "platform/engine/media/animator_property_sink.h"

namespace engine {
namespace {

constexpr const char* TAG = "animator";
// The parameter types as plain ints, to match Parameter::type and to serve as case labels.
constexpr int FLOAT = static_cast<int>(AnimatorControllerParameterType::Float);
constexpr int INT = static_cast<int>(AnimatorControllerParameterType::Int);
constexpr int BOOL = static_cast<int>(AnimatorControllerParameterType::Bool);
constexpr int TRIGGER = static_cast<int>(AnimatorControllerParameterType::Trigger);

const char* TypeWord(int type) {
  switch (type) {
    case FLOAT: return "float";
    case INT: return "int";
    case BOOL: return "bool";
    default: return "trigger";
  }
}

// Has the source state reached the exit time during the step prev -> cur?
bool ExitTimeReached(double prev, double cur, float exitTime, bool loop) {
  if (!loop) return cur >= exitTime;  // a finished clip waits for its conditions
  // Looping states keep counting past 1, so an exit time of 1 or more is crossed once, not once
  // per loop.
  if (exitTime >= 1.0f) return prev < exitTime && cur >= exitTime;
  // n is the latest loop whose exit point is not after cur; it is negative before the first one.
  // With exitTime 0.25, a step from 1.2 to 1.3 gives n = 1, and 1.25 lies after 1.2, so it fires.
  // The next step, 1.3 to 1.4, finds the same 1.25 already passed.
  double n = std::floor(cur - exitTime);  // recurs each loop
  return n >= 0 && exitTime + n > prev;
}

}  // namespace

// Accepts the bare state name or "Layer.State", by comparing hashes. An info without a name
// describes no state and matches nothing.
bool AnimatorStateInfo::IsName(const std::string& stateName) const {
  if (name.empty()) return false;
  int h = Animator::StringToHash(stateName);
  return h == shortNameHash || h == fullPathHash;
}

Animator::~Animator() = default;

// 32-bit FNV-1a over the bytes of the name. The unsigned types keep bytes above 127 from being
// sign-extended and let the multiplication wrap; the int result can be negative.
int Animator::StringToHash(const std::string& name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

bool Animator::set_runtimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  // Validate before touching anything, so a refused controller leaves the current one running with
  // its parameters and states. Null is accepted and clears everything.
  if (controller && !controller->Validate()) {
    Log::Error(TAG, "refused controller '" + controller->name + "' on " + name());
    return false;
  }
  controller_ = std::move(controller);
  params_.clear();
  paramIndex_.clear();
  layers_.clear();
  Rebind();
  if (!controller_) return true;
  for (const AnimatorControllerParameter& p : controller_->parameters) {
    Parameter v;
    v.type = static_cast<int>(p.type);
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // Triggers share the b field with bools but start unset, whatever their defaultBool says.
    v.b = p.type == AnimatorControllerParameterType::Bool && p.defaultBool;
    // Each parameter gets its own slot, even if a name repeats, because conditions address params_
    // by position.
    paramIndex_[p.name] = params_.size();
    params_.push_back(v);
  }
  for (const AnimatorControllerLayer& l : controller_->layers) {
    LayerRuntime r;
    r.state = l.DefaultStateIndex();
    layers_.push_back(r);
  }
  return true;
}

// Forgets slots, resolved targets and the warned flags, so the next pose looks up each path again
// and may warn again.
void Animator::Rebind() {
  bindings_.clear();
  bindingIndex_.clear();
}

// ------------------------------------------------------------------ parameters

const Animator::Parameter* Animator::FindParam(const std::string& n, int type, const char* what) const {
  // A wrong name or type gives a warning and null; setters then change nothing, and getters return
  // false or 0.
  auto it = paramIndex_.find(n);
  if (it == paramIndex_.end()) {
    Log::Warning(TAG, std::string(what) + ": parameter '" + n + "' does not exist on " + name());
    return nullptr;
  }
  const Parameter& p = params_[it->second];
  if (p.type != type) {
    Log::Warning(TAG, std::string(what) + ": parameter '" + n + "' is a " + TypeWord(p.type) + ", not a " +
                          TypeWord(type));
    return nullptr;
  }
  return &p;
}

Animator::Parameter* Animator::FindParam(const std::string& n, int type, const char* what) {
  // The const is cast away only for a caller that already holds a non-const Animator.
  return const_cast<Parameter*>(static_cast<const Animator*>(this)->FindParam(n, type, what));
}

void Animator::SetBool(const std::string& n, bool value) {
  if (Parameter* p = FindParam(n, BOOL, "SetBool")) p->b = value;
}
bool Animator::GetBool(const std::string& n) const {
  const Parameter* p = FindParam(n, BOOL, "GetBool");
  return p && p->b;
}
void Animator::SetFloat(const std::string& n, float value) {
  if (Parameter* p = FindParam(n, FLOAT, "SetFloat")) p->f = value;
}
float Animator::GetFloat(const std::string& n) const {
  const Parameter* p = FindParam(n, FLOAT, "GetFloat");
  return p ? p->f : 0.0f;
}
void Animator::SetInteger(const std::string& n, int value) {
  if (Parameter* p = FindParam(n, INT, "SetInteger")) p->i = value;
}
int Animator::GetInteger(const std::string& n) const {
  const Parameter* p = FindParam(n, INT, "GetInteger");
  return p ? p->i : 0;
}
void Animator::SetTrigger(const std::string& n) {
  // Stays set until a transition that lists it is taken or ResetTrigger clears it.
  if (Parameter* p = FindParam(n, TRIGGER, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& n) {
  if (Parameter* p = FindParam(n, TRIGGER, "ResetTrigger")) p->b = false;
}
bool Animator::GetTrigger(const std::string& n) const {
  const Parameter* p = FindParam(n, TRIGGER, "GetTrigger");
  return p && p->b;
}
bool Animator::HasParameter(const std::string& n) const { return paramIndex_.count(n) > 0; }

// ------------------------------------------------------------------ states

const AnimatorState* Animator::StateOf(size_t layer, int index) const {
  // Null stands for no such state, so callers can pass an index of -1. The pointer leads into the
  // controller's own list.
  if (!controller_ || layer >= controller_->layers.size() || index < 0) return nullptr;
  const auto& states = controller_->layers[layer].states;
  return static_cast<size_t>(index) < states.size() ? &states[static_cast<size_t>(index)] : nullptr;
}

// A state without a clip, or with one of zero length, counts as one second long, which keeps the
// division in Advance away from zero.
float Animator::LengthOf(const AnimatorState* s) const {
  if (s && s->motion && s->motion->length() > 0) return s->motion->length();
  return 1.0f;
}

AnimatorStateInfo Animator::InfoOf(size_t layer, int state, double normalizedTime) const {
  AnimatorStateInfo info;
  const AnimatorState* s = StateOf(layer, state);
  if (!s) return info;
  info.name = s->name;
  info.shortNameHash = StringToHash(s->name);
  info.fullPathHash = StringToHash(controller_->layers[layer].name + "." + s->name);
  info.normalizedTime = static_cast<float>(normalizedTime);
  info.length = LengthOf(s);
  info.speed = s->speed * speed;
  info.loop = s->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
    // Without a controller there are no layers at all, so that case stays quiet.
    if (controller_) Log::Warning(TAG, "GetCurrentAnimatorStateInfo: no layer " + std::to_string(layer));
    return {};
  }
  const LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  return InfoOf(static_cast<size_t>(layer), l.state, l.normalizedTime);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
  const LayerRuntime& l = layers_[static_cast<size_t>(layer)];
  return l.next >= 0 ? InfoOf(static_cast<size_t>(layer), l.next, l.nextNormalizedTime) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && static_cast<size_t>(layer) < layers_.size() && layers_[static_cast<size_t>(layer)].next >= 0;
}

// Without a duration the switch happens at once and cancels a running fade. Otherwise the current
// state stays current until Advance completes the fade. Starting another fade midway replaces the
// pending state and restarts from the current one.
void Animator::StartTransition(size_t layer, int destination, float duration, float offset) {
  LayerRuntime& l = layers_[layer];
  if (duration <= 0) {
    l.state = destination;
    l.normalizedTime = offset;
    l.next = -1;
    return;
  }
  l.next = destination;
  l.nextNormalizedTime = offset;
  l.fadeElapsed = 0;
  l.fadeDuration = duration;
}

// Starts at most one transition: any-state transitions come first, then those of the current
// state, each in list order.
bool Animator::CheckTransitions(size_t layer, double previousTime) {
  LayerRuntime& l = layers_[layer];
  const AnimatorControllerLayer& def = controller_->layers[layer];
  const AnimatorState* current = StateOf(layer, l.state);
  auto holds = [&](const AnimatorCondition& c) {
    if (c.parameterIndex < 0 || static_cast<size_t>(c.parameterIndex) >= params_.size()) return false;
    const Parameter& p = params_[static_cast<size_t>(c.parameterIndex)];
    // Ints are compared as floats, which is exact up to 16,777,216.
    float value = p.type == FLOAT ? p.f : static_cast<float>(p.i);
    switch (c.mode) {
      case AnimatorConditionMode::If: return p.b;
      case AnimatorConditionMode::IfNot: return !p.b;
      case AnimatorConditionMode::Greater: return value > c.threshold;
      case AnimatorConditionMode::Less: return value < c.threshold;
      case AnimatorConditionMode::Equals: return value == c.threshold;
      case AnimatorConditionMode::NotEqual: return value != c.threshold;
    }
    return false;
  };
  auto fires = [&](const AnimatorStateTransition& t) {
    // With neither conditions nor an exit time, nothing would hold the transition back, so it
    // never fires.
    if (t.destinationIndex < 0 || (t.conditions.empty() && !t.hasExitTime)) return false;
    if (t.hasExitTime && !(current && ExitTimeReached(previousTime, l.normalizedTime, t.exitTime, current->loop)))
      return false;
    for (const AnimatorCondition& c : t.conditions)
      if (!holds(c)) return false;
    return true;
  };
  auto take = [&](const AnimatorStateTransition& t) {
    // Runs only after all conditions held, so a trigger survives when another condition of its
    // transition fails. That check also proved these indices to be in range.
    for (const AnimatorCondition& c : t.conditions) {
      Parameter& p = params_[static_cast<size_t>(c.parameterIndex)];
      if (p.type == TRIGGER) p.b = false;  // the transition that used it consumes it
    }
    StartTransition(layer, t.destinationIndex, t.duration, t.offset);
  };
  for (const AnimatorStateTransition& t : def.anyStateTransitions) {
    // Without this, a condition that stays true would restart the state it has just entered.
    if (!t.canTransitionToSelf && t.destinationIndex == l.state) continue;
    if (fires(t)) {
      take(t);
      return true;
    }
  }
  if (current)
    for (const AnimatorStateTransition& t : current->transitions)
      if (fires(t)) {
        take(t);
        return true;
      }
  return false;
}

void Animator::Advance(float deltaSeconds) {
  if (!controller_) return;
  double d = static_cast<double>(deltaSeconds) * speed;
  for (size_t li = 0; li < layers_.size(); ++li) {
    LayerRuntime& l = layers_[li];
    const AnimatorState* s = StateOf(li, l.state);
    if (!s) continue;
    double previous = l.normalizedTime;
    // Time is counted in clip lengths and not wrapped: 0.1 s of a 0.5 s clip at speed 1 adds 0.2.
    // ExitTimeReached needs the running count, and SampleState wraps it for looping states.
    l.normalizedTime += d * s->speed / LengthOf(s);
    // Transitions are not checked during a fade, so a trigger set meanwhile waits until a later
    // Advance.
    if (l.next >= 0) {
      const AnimatorState* n = StateOf(li, l.next);
      l.nextNormalizedTime += d * (n ? n->speed : 1.0f) / LengthOf(n);
      // The absolute value lets a fade finish when the animator plays backwards; at speed 0 it
      // stands still.
      l.fadeElapsed += static_cast<float>(std::fabs(d));
      if (l.fadeElapsed >= l.fadeDuration) {
        // The new state keeps the time it gained while fading in, so its motion does not jump.
        l.state = l.next;
        l.normalizedTime = l.nextNormalizedTime;
        l.next = -1;
      }
    } else {
      CheckTransitions(li, previous);
    }
  }
  WritePose();
}

void Animator::Jump(const std::string& stateName, int layer, float normalizedTime, float fade) {
  if (!controller_) {
    Log::Warning(TAG, "Play('" + stateName + "'): " + name() + " has no controller");
    return;
  }
  int found = -1, layerIndex = -1;
  for (size_t li = 0; li < controller_->layers.size(); ++li) {
    // A negative layer searches all layers in order, and the first one that has the state wins.
    if (layer >= 0 && static_cast<size_t>(layer) != li) continue;
    found = controller_->layers[li].FindState(stateName);
    if (found >= 0) {
      layerIndex = static_cast<int>(li);
      break;
    }
  }
  if (found < 0) {
    Log::Warning(TAG, "Play: state '" + stateName + "' could not be found on " + name());
    return;
  }
  StartTransition(static_cast<size_t>(layerIndex), found, fade, normalizedTime);
  // An immediate jump shows its pose now; a fade still has weight 0 and shows from the next
  // Advance on.
  if (fade <= 0) WritePose();
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
  Jump(stateName, layer, normalizedTime, 0.0f);
}

void Animator::CrossFade(const std::string& stateName, float seconds, int layer, float normalizedTime) {
  Jump(stateName, layer, normalizedTime, seconds);
}

// ------------------------------------------------------------------ pose

size_t Animator::BindingSlot(const std::string& path, const std::string& property) {
  // The newline keeps the two parts apart, so "a" with "bc" and "ab" with "c" get different keys.
  std::string key = path;
  key += '\n';
  key += property;
  auto it = bindingIndex_.find(key);
  if (it != bindingIndex_.end()) return it->second;
  // Slots are handed out in order and stay fixed until Rebind, so the sum, weight and final arrays
  // can share them as indices.
  size_t slot = bindings_.size();
  bindings_.push_back({path, property, {}, false, false});
  bindingIndex_.emplace(std::move(key), slot);
  return slot;
}

void Animator::SampleState(size_t layer, int state, double normalizedTime, float weight) {
  const AnimatorState* s = StateOf(layer, state);
  if (!s || !s->motion || weight <= 0) return;
  float length = s->motion->length();
  // A looping state at 2.25 plays from 0.25; one that does not loop stops at 1, the end of the
  // clip.
  double phase = s->loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0, 1.0);
  float t = static_cast<float>(phase * length);
  for (const AnimationClipCurve& c : s->motion->curves()) {
    size_t slot = BindingSlot(c.path, c.property);
    // BindingSlot may just have created this slot, after WritePose sized the arrays.
    if (layerSum_.size() <= slot) {
      layerSum_.resize(slot + 1, 0.0f);
      layerWeight_.resize(slot + 1, 0.0f);
    }
    layerSum_[slot] += c.curve.Evaluate(t) * weight;
    layerWeight_[slot] += weight;
  }
}

// Collects every value before writing, so a property animated by several layers reaches its target
// once, with the last layer's value.
void Animator::WritePose() {
  if (!controller_ || !gameObject()) return;
  finalValue_.assign(bindings_.size(), 0.0f);
  finalSet_.assign(bindings_.size(), 0);
  for (size_t li = 0; li < layers_.size(); ++li) {
    const LayerRuntime& l = layers_[li];
    layerSum_.assign(bindings_.size(), 0.0f);
    layerWeight_.assign(bindings_.size(), 0.0f);
    // The next state's share: 0.125 s into a 0.5 s fade gives 0.25, so values 10 and 20 blend to
    // 10 * 0.75 + 20 * 0.25 = 12.5.
    float w = l.next >= 0 && l.fadeDuration > 0 ? std::clamp(l.fadeElapsed / l.fadeDuration, 0.0f, 1.0f) : 0.0f;
    SampleState(li, l.state, l.normalizedTime, 1.0f - w);
    if (l.next >= 0) SampleState(li, l.next, l.nextNormalizedTime, w);
    // Sampling this layer may have added slots, which the final arrays must cover too.
    if (finalValue_.size() < layerSum_.size()) {
      finalValue_.resize(layerSum_.size(), 0.0f);
      finalSet_.resize(layerSum_.size(), 0);
    }
    for (size_t i = 0; i < layerSum_.size(); ++i)
      if (layerWeight_[i] > 0) {  // a later layer overrides what it animates
        // Dividing by the weight keeps a property that only one of the two states animates at full
        // value: 10 * 0.75 / 0.75 is 10, not a fade towards 0.
        finalValue_[i] = layerSum_[i] / layerWeight_[i];
        finalSet_[i] = 1;
      }
  }
  AnimatedPropertyWriter writer;
  for (size_t i = 0; i < finalSet_.size(); ++i) {
    if (!finalSet_[i]) continue;
    Binding& b = bindings_[i];
    GameObject* target = b.target.Get();
    // The found target is remembered to save the path search. If it is missing, the search runs
    // again on each pose, so a child added later is picked up.
    if (!target) {
      if (b.path.empty()) {
        target = gameObject();
      } else if (Transform* t = transform()->Find(b.path)) {
        target = t->gameObject();
      }
      b.target = target;
    }
    bool ok = target && writer.Write(*target, b.property, finalValue_[i]);
    // Warn once per binding, since this runs every frame.
    if (!ok && !b.warned) {
      b.warned = true;
      Log::Warning(TAG, name() + ": cannot animate '" + b.property + "' at path '" + b.path + "'");
    }
  }
  writer.Flush();
}

// ------------------------------------------------------------------ component

void Animator::Awake() {
  // A controller already set from code takes precedence over the path.
  if (controller_ || controllerPath.empty()) return;
  auto loaded = AnimatorController::LoadFromFile(Paths::Join(Paths::AssetsFolder(), controllerPath));
  if (loaded) set_runtimeAnimatorController(std::move(loaded));
}

void Animator::Update() {
  Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::VisitFields(FieldVisitor& v) {
  // Only the path is exposed here; Awake turns it into a controller.
  v.Field("controller", controllerPath);
  v.Field("speed", speed);
  v.Field("updateMode", updateMode, {"Normal", "UnscaledTime"});
}

}  // namespace engine
