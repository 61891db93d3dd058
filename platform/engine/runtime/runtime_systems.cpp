#include "platform/engine/runtime/runtime_systems.h"

#include "platform/engine/input/simulated_head.h"
#include "platform/engine/services/system_info.h"

namespace engine {

InputSystem::InputSystem() {
  Input::SetCurrent(&input_);
  // The simulated phone at rest, before anyone feeds it: a gyroscope unless the device has
  // none, and the accelerometer as that phone is held (flat, or upright in a headset).
  SimulatedHead(SystemInfo::supportsGyroscope()).Feed(input_, {}, 0);
}

InputSystem::~InputSystem() {
  // Another InputSystem may have become current since; its pointer must survive this destructor.
  if (Input::Current() == &input_) Input::SetCurrent(nullptr);
}

void InputSystem::AddBackend(std::unique_ptr<InputBackend> backend) {
  if (backend) backends_.push_back(std::move(backend));
}

void InputSystem::OnFrameBegin() {
  Engine& e = Engine::Current();
  const Clock& c = e.clock();
  // Every backend pumps into input_ before BeginFrame, so the frame begins with what they
  // delivered.
  for (auto& b : backends_) b->Pump(input_, c.FrameCount(), c.RealtimeSinceStartup());
  input_.BeginFrame(c.UnscaledDeltaTime());
}

NetworkSystem::~NetworkSystem() {
  // The clock goes with the engine: in-flight requests are dropped with it.
  if (service_) service_->Shutdown();
}

void NetworkSystem::Use(std::unique_ptr<NetworkService> service, Clock& clock) {
  if (service_) service_->Shutdown();
  service_ = std::move(service);
  if (service_) service_->UseClock(clock);
}

void NetworkSystem::OnFrameBegin() {
  if (service_) service_->Poll();
}

void InstallRuntimeSystems(Engine& engine, std::unique_ptr<NetworkService> network) {
  engine.System<InputSystem>();
  NetworkSystem& net = engine.System<NetworkSystem>();
  if (network) net.Use(std::move(network), engine.clock());
}

}  // namespace engine
