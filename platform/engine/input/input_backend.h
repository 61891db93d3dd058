// InputBackend: a source of input events — the SDL window, a scripted timeline, a test.
// The engine calls Pump() once at the start of every frame, before Input::BeginFrame(),
// so whatever a backend feeds is seen by that frame.
#pragma once
#include <cstdint>

namespace engine {

class Input;

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  /// Feeds the events due by frame `frameIndex` (the clock's frame count, 1 for the first
  /// frame) and `realTimeSeconds` (the clock's real time since start-up).
  virtual void Pump(Input& input, int64_t frameIndex, double realTimeSeconds) = 0;
};

}  // namespace engine
