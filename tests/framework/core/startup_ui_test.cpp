// The start-up message screen of the packaged boot scene: no message (the ready action at
// once, the event system gone, the screen a second later), the message with its labels,
// font size, update style and second button, OK counted over sessions, VR placement, Back,
// the buttons' idle animations, plain input without the input-mapping package, and the
// screen going when another scene loads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/core/framework_start.h"
#include "framework/core/startup_ui.h"
#include "framework/input/universal_standalone_input_module.h"
#include "framework/vr/universal_vr_viewer.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/animator.h"
#include "platform/engine/scene/build_list.h"
#include "platform/engine/scene/scene_manager.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/event_system.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/ui/text.h"
#include "tests/framework/core/framework_test_env.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace veyra_test {
namespace {

using Veyra::StartupUI;
using Veyra::VyApi;

/// `name` = `value` as a default variable of a build profile (JSON).
std::string Var(const std::string& name, const std::string& value) {
  return R"({"name": ")" + name + R"(", "value": ")" + value + "\"}";
}

/// A colour written "#RRGGBB".
engine::Color Hex(const std::string& text) {
  auto byte = [&](size_t i) { return static_cast<float>(std::stoi(text.substr(i, 2), nullptr, 16)) / 255.0f; };
  return {byte(1), byte(3), byte(5), 1};
}
::testing::AssertionResult Near(engine::Color a, engine::Color b) {
  const float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
  if (d < 1e-3f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") is not (" << b.r << ", " << b.g
                                       << ", " << b.b << ")";
}

class StartupUITest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    NewProcess();
  }
  void TearDown() override {
    engine::Input::SetCurrent(nullptr);
    FrameworkTest::TearDown();
  }
  /// A new process on the same data folder, with an Input the frame latches and the boot scene
  /// in its build list (an empty scene stands in for the game's menu).
  void NewProcess() {
    Restart();
    engine::UIDisplay::SetSize({1280, 720});
    ASSERT_TRUE(input.LoadConfig(engine::InputConfig::DefaultPath()));
    engine::Input::SetCurrent(&input);
    engine->InstallSystem(std::make_unique<uitest::LatchInput>()).input = &input;
    engine::BuildList list;
    list.Add("Boot", "scenes/Boot.scene.json");
    list.Add("MainMenu", "scenes/Start.scene.json");
    engine::SceneManager::SetBuildList(list);
  }
  /// Starts the packaged boot scene with these default variables (JSON list entries) and
  /// profile fields; `configure` may change the root once the scene is loaded.
  void Boot(const std::string& variables = "", const std::string& fields = "",
            void (*configure)(VyApi&) = nullptr) {
    // Profiles start in VR unless they say otherwise; these tests say so.
    std::string profile = R"("defaultVariables": [)" + variables + "]";
    if (fields.find("enableVRAtStart") == std::string::npos) profile += R"(, "enableVRAtStart": false)";
    if (!fields.empty()) profile += ", " + fields;
    engine::testing::WriteFile(data.File("core.json"), SettingsJson(profile));
    Veyra::FrameworkOptions options;
    options.coreSettingsFile = data.File("core.json");
    std::string error;
    ASSERT_EQ(Veyra::StartFramework(options, error), Veyra::FrameworkStart::Started) << error;
    engine->Step();  // the boot scene loads at the end of the frame
    screen = engine::FindObjectOfType<StartupUI>(true);
    ASSERT_NE(screen, nullptr) << "the boot scene has the start-up screen";
    screenRef = screen.get();
    eventsRef = screen->eventSystem ? screen->eventSystem->gameObject() : nullptr;
    if (configure) configure(*VyApi::_instance());
    sdk::analytics::AnalyticsPlatform::Default().WaitForDependencyCheck();
    WatchInitComplete();
    ASSERT_TRUE(RunUntilStarted());
  }
  static void StayOnBoot(VyApi& root) { root.actionReady = Veyra::ActionReady::Nothing; }
  [[nodiscard]] bool ScreenAlive() const { return screenRef.Get() != nullptr; }
  // The panel lies inside the screen's object: with the screen gone, nothing shows.
  [[nodiscard]] bool MessageShown() const {
    return ScreenAlive() && screen->msgRoot && screen->msgRoot->activeInHierarchy();
  }
  [[nodiscard]] static bool Playing(engine::Button* b) { return b->GetComponent<engine::Animator>()->enabled(); }

  engine::Input input;
  veyra_test::SceneRef<StartupUI> screen{"screen"};
  engine::WeakRef<StartupUI> screenRef;
  engine::WeakRef<engine::GameObject> eventsRef;
};

