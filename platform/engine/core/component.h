// Component and Behaviour: what a game object is made of.
// Lifecycle, in the engine's order: Awake (once, when its object is first active),
// OnEnable, Start (before the first Update), Update, LateUpdate, OnGUI, OnDisable, OnDestroy.
// Behaviours can be enabled and disabled, run routines and timed calls by method name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/core/field.h"
#include "platform/engine/core/message.h"
#include "platform/engine/core/object.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider;
class Routine;
class RoutineHandle;
struct RoutineRecord;

/// The per-frame callbacks a component gets (bits of a mask).
struct FrameCalls {
  static constexpr uint8_t NONE = 0;
  static constexpr uint8_t UPDATE = 1;
  static constexpr uint8_t LATE_UPDATE = 2;
  static constexpr uint8_t ON_GUI = 4;
  static constexpr uint8_t ALL = UPDATE | LATE_UPDATE | ON_GUI;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] GameObject* gameObject() const { return gameObject_; }
  /// The engine that owns this component's object (the current one before it is attached).
  [[nodiscard]] Engine& engine() const;
  /// The object's Transform (kept here: the frame loop reads it often).
  [[nodiscard]] Transform* transform() const { return transform_; }
  [[nodiscard]] const std::string& name() const;
  [[nodiscard]] const std::string& tag() const;
  [[nodiscard]] bool CompareTag(const std::string& tag) const;
  /// Readable type name (the registered scene type name when there is one).
  [[nodiscard]] virtual const char* TypeName() const { return "Component"; }

  template <class T>
  [[nodiscard]] T* GetComponent() const;

  /// Message helpers that address this component's object.
  bool SendMessage(const std::string& method, const MessageArg& arg = {},
                   SendMessageOptions options = SendMessageOptions::RequireReceiver) const;
  bool BroadcastMessage(const std::string& method, const MessageArg& arg = {},
                        SendMessageOptions options = SendMessageOptions::RequireReceiver) const;

  // Engine callbacks; the defaults do nothing.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  /// After a camera on this object has drawn (its world-space UI included), before the next
  /// camera; only enabled Behaviours on active objects get it.
  virtual void OnPostRender() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

  /// Lists the fields that scene files set and clones copy.
  virtual void VisitFields(FieldVisitor& /*visitor*/) {}
  /// Declares the message handlers of this class (call the base class first).
  virtual void DeclareMessages(MessageTable& /*table*/) {}
  /// The handlers of this object's class, built once per class.
  [[nodiscard]] const MessageTable& Messages() const;

  /// True for components that can be switched off (Behaviours, colliders).
  [[nodiscard]] virtual bool IsEnabledFlag() const { return true; }
  /// The frame callbacks the engine calls on this component (FrameCalls bits): those its
  /// class overrides when added by type, every one when added as a built instance.
  [[nodiscard]] uint8_t FrameCallMask() const { return frameCalls_; }
  [[nodiscard]] bool IsAwake() const { return awoken_; }
  [[nodiscard]] bool IsStarted() const { return started_; }

 protected:
  friend class GameObject;
  friend class Engine;
  friend class ComponentRegistry;
  /// For components with an enabled flag: runs OnEnable/OnDisable for a flag just changed.
  void ApplyEnabledChange(bool enabled);
  GameObject* gameObject_ = nullptr;
  Transform* transform_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and no OnDisable since
  bool startQueued_ = false;
  uint8_t frameCalls_ = FrameCalls::ALL;
  int32_t frameSlots_[3] = {-1, -1, -1};  // places in the engine's Update, LateUpdate, OnGUI lists
};

/// The frame callbacks class T overrides, found at compile time: `&T::Update` names the
/// class that declares the Update it uses, which is Component only when nobody overrides it.
/// A callback this cannot see (declared private, or overloaded) counts as overridden.
template <class T>
[[nodiscard]] constexpr uint8_t FrameCallsOf() {
  static_assert(std::is_base_of_v<Component, T>, "FrameCallsOf needs a Component type");
  uint8_t calls = FrameCalls::NONE;
  if constexpr (requires { &T::Update; }) {
    if (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) calls |= FrameCalls::UPDATE;
  } else {
    calls |= FrameCalls::UPDATE;
  }
  if constexpr (requires { &T::LateUpdate; }) {
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) calls |= FrameCalls::LATE_UPDATE;
  } else {
    calls |= FrameCalls::LATE_UPDATE;
  }
  if constexpr (requires { &T::OnGUI; }) {
    if (!std::is_same_v<decltype(&T::OnGUI), void (Component::*)()>) calls |= FrameCalls::ON_GUI;
  } else {
    calls |= FrameCalls::ON_GUI;
  }
  return calls;
}

class Behaviour : public Component {
 public:
  ~Behaviour() override;
  [[nodiscard]] const char* TypeName() const override { return "Behaviour"; }

  /// Enabled behaviours get Update and OnGUI calls; switching calls OnEnable/OnDisable.
  [[nodiscard]] bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  /// Enabled and on an object active in the hierarchy.
  [[nodiscard]] bool isActiveAndEnabled() const;
  [[nodiscard]] bool IsEnabledFlag() const override { return enabled_; }

  /// Starts a routine now: it runs until its first wait before this call returns.
  RoutineHandle StartCoroutine(Routine routine);
  /// Starts a routine under a name, so StopCoroutine(name) can stop it.
  RoutineHandle StartCoroutine(const std::string& name, Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopCoroutine(const std::string& name);
  void StopAllCoroutines();
  /// Number of routines of this behaviour still running.
  [[nodiscard]] size_t RunningRoutineCount() const { return routines_.size(); }

  /// Calls the message handler `method` of this behaviour after `delay` game seconds.
  void Invoke(const std::string& method, float delay);
  /// As Invoke, then every `repeatRate` game seconds.
  void InvokeRepeating(const std::string& method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  [[nodiscard]] bool IsInvoking() const;
  [[nodiscard]] bool IsInvoking(const std::string& method) const;

 protected:
  friend class Engine;
  friend struct RoutineRecord;
  bool enabled_ = true;
  std::vector<RoutineRecord*> routines_;
};

/// Most game code derives from this name.
using MonoBehaviour = Behaviour;

}  // namespace engine

/// Gives a component class its readable type name: ENGINE_COMPONENT(PlayerController).
#define ENGINE_COMPONENT(T) \
  [[nodiscard]] const char* TypeName() const override { return #T; }
