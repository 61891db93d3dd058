// The program's start-up screen: there from the first frame (before the boot scene has
// loaded), its bar filling with the framework's start-up, gone in the frame the menu has
// loaded; and, run as a user would, the first frame is the title, not black, and the
// README's off-screen example captures the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <stb_image.h>

#include "app/startup_screen.h"
#include "framework/core/framework_start.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text.h"
#include "platform/engine/ui/ui_components.h"
#include "platform/engine/ui/ui_display.h"
#include "tests/app/run_command.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/support/scene_ref.h"

namespace fs = std::filesystem;

namespace veyra_test {
namespace {

using app::StartupScreen;

class StartupScreenTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::UIDisplay::SetSize({1280, 720});
    engine::RegisterUIComponents();
    engine::BuildList list;
    list.Add("Boot", "scenes/Boot.scene.json");
    list.Add("MainMenu", "scenes/Start.scene.json");  // an empty scene stands in for the menu
    engine::SceneManager::SetBuildList(list);
    engine::testing::WriteFile(data.File("core.json"), SettingsJson(R"("enableVRAtStart": false)"));
  }
};

TEST_F(StartupScreenTest, ShowsFromTheFirstFrameFillsWithStartUpAndGoesWhenTheMenuHasLoaded) {
  SceneRef<StartupScreen> screen{"screen"};
  screen = app::BuildStartupScreen(Veyra::BOOT_SCENE);
  engine::WeakRef<engine::GameObject> object(screen->gameObject());
  ASSERT_NE(screen->title, nullptr);
  EXPECT_EQ(screen->title->text, "Veyra Runner");
  Veyra::FrameworkOptions options;
  options.coreSettingsFile = data.File("core.json");
  std::string error;
  ASSERT_EQ(Veyra::StartFramework(options, error), Veyra::FrameworkStart::Started) << error;

  // In the menu's first frame the screen must already be gone: it hides as the menu arrives.
  bool hiddenWhenTheMenuArrived = false;
  const int id = engine::SceneManager::sceneLoaded().Add([&](engine::Scene* scene, engine::LoadSceneMode) {
    if (scene->name != "MainMenu") return;
    hiddenWhenTheMenuArrived = !object || !object->activeInHierarchy();
  });
  std::vector<float> shown{screen->ShownProgress()};
  float lastTarget = -1;  // where the bar was heading in the menu's last frame before it came

  engine->Step();  // the first frame: drawn with the screen; the boot scene loads at its end
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->activeInHierarchy());
  ASSERT_NE(engine::SceneManager::GetSceneByName("Boot"), nullptr);
  engine->Step();
  ASSERT_TRUE(object) << "the boot scene's load leaves it";
  EXPECT_TRUE(object->activeInHierarchy());

  sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
  WatchInitComplete();
  ASSERT_TRUE(engine->RunUntil(
      [&] {
        if (object && object->activeInHierarchy()) {
          shown.push_back(screen->ShownProgress());
          lastTarget = screen->TargetProgress();
        }
        return !object;
      },
      60 * 30))
      << "the screen never went";
  engine::SceneManager::sceneLoaded().Remove(id);
  EXPECT_TRUE(completed_);
  EXPECT_TRUE(hiddenWhenTheMenuArrived);
  ASSERT_NE(engine::SceneManager::GetActiveScene(), nullptr);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name, "MainMenu");
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the bar never goes back";
  EXPECT_EQ(shown.front(), 0.0f);
  EXPECT_EQ(lastTarget, 1.0f) << "heading for full once start-up ended";
  EXPECT_GT(shown.back(), 0.6f) << "most of the way by the time the menu came";
  const size_t distinct = std::unique(shown.begin(), shown.end()) - shown.begin();
  EXPECT_GT(distinct, 10u) << "it moves on the way, not in a jump at the end";
}

