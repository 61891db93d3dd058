// SceneBuilder: turns scene (or prefab) text into objects, in steps.
// Parse reads the file; BuildSome makes objects a few at a time (async loads spread them
// over frames), each root held inactive so nothing runs yet; Activate wires parents and
// references (which may point forward in the file) and then activates everything as a
// whole under deferred activation: Awake/OnEnable of every built component before any Start.
// Errors name the file and the key ("scenes/X.scene.json: objects[2].components[0].speed:
// expected a number"); a bad value, component or reference is skipped and the rest builds.
// Limits: a file nested deeper than MAX_NESTING arrays and objects is refused whole; within
// it, children of any depth are built without recursion.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

class SceneBuilder {
 public:
  /// Arrays and objects a scene or prefab file may nest (512: each level of children takes
  /// two, so about 250 levels of objects).
  static constexpr size_t MAX_NESTING = 512;

  SceneBuilder();
  ~SceneBuilder();
  SceneBuilder(SceneBuilder&&) noexcept;
  SceneBuilder& operator=(SceneBuilder&&) noexcept;

  /// Reads scene text; false (logged with `path`) on bad JSON or a bad top level.
  bool Parse(const std::string& text, const std::string& path);
  /// The file's "name", or the file name without ".scene.json".
  [[nodiscard]] const std::string& Name() const;
  /// Object entries to build (a prefab instance counts as one).
  [[nodiscard]] size_t ObjectCount() const;
  [[nodiscard]] size_t BuiltCount() const;
  /// Builds up to `count` more entries into `scene`; true once every entry is built.
  bool BuildSome(Scene* scene, size_t count);
  /// Parents, resolves references and activates what was built. Once.
  void Activate();
  /// Every error so far, as logged.
  [[nodiscard]] const std::vector<std::string>& Errors() const;
  /// The built root objects, in file order.
  [[nodiscard]] std::vector<GameObject*> Roots() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
