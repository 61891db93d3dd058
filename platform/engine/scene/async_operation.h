// AsyncOperation: a scene load in progress. Progress rises over frames: 0.1 once the file
// is read and parsed, then towards 0.9 as objects are built in chunks; it holds at 0.9
// while allowSceneActivation is false, and reaches 1 (isDone) when the scene is activated.
// A load that fails is done with failed() true, progress 0 and error() naming the cause.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

class AsyncOperation {
 public:
  /// 0..1; 0.9 means built and waiting for activation.
  [[nodiscard]] float progress() const { return progress_; }
  /// True once the scene is active and its callbacks ran (or the load failed).
  [[nodiscard]] bool isDone() const { return done_; }
  /// True when the load failed (unknown scene, missing or malformed file).
  [[nodiscard]] bool failed() const { return failed_; }
  /// Why the load failed ("scenes/X.scene.json: no such file"); empty unless failed().
  [[nodiscard]] const std::string& error() const { return error_; }
  /// The loaded scene once done, else null.
  [[nodiscard]] Scene* scene() const { return scene_; }
  /// False holds the built scene at 0.9 (usually true).
  bool allowSceneActivation = true;
  /// Calls `fn` when the operation completes (at once if it already has).
  void OnCompleted(std::function<void(AsyncOperation&)> fn);

  // Used by the scene manager.
  void SetProgress(float value);
  void Complete(bool ok, Scene* scene, std::string error = {});

 private:
  float progress_ = 0;
  bool done_ = false;
  bool failed_ = false;
  std::string error_;
  Scene* scene_ = nullptr;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};

}  // namespace engine