// A start message reads over the backdrop alone; the screen stays until OK opens the menu.
TEST_F(StartupScreenTest, AStartMessageReadsOverTheBackdropWithoutTitleOrBar) {
  engine::testing::WriteFile(data.File("core.json"),
                             SettingsJson(R"("enableVRAtStart": false, "defaultVariables": [ {"name": "vy_msg_text", "value": "Hello"} ])"));
  SceneRef<StartupScreen> screen{"screen"};
  screen = app::BuildStartupScreen(Veyra::BOOT_SCENE);
  engine::WeakRef<engine::GameObject> object(screen->gameObject());
  Veyra::FrameworkOptions options;
  options.coreSettingsFile = data.File("core.json");
  std::string error;
  ASSERT_EQ(Veyra::StartFramework(options, error), Veyra::FrameworkStart::Started) << error;
  engine->Step();
  sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
  WatchInitComplete();
  ASSERT_TRUE(RunUntilStarted());
  engine->RunFor(0.5);
  ASSERT_TRUE(Veyra::VyApi::DidShowStartMessage());
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->activeInHierarchy()) << "the backdrop stays under the message";
  EXPECT_FALSE(screen->title->gameObject()->activeInHierarchy());
  EXPECT_FALSE(screen->bar->gameObject()->activeInHierarchy());
}

// ---------------------------------------------------------------- the program

using app::testing::Binary;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  // Share of the pixels for which `test(r, g, b)` holds.
  template <class Test>
  [[nodiscard]] double Share(Test test) const {
    if (rgba.empty()) return 0;
    long n = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) n += test(rgba[i], rgba[i + 1], rgba[i + 2]) ? 1 : 0;
    return static_cast<double>(n) / (static_cast<double>(rgba.size()) / 4);
  }
};

Picture Load(const fs::path& path) {
  Picture p;
  int n = 0;
  unsigned char* px = stbi_load(path.string().c_str(), &p.width, &p.height, &n, 4);
  if (!px) return p;
  p.rgba.assign(px, px + static_cast<size_t>(p.width) * p.height * 4);
  stbi_image_free(px);
  return p;
}

bool Black(int r, int g, int b) { return r < 12 && g < 12 && b < 12; }
bool White(int r, int g, int b) { return r > 230 && g > 230 && b > 230; }
// The start-up screen's deep water.
bool DeepWater(int r, int g, int b) { return r < 12 && g > 20 && g < 36 && b > 34 && b < 50; }
// The menu's panorama: light water, bluer than it is white.
bool LightWater(int r, int /*g*/, int b) { return b > 150 && r < 140 && b - r > 60; }

class StartupProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = app::testing::FreshTestFolder("veyra-startup");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(StartupProgramTest, TheFirstFrameShowsTheTitleOnDeepWaterNotBlack) {
  const fs::path shot = dir / "first.png";
  auto r = app::testing::RunCommand("'" + Binary() + "' --headless --frames 1 --screenshot '" + shot.string() + "' --data-dir '" +
                                    dir.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Picture p = Load(shot);
  ASSERT_EQ(p.width, 1280) << r.output;
  EXPECT_LT(p.Share(Black), 0.01) << "a black screen";
  EXPECT_GT(p.Share(DeepWater), 0.8) << "the start-up screen's backdrop";
  EXPECT_GT(p.Share(White), 0.005) << "the title";
}

// The README's example of a window run with no X server: its picture is the menu.
TEST_F(StartupProgramTest, TheReadmeOffScreenExampleCapturesTheMenu) {
  const fs::path shot = dir / "out.png";
  auto r = app::testing::RunCommand("env -u DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + Binary() +
                                    "' --frames 120 --screenshot '" + shot.string() + "' --data-dir '" + dir.string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("Initialize Menu"), std::string::npos) << r.output;
  Picture p = Load(shot);
  ASSERT_EQ(p.width, 1280) << r.output;
  EXPECT_GT(p.Share(LightWater), 0.2) << "the menu's panorama";
  EXPECT_LT(p.Share(DeepWater), 0.05) << "still the start-up screen";
}

}  // namespace
}  // namespace veyra_test
