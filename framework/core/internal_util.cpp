#include "framework/core/internal_util.h"

#include "framework/core/vy_api.h"
#include "framework/core/vy_runtime.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

namespace VY::Internal {

namespace {

// What InternalUtil keeps for one run, held by the engine.
struct InternalUtilState final : engine::EngineService {
  engine::WeakRef<engine::Behaviour> _runtime{};
};

InternalUtilState& InternalUtilStateOf() { return engine::Engine::Current().Service<InternalUtilState>(); }

}  // namespace

engine::WeakRef<engine::Behaviour>& InternalUtil::_runtime() { return InternalUtilStateOf()._runtime; }


engine::Behaviour* InternalUtil::GetRuntimeBehaviour() {
  if (engine::Behaviour* cached = _runtime().Get()) return cached;
  engine::Engine* current = engine::Engine::CurrentOrNull();
  if (!current) return nullptr;
  Veyra::VyApi* root = Veyra::VyApi::_instance();
  if (root && root->IsAlive() && root->gameObject() && root->gameObject()->IsAlive()) {
    _runtime() = root;
    return root;
  }
  engine::GameObject* host = engine::GameObject::Create(VYRuntime::OBJECT_NAME);
  current->DontDestroyOnLoad(host);
  VYRuntime* runtime = host->AddComponent<VYRuntime>();
  _runtime() = runtime;
  return runtime;
}


}  // namespace VY::Internal
