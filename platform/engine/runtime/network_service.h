// NetworkService: what the engine's frame loop needs of the network, behind a face the engine
// owns, so the engine never includes the HTTP client. The engine polls it once a frame on the
// main thread (every callback of a finished request comes from that poll), lends it the
// engine's clock (so a simulated clock can keep pace with requests in flight) and shuts it
// down with the engine, before the clock goes. The HTTP client provides one
// (engine::HttpNetwork() in platform/net); the program, or a test, hands it to
// InstallRuntimeSystems. An engine given none runs with no network polled.
#pragma once

namespace engine {

class Clock;

class NetworkService {
 public:
  virtual ~NetworkService() = default;
  /// The clock that receives the real-time pacing hold while requests are in flight.
  virtual void UseClock(Clock& clock) = 0;
  /// Once a frame, main thread: advances transfers and calls the callbacks of finished ones.
  virtual void Poll() = 0;
  /// The engine ends: requests in flight are dropped and the clock is given back.
  virtual void Shutdown() = 0;
};

}  // namespace engine
