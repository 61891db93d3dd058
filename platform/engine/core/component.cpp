#include "platform/engine/core/component.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"

namespace engine {
namespace {

// Gives name() and tag() something lasting to refer to when a component has no object.
const std::string& EmptyString() {
  static const std::string empty;
  return empty;
}

}  // namespace

Component::~Component() = default;

const std::string& Component::name() const { return gameObject_ ? gameObject_->name : EmptyString(); }
const std::string& Component::tag() const { return gameObject_ ? gameObject_->tag : EmptyString(); }
bool Component::CompareTag(const std::string& t) const { return gameObject_ && gameObject_->tag == t; }

bool Component::SendMessage(const std::string& method, const MessageArg& arg, SendMessageOptions options) const {
  return gameObject_ && gameObject_->SendMessage(method, arg, options);
}

bool Component::BroadcastMessage(const std::string& method, const MessageArg& arg, SendMessageOptions options) const {
  return gameObject_ && gameObject_->BroadcastMessage(method, arg, options);
}

// The key is the dynamic type, so each concrete class gets its own table. It is filled by the
// first instance that asks and then shared, so DeclareMessages must not depend on the state of one
// instance.
const MessageTable& Component::Messages() const {
  static std::unordered_map<std::type_index, std::unique_ptr<MessageTable>> tables;
  std::type_index type(typeid(*this));
  auto it = tables.find(type);
  if (it != tables.end()) return *it->second;
  auto table = std::make_unique<MessageTable>();
  const_cast<Component*>(this)->DeclareMessages(*table);
  return *tables.emplace(type, std::move(table)).first->second;
}

Behaviour::~Behaviour() {
  // Routines normally end before destruction; make sure none points back here.
  for (RoutineRecord* r : routines_) r->owner = nullptr;
}

Engine& Component::engine() const { return gameObject_ ? gameObject_->engine() : Engine::Current(); }

void Component::ApplyEnabledChange(bool enabled) {
  Engine* e = gameObject_ ? &gameObject_->engine() : nullptr;
  if (!e || !gameObject_ || !gameObject_->activeInHierarchy() || destroyRequested_) return;
  if (enabled)
    e->ActivateComponent(this);
  else
    e->DeactivateComponent(this);
}

void Behaviour::set_enabled(bool value) {
  if (enabled_ == value) return;
  // Must be stored before ApplyEnabledChange, because ActivateComponent returns early while the
  // flag still reads false.
  enabled_ = value;
  ApplyEnabledChange(value);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

RoutineHandle Behaviour::StartCoroutine(const std::string& name, Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error("engine", "Coroutine couldn't be started because the game object '" + this->name() + "' is inactive!");
    return {};
  }
  return engine().StartRoutine(this, name, std::move(routine));
}

void Behaviour::StopCoroutine(const RoutineHandle& handle) {
  if (!handle.IsRunning()) return;
  for (RoutineRecord* r : std::vector<RoutineRecord*>(routines_))
    if (r->status == handle.Status()) engine().StopRoutine(r);
}

void Behaviour::StopCoroutine(const std::string& name) {
  for (RoutineRecord* r : std::vector<RoutineRecord*>(routines_))
    if (r->status->name == name) engine().StopRoutine(r);
}

void Behaviour::StopAllCoroutines() {
  for (RoutineRecord* r : std::vector<RoutineRecord*>(routines_)) engine().StopRoutine(r);
}

void Behaviour::Invoke(const std::string& method, float delay) { engine().AddInvoke(this, method, delay, 0); }

void Behaviour::InvokeRepeating(const std::string& method, float delay, float repeatRate) {
  if (repeatRate <= 0) {
    Log::Error("engine", "InvokeRepeating of '" + method + "' needs a repeat rate above 0");
    return;
  }
  engine().AddInvoke(this, method, delay, repeatRate);
}

void Behaviour::CancelInvoke() { engine().CancelInvokes(this, nullptr); }
void Behaviour::CancelInvoke(const std::string& method) { engine().CancelInvokes(this, &method); }
bool Behaviour::IsInvoking() const { return engine().HasInvoke(this, nullptr); }
bool Behaviour::IsInvoking(const std::string& method) const { return engine().HasInvoke(this, &method); }

}  // namespace engine