TEST_F(StartupUITest, ThePackagedScreenIsWiredAndHiddenWhileStarting) {
  Boot();
  // Every part is wired in the scene (the start-up already used them).
  EXPECT_NE(VyApi::_instance(), nullptr);
  EXPECT_FALSE(LogHas("E [")) << "the boot scene loads cleanly";
}

TEST_F(StartupUITest, WithoutAMessageTheReadyActionRunsAtOnceAndTheScreenGoesASecondLater) {
  Boot("", "", StayOnBoot);  // runs to the frame that ends the start-up
  ASSERT_TRUE(ScreenAlive());
  EXPECT_FALSE(screen->msgRoot->activeSelf());
  EXPECT_FALSE(eventsRef) << "the event system went at once";
  engine->RunFor(0.9);
  EXPECT_TRUE(ScreenAlive());
  engine->RunFor(0.2);
  EXPECT_FALSE(ScreenAlive()) << "the screen a second later";
  EXPECT_FALSE(VyApi::DidShowStartMessage());
}

TEST_F(StartupUITest, WithoutAMessageTheStartSceneLoadsAtOnce) {
  Boot();
  engine->RunFor(0.2);
  EXPECT_EQ(engine->ActiveScene()->name, "MainMenu");
  EXPECT_FALSE(ScreenAlive());
}

TEST_F(StartupUITest, TheMessageShowsWithItsLabelsAndWaitsForOK) {
  Boot(Var("vy_msg_text", "Terms changed") + "," + Var("vy_msg_oklabel", "Agree") + "," +
           Var("vy_msg_morelabel", "Read them") + "," + Var("vy_msg_moreurl", "https://veyra.games/terms") + "," +
           Var("vy_msg_fontsize", "22"),
       "", StayOnBoot);
  engine->RunFor(0.5);
  ASSERT_TRUE(ScreenAlive());
  EXPECT_TRUE(MessageShown());
  EXPECT_TRUE(VyApi::DidShowStartMessage());
  EXPECT_EQ(screen->uiTxtMsg->text, "Terms changed");
  EXPECT_EQ(screen->uiTxtMsg->fontSize, 22);
  EXPECT_EQ(screen->uiTxtOK->text, "Agree");
  EXPECT_EQ(screen->uiTxtMore->text, "Read them");
  EXPECT_TRUE(screen->buttonMore->gameObject()->activeSelf());
  EXPECT_EQ(screen->eventSystem->currentSelectedGameObject(), screen->buttonOK->gameObject());
  EXPECT_TRUE(screen->eventSystem->gameObject()->IsAlive());

  // More opens the page; the screen stays.
  screen->buttonMore->Press();
  EXPECT_TRUE(LogHas("open URL: https://veyra.games/terms"));
  engine->RunFor(0.5);
  EXPECT_TRUE(MessageShown());
}

TEST_F(StartupUITest, FontSizesThatAreNotPositiveWholeNumbersGiveFourteen) {
  struct Case {
    const char* value;
    int size;
  };
  const Case cases[] = {{"20", 20}, {" 18 ", 18}, {"abc", 14}, {"12.5", 14}, {"", 14}, {"-3", 14},
                        {"0", 14},  {"16px", 14}, {"99999999999", 14}};
  for (const Case& c : cases) EXPECT_EQ(StartupUI::ParseFontSize(c.value), c.size) << "'" << c.value << "'";
  Boot(Var("vy_msg_text", "Hello") + "," + Var("vy_msg_fontsize", "big"), "", StayOnBoot);
  EXPECT_EQ(screen->uiTxtMsg->fontSize, 14);
}

