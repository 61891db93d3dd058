// Fixture of the look tests: a fresh engine on the simulated clock with the game's and the
// look's components registered, the log captured, and helpers that build a prefab or scene
// text and report what the builder complained about.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_components.h"
#include "game/look/look_registry.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/scene/scene_builder.h"

namespace look_test {

// Modules carry the track's ModuleController; where the track's code is not linked in, a
// component of that name without behaviour lets the prefabs build.
class ModuleControllerStandIn final : public engine::Component {
 public:
  ENGINE_COMPONENT(ModuleControllerStandIn)
};

/// A fresh look process state with every component the look's prefabs name registered.
inline void PrepareLookComponents() {
  RegisterGameComponents();
  RegisterLookComponents();
  if (!engine::ComponentRegistry::IsRegistered("ModuleController"))
    engine::ComponentRegistry::Register<ModuleControllerStandIn>("ModuleController");
}

class LookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareLookComponents();
    engine::Log::BeginCapture();
  }
  void TearDown() override {
    engine::Log::EndCapture();
  }

  /// Builds scene text into the active scene; returns the roots, `errors` gets the builder's complaints.
  std::vector<engine::GameObject*> Build(const std::string& text, std::vector<std::string>* errors = nullptr) {
    engine::SceneBuilder builder;
    EXPECT_TRUE(builder.Parse(text, "look-test.scene.json"));
    builder.BuildSome(engine.ActiveScene(), 100000);
    builder.Activate();
    if (errors) *errors = builder.Errors();
    return builder.Roots();
  }

  /// One instance of a prefab at the origin.
  engine::GameObject* BuildPrefab(const std::string& path, std::vector<std::string>* errors = nullptr) {
    auto roots = Build(R"({ "objects": [ { "prefab": ")" + path + R"(" } ] })", errors);
    return roots.empty() ? nullptr : roots.front();
  }

  /// Captured log lines at error level, but for the track's own complaint that a module
  /// was given no player (a scene wires that, never the prefab).
  static std::vector<std::string> LoggedErrors() {
    std::vector<std::string> out;
    for (const engine::LogEntry& e : engine::Log::Captured())
      if (e.level == engine::LogLevel::Error && !(e.tag == "runner" && e.text.find("has no player") != std::string::npos))
        out.push_back(e.Format());
    return out;
  }

  engine::Engine engine;
};

}  // namespace look_test
