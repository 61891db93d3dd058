// Runtime systems: the frame-loop glue a running program installs in its engine.
//  - InputSystem: at frame start, the input backend (scripted timeline, window events)
//    feeds the Input instance, which then latches the frame's state. When made it puts the
//    simulated phone at rest (SimulatedHead): with a gyroscope unless
//    SystemInfo::supportsGyroscope() says the device has none (set that first).
//  - NetworkSystem: polls the network it was given (a NetworkService: the program's is the
//    shared HTTP client) once a frame on the main thread and lends it the engine's clock, so
//    simulated time keeps pace with requests in flight; it shuts the network down with the
//    engine. The engine knows the network only through that face.
// Any backend (headless or window) installs both; tests install what they need.
#pragma once
#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/engine/input/input.h"
#include "platform/engine/input/input_backend.h"
#include "platform/engine/runtime/network_service.h"

namespace engine {

class InputSystem final : public EngineSystem {
 public:
  InputSystem();
  ~InputSystem() override;
  [[nodiscard]] int Order() const override { return -100; }
  void OnFrameBegin() override;

  [[nodiscard]] Input& input() { return input_; }
  /// Adds a source of input events (several may feed one frame: a script and a gamepad).
  void AddBackend(std::unique_ptr<InputBackend> backend);

 private:
  Input input_;
  std::vector<std::unique_ptr<InputBackend>> backends_;
};

class NetworkSystem final : public EngineSystem {
 public:
  NetworkSystem() = default;
  /// Shuts the network down: requests in flight are dropped with the engine's clock.
  ~NetworkSystem() override;
  NetworkSystem(const NetworkSystem&) = delete;
  NetworkSystem& operator=(const NetworkSystem&) = delete;
  [[nodiscard]] int Order() const override { return -90; }
  void OnFrameBegin() override;

  /// Polls `service` from now on and lends it `clock` (a network given before is shut down).
  void Use(std::unique_ptr<NetworkService> service, Clock& clock);
  /// The network polled, or null.
  [[nodiscard]] NetworkService* service() const { return service_.get(); }

 private:
  std::unique_ptr<NetworkService> service_;
};

/// Installs the input and network systems in `engine` (once); the network system polls
/// `network` (null: none, the engine runs offline). The program passes HttpNetwork().
void InstallRuntimeSystems(Engine& engine, std::unique_ptr<NetworkService> network);

}  // namespace engine