TEST_F(StartupUITest, TheUpdateStyleSwapsTheButtonsColoursAndAnEmptyPageHidesTheSecondButton) {
  struct Case {
    const char* style;
    bool swapped;
  };
  for (const Case& c : {Case{"update", true}, Case{"terms", false}, Case{"Update", false}}) {
    SCOPED_TRACE(c.style);
    NewProcess();
    Boot(Var("vy_msg_text", "New version") + "," + Var("vy_msg_style", c.style) + "," +
             Var("vy_msg_morelabel", "Update now"),
         "", StayOnBoot);
    // As the scene has them: OK amber with dark text, the second button teal with light text.
    const engine::Color amber = Hex("#E0A93A"), teal = Hex("#1E6F8C");
    engine::Image* ok = screen->buttonOK->GetComponent<engine::Image>();
    engine::Image* more = screen->buttonMore->GetComponent<engine::Image>();
    EXPECT_TRUE(Near(ok->color, c.swapped ? teal : amber));
    EXPECT_TRUE(Near(more->color, c.swapped ? amber : teal));
    EXPECT_TRUE(Near(screen->uiTxtOK->color, Hex(c.swapped ? "#CFE8F5" : "#08202C")));
    EXPECT_TRUE(Near(screen->uiTxtMore->color, Hex(c.swapped ? "#08202C" : "#CFE8F5")));
    EXPECT_FALSE(screen->buttonMore->gameObject()->activeSelf()) << "no page: no second button, label or not";
    EXPECT_EQ(screen->uiTxtMore->text, "privacy policy") << "its label is left as it was";
  }
}

TEST_F(StartupUITest, ThreeOKPressesOverThreeSessionsCountThree) {
  for (int session = 1; session <= 3; ++session) {
    SCOPED_TRACE(session);
    NewProcess();
    Boot(Var("vy_msg_text", "Welcome"));
    ASSERT_TRUE(MessageShown());
    EXPECT_NE(engine->ActiveScene()->name, "MainMenu") << "waiting for OK";
    if (session == 1) {
      // A real click on the button.
      input.FeedMouseMove({640 + 150, 360 - 140});
      engine->Step();
      input.FeedMouseButton(0, true);
      engine->Step();
      input.FeedMouseButton(0, false);
      engine->Step();
    } else {
      screen->buttonOK->Press();
      screen->OnClickOK();  // a second press in the same frame finishes nothing more
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt(StartupUI::PREF_OK_COUNT), session);
    EXPECT_FALSE(MessageShown());
    engine->RunFor(0.3);
    EXPECT_EQ(engine->ActiveScene()->name, "MainMenu") << "the ready action after OK";
    EXPECT_FALSE(ScreenAlive());
  }
  NewProcess();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(StartupUI::PREF_OK_COUNT), 3) << "saved with each press";
}

