// SceneManager: loads scenes of the build list (or by asset path) into the current engine.
// LoadScene happens at the end of the frame. Single unloads every loaded scene except the
// persistent one (objects get OnDisable/OnDestroy), builds the new scene, makes it the
// active one and activates it as a whole; Additive adds it beside the others. Then the
// sceneLoaded subscribers run. A name that is neither in the build list nor a scene file
// is an error and nothing is unloaded; neither is anything when the file is missing,
// refused or malformed. Every load that fails, queued or async, ends with the
// sceneLoadFailed subscribers told the scene and the cause, at the end of the frame, so
// whoever waits for the scene can give up instead of waiting for ever.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/engine/scene/async_operation.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/callback_list.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  /// Queues a load for the end of this frame; false (logged) when the scene is unknown.
  static bool LoadScene(const std::string& nameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
  static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  /// Starts a load spread over frames; never null (an unknown scene gives a failed operation).
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& nameOrPath,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);

  /// The scene new objects go to.
  [[nodiscard]] static Scene* GetActiveScene();
  /// Makes a loaded scene the active one; false for null or a scene still loading.
  static bool SetActiveScene(Scene* scene);
  /// A loaded scene by name, or null.
  [[nodiscard]] static Scene* GetSceneByName(const std::string& name);
  /// A loaded scene by build index, or null.
  [[nodiscard]] static Scene* GetSceneByBuildIndex(int buildIndex);
  /// The loaded scene at `index` (0..sceneCount-1), or null.
  [[nodiscard]] static Scene* GetSceneAt(int index);
  /// Loaded scenes, not counting the persistent one or scenes still loading.
  [[nodiscard]] static int sceneCount();
  [[nodiscard]] static int sceneCountInBuildSettings();

  /// Subscribers called after a scene is loaded and activated, with the scene and the mode.
  [[nodiscard]] static CallbackList<Scene*, LoadSceneMode>& sceneLoaded();
  /// Subscribers called when a load fails: (the scene's name or path, the short cause).
  [[nodiscard]] static CallbackList<const std::string&, const std::string&>& sceneLoadFailed();
  /// Subscribers called when the active scene changes: (previous or null if unloaded, new).
  [[nodiscard]] static CallbackList<Scene*, Scene*>& activeSceneChanged();

  /// The build list (read from assets/scenes/build-list.json on first use).
  [[nodiscard]] static const BuildList& GetBuildList();
  /// Replaces the build list (tests, asset bundles).
  static void SetBuildList(BuildList list);
  /// Objects an async load builds per frame (usually 32).
  static void SetAsyncObjectsPerFrame(size_t count);
};

}  // namespace engine
