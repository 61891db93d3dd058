// Component and Behaviour: what a game object is made of.
// Lifecycle, in the engine's order: Awake (once, when its object is first active),
// OnEnable, Start (before the first Update), Update, LateUpdate, OnGUI, OnDisable, OnDestroy.
// Behaviours can be enabled and disabled, run routines and timed calls by method name.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/field.h"
#include "platform/engine/core/message.h"
#include "platform/engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Routine;
class RoutineHandle;
struct RoutineRecord;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  [[nodiscard]] GameObject* gameObject() const { return gameObject_; }
  [[nodiscard]] Transform* transform() const;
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
  /// False for components that never need Update/LateUpdate/OnGUI (keeps the frame lean).
  [[nodiscard]] virtual bool ReceivesFrameCalls() const { return true; }
  [[nodiscard]] bool IsAwake() const { return awoken_; }
  [[nodiscard]] bool IsStarted() const { return started_; }

 protected:
  friend class GameObject;
  friend class Engine;
  /// For components with an enabled flag: runs OnEnable/OnDisable for a flag just changed.
  void ApplyEnabledChange(bool enabled);
  GameObject* gameObject_ = nullptr;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and no OnDisable since
  bool startQueued_ = false;
  int64_t liveIndex_ = -1;      // slot in the engine's update list
};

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