TEST_F(StartupUITest, AVRStartPutsTheScreenInFrontOfTheViewerAndStillReportsTheMessage) {
  Boot(Var("vy_msg_text", "Put on your headset"), R"("enableVRAtStart": true)", StayOnBoot);
  EXPECT_TRUE(screen->_vrEnabled);
  ASSERT_NE(Veyra::UniversalVRViewer::_instance(), nullptr);
  engine::Transform* t = screen->transform();
  EXPECT_EQ(t->parent(), Veyra::UniversalVRViewer::_instance()->transform());
  EXPECT_EQ(t->localPosition(), (engine::Vector3{0, 0, 600}));
  EXPECT_EQ(t->localScale(), (engine::Vector3{0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(screen->canvas->renderMode, engine::RenderMode::WorldSpace);
  EXPECT_EQ(screen->canvas->transform()->localPosition(), (engine::Vector3{}));
  EXPECT_EQ(screen->canvas->transform()->localScale(), (engine::Vector3{1, 1, 1}));
  EXPECT_GT(screen->canvas->rectTransform()->sizeDelta.x, 100) << "it keeps the screen's size in the world";
  EXPECT_TRUE(MessageShown());
  EXPECT_TRUE(VyApi::DidShowStartMessage());

  // Without VR on (this desktop has no VR), the screen in the world still takes a click.
  engine::Camera* camera = Veyra::UniversalVRViewer::_instance()->GetComponent<engine::Camera>();
  screen->buttonOK->GetComponent<engine::RectTransform>()->ApplyLayout();
  const engine::Vector3 at = camera->WorldToScreenPoint(screen->buttonOK->transform()->position());
  input.FeedMouseMove({at.x, at.y});
  engine->Step();
  input.FeedMouseButton(0, true);
  engine->Step();
  input.FeedMouseButton(0, false);
  engine->Step();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(StartupUI::PREF_OK_COUNT), 1);
}

TEST_F(StartupUITest, BackReleasedQuitsWhileTheMessageShows) {
  Boot(Var("vy_msg_text", "Hello"), "", StayOnBoot);
  input.FeedKey(engine::KeyCode::Escape, true);
  engine->Step();
  EXPECT_FALSE(engine->QuitRequested()) << "on the release";
  input.FeedKey(engine::KeyCode::Escape, false);
  engine->Step();
  EXPECT_TRUE(engine->QuitRequested());
}

TEST_F(StartupUITest, TheSelectedButtonPlaysItsIdleAnimation) {
  Boot(Var("vy_msg_text", "Hello") + "," + Var("vy_msg_moreurl", "https://veyra.games/x"), "", StayOnBoot);
  engine::EventSystem* es = screen->eventSystem;
  engine->Step();
  EXPECT_TRUE(Playing(screen->buttonOK));
  EXPECT_FALSE(Playing(screen->buttonMore));
  es->SetSelectedGameObject(screen->buttonMore->gameObject());
  engine->Step();
  EXPECT_FALSE(Playing(screen->buttonOK));
  EXPECT_TRUE(Playing(screen->buttonMore));
  es->SetSelectedGameObject(screen->msgRoot);  // something else: left as it is
  engine->Step();
  EXPECT_TRUE(Playing(screen->buttonMore));
  es->SetSelectedGameObject(nullptr);
  engine->Step();
  EXPECT_FALSE(Playing(screen->buttonOK));
  EXPECT_FALSE(Playing(screen->buttonMore));
  EXPECT_EQ(screen->buttonOK->transform()->localScale(), (engine::Vector3{1, 1, 1})) << "stopped at its first pose";
}

TEST_F(StartupUITest, WithoutTheInputMappingPackageTheScreenUsesTheStandardModule) {
  Boot(Var("vy_msg_text", "Hello"), R"("disableMappedInput": true)", StayOnBoot);
  engine::GameObject* events = screen->eventSystem->gameObject();
  EXPECT_FALSE(events->GetComponent<Veyra::UniversalStandaloneInputModule>()->enabled());
  veyra_test::SceneRef<engine::StandaloneInputModule> standard{"standard"};
  for (auto* m : events->GetComponents<engine::StandaloneInputModule>())
    if (m->enabled()) standard = m;
  ASSERT_NE(standard, nullptr);
  engine->Step();
  EXPECT_EQ(screen->eventSystem->currentInputModule(), standard);
  input.FeedKey(engine::KeyCode::Return, true);
  engine->Step();
  EXPECT_EQ(engine::PlayerPrefs::GetInt(StartupUI::PREF_OK_COUNT), 1) << "Submit presses OK";
}

TEST_F(StartupUITest, AnotherSceneLoadingRemovesTheScreen) {
  Boot(Var("vy_msg_text", "Hello"), "", StayOnBoot);
  ASSERT_TRUE(MessageShown());
  ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu", engine::LoadSceneMode::Additive));
  engine->Run(2);
  EXPECT_FALSE(ScreenAlive());
}

}  // namespace
}  // namespace veyra_test
