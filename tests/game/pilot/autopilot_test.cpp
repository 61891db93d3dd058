// Autopilot: in small scenes of the game's names it presses the buttons a player would, in
// the order the flow needs, through touches and the Back key only; it flies around an
// obstacle and towards a coin by dragging the view; as a novice it flies by arrow-key taps
// only, late and on what is near; it looks around in an experience and leaves through its
// menu button; the same seed gives the same touches.
#include "game/pilot/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/camera/camera_rotation.h"
#include "game/menu/level_choice.h"
#include "game/runner/run_source.h"
#include "game/runner/run_summary.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/physics/box_collider.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/slider.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace {

using namespace engine;

// Stands in for the menu's level button: the autopilot reads only the level it opens.
class StandInLevel final : public LevelChoice {
 public:
  ENGINE_COMPONENT(StandInLevel)
  std::string levelId;
  [[nodiscard]] const std::string& OpensLevel() const override { return levelId; }
};

// Stands in for the runner: the player drifts the way the view turns, the track comes closer.
// Its look gives the oxygen the test sets.
class StandInRunner final : public RunSource {
 public:
  ENGINE_COMPONENT(StandInRunner)
  Transform* camera = nullptr;
  std::vector<Transform*> track;
  float oxygen = 100;
  [[nodiscard]] RunLook Look() const override {
    RunLook look;
    look.minBounds = {-6, 0.5f};
    look.maxBounds = {6, 6};
    look.oxygen = oxygen;
    look.levelSpeed = 10;
    return look;
  }
  void StopRun() override {}
  void Update() override {
    float dt = 1.0f / 60;
    Vector3 e = camera->localEulerAngles();
    auto wrap = [](float a) { return a > 180 ? a - 360 : a; };
    Vector3 p = transform()->position();
    p.x = std::clamp(p.x + wrap(e.y) / 90 * 15 * dt, -6.0f, 6.0f);
    p.y = std::clamp(p.y - wrap(e.x) / 90 * 15 * dt, 0.5f, 6.0f);
    transform()->set_position(p);
    for (Transform* t : track) t->set_position(t->position() + Vector3{0, 0, -10 * dt});
  }
};

// Stands in for the game's key steering: the view turns at a rate while an arrow key is held
// and eases back to straight ahead once it is let go. It sets the view's angles last in the
// frame, so it alone decides them.
class StandInKeyTurn final : public Behaviour {
 public:
  ENGINE_COMPONENT(StandInKeyTurn)
  float yaw = 0, pitch = 0;
  void LateUpdate() override {
    const float dt = 1.0f / 60;
    auto held = [](KeyCode k) { return Input::GetKey(k) ? 1.0f : 0.0f; };
    const float h = held(KeyCode::RightArrow) - held(KeyCode::LeftArrow);
    const float v = held(KeyCode::UpArrow) - held(KeyCode::DownArrow);
    const float back = 1 - std::exp(-4 * dt);
    yaw = h != 0 ? std::clamp(yaw + h * 120 * dt, -80.0f, 80.0f) : yaw - yaw * back;
    pitch = v != 0 ? std::clamp(pitch - v * 60 * dt, -40.0f, 40.0f) : pitch - pitch * back;
    transform()->set_localEulerAngles({pitch, yaw, 0});
  }
};

class AutopilotTest : public uitest::UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    Screen::SetResolution(800, 600);
    MakeEventSystem();
    canvas = MakeCanvas("Canvas");
  }
  void TearDown() override {
    pilot.reset();
    UIFixture::TearDown();
  }
  void Start(const std::string& scene, AutopilotSettings settings = {}) {
    engine.ActiveScene()->name = scene;
    pilot = std::make_unique<Autopilot>(std::move(settings));
  }
  // One frame: the autopilot feeds its input, then the engine runs the frame.
  void Frame() {
    pilot->Pump(input, ++frame, now);
    Step();
    now += 1.0 / 60;
    if (state().GetKeyDown(KeyCode::Escape)) pressed.push_back("Back");
    if (state().TouchCount() > 0) touches.push_back(state().GetTouch(0));
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(std::lround(s * 60)); ++i) Frame();
  }
  Button* MakeButton(const std::string& name, Vector2 centre, GameObject* parent = nullptr) {
    Button* b = Make<Button>(parent ? parent : canvas.get(), name, centre, {160, 60});
    b->gameObject()->AddComponent<Image>();
    b->onClick.AddListener([this, name] { pressed.push_back(name); });
    return b;
  }
  void EndRun() { RunEvents::OnRunEnded().Invoke(RunSummary{}); }

  // The player with its drag camera and a stand-in runner.
  struct Track {
    veyra_test::SceneRef<GameObject> player;
    veyra_test::SceneRef<CameraRotation> rotation;
    veyra_test::SceneRef<StandInRunner> runner;
  };
  Track MakeTrack() {
    Track t{};
    t.player = GameObject::Create("Player");
    t.player->transform()->set_position({0, 3, 0});
    GameObject* cameraObject = GameObject::Create("Main Camera", t.player);
    cameraObject->tag = "MainCamera";
    cameraObject->AddComponent<Camera>();
    t.rotation = cameraObject->AddComponent<CameraRotation>();
    t.runner = t.player->AddComponent<StandInRunner>();
    t.runner->camera = cameraObject->transform();
    return t;
  }
  GameObject* MakeThing(const std::string& tag, Vector3 at, Vector3 size) {
    GameObject* go = GameObject::Create(tag);
    go->tag = tag;
    go->transform()->set_position(at);
    go->AddComponent<BoxCollider>()->size = size;
    return go;
  }
  InputState& state() { return input.State(); }

  veyra_test::SceneRef<GameObject> canvas{"canvas"};
  std::unique_ptr<Autopilot> pilot;
  int64_t frame = 0;
  double now = 0;
  // Names of clicked buttons, and "Back" for the Back key, in order. Tests clear it between phases
  // so that each comparison covers one phase only.
  std::vector<std::string> pressed;
  // The first touch of each frame that has one, phases included, so a single drag gives many
  // entries.
  std::vector<Touch> touches;
};

}  // namespace

TEST_F(AutopilotTest, GameOverRetriesUntilTheRunsAreDoneThenGoesToTheMenu) {
  MakeButton("RetryButton", {-100, 0});
  MakeButton("MenuButton", {100, 0});
  AutopilotSettings settings;
  // With two runs wanted, the first end leaves one to go and leads to a retry, and the second
  // makes the autopilot leave.
  settings.runs = 2;
  Start("GamePlayGameOver", settings);
  EndRun();
  Seconds(1.4);
  EXPECT_TRUE(pressed.empty()) << "it reads the score first";
  Seconds(1.0);
  EXPECT_EQ(pressed, std::vector<std::string>{"RetryButton"});
  Seconds(2.0);
  EXPECT_EQ(pressed.size(), 1u) << "one press, no double click while the scene changes";
  EXPECT_FALSE(pilot->leaving());

  EndRun();
  EXPECT_TRUE(pilot->leaving());
  // One frame under another name makes the return to the game over scene a new arrival. Without
  // it, the single press already made there would still count.
  engine.ActiveScene()->name = "other";
  Frame();
  engine.ActiveScene()->name = "GamePlayGameOver";
  pressed.clear();
  Seconds(2.5);
  EXPECT_EQ(pressed, std::vector<std::string>{"MenuButton"}) << "after the last run: the menu";
  EXPECT_EQ(pilot->runsEnded(), 2);
}

TEST_F(AutopilotTest, MenuPicksTheLevelInNormalModeAndAfterTheLastRunGoesBack) {
  GameObject* choice = GameObject::Create("ModeChoice", canvas);
  choice->AddComponent<RectTransform>();
  MakeButton("VRButton", {-100, -150}, choice);
  MakeButton("NormalButton", {100, -150}, choice);
  choice->SetActive(false);
  Button* other = MakeButton("KelpButton", {-200, 100});
  other->gameObject()->AddComponent<StandInLevel>()->levelId = "ExperienceKelp";
  Button* runner = MakeButton("RunnerButton", {200, 100});
  runner->gameObject()->AddComponent<StandInLevel>()->levelId = "GameplayMode";
  runner->onClick.AddListener([choice] { choice->SetActive(true); });

  AutopilotSettings settings;
  settings.runs = 1;
  Start("MainMenu", settings);
  Seconds(4);
  EXPECT_EQ(pressed, (std::vector<std::string>{"RunnerButton", "NormalButton"}));
  for (const Touch& t : touches) EXPECT_EQ(t.fingerId, 0);

  EndRun();
  engine.ActiveScene()->name = "GamePlayGameOver";
  Frame();
  engine.ActiveScene()->name = "MainMenu";
  pressed.clear();
  Seconds(2);
  EXPECT_EQ(pressed, std::vector<std::string>{"Back"}) << "done: Back asks the exit question";
}

TEST_F(AutopilotTest, ButtonsThatCannotBePressedAreLeftAloneAndAMissingLevelIsReported) {
  Button* runner = MakeButton("RunnerButton", {200, 100});
  runner->gameObject()->AddComponent<StandInLevel>()->levelId = "GameplayMode";
  runner->set_interactable(false);
  Button* hidden = MakeButton("NormalButton", {0, -150});
  hidden->gameObject()->SetActive(false);
  Start("MainMenu");
  Seconds(7);
  EXPECT_TRUE(pressed.empty());
  EXPECT_TRUE(touches.empty()) << "no touch at all: nothing it could press";
  EXPECT_TRUE(Log::CapturedContains("no button for the level 'GameplayMode' in the menu", LogLevel::Warning));
}

TEST_F(AutopilotTest, TheExitQuestionIsAnsweredYesOnlyWhenTheRunsAreDone) {
  for (bool done : {false, true}) {
    SCOPED_TRACE(done ? "runs done" : "runs to go");
    pressed.clear();
    AutopilotSettings settings;
    settings.runs = 1;
    Start("ExitScreen", settings);
    // Start has just made a new autopilot, so this event is the only run it knows of. On the first
    // pass it knows of none and has to answer no.
    if (done) EndRun();
    // The buttons from the first pass are still on the canvas in the second, and a second pair
    // would leave two buttons of each name.
    if (!GameObject::Find("YesButton")) {
      MakeButton("YesButton", {-100, 0});
      MakeButton("NoButton", {100, 0});
    }
    Seconds(2);
    EXPECT_EQ(pressed, std::vector<std::string>{done ? "YesButton" : "NoButton"});
  }
}

TEST_F(AutopilotTest, FliesAroundAnObstacleAndTowardsACoinByDraggingTheView) {
  Track track = MakeTrack();
  // The wall spans x -2.5 to 2.5 and y -0.5 to 6.5. The runner keeps the player within y 0.5 to 6,
  // so the only way past is at a side, and the coin at x 4.5 draws it to the right.
  GameObject* wall = MakeThing("Obstacle", {0, 3, 30}, {5, 7, 1});
  GameObject* coin = MakeThing("Coin", {4.5f, 3, 36}, {1, 1, 1});
  track.runner->track = {wall->transform(), coin->transform()};

  Start("GameplayMode");
  float closestToCoin = 100, maxYaw = 0;
  bool hit = false;
  // Four seconds cover both meetings: the wall arrives after 3 seconds and the coin, at z 36,
  // after 3.6.
  for (int i = 0; i < 60 * 4; ++i) {
    Frame();
    Vector3 p = track.player->transform()->position();
    Vector3 w = wall->transform()->position();
    // The wall is 1 deep and 5 wide, so these are its half sizes. Height is left out because the
    // wall covers the player's whole range of it.
    if (std::fabs(w.z - p.z) < 0.5f && std::fabs(p.x - w.x) < 2.5f) hit = true;
    closestToCoin = std::min(closestToCoin, (coin->transform()->position() - p).Magnitude());
    float yaw = track.rotation->transform()->localEulerAngles().y;
    maxYaw = std::max(maxYaw, yaw > 180 ? yaw - 360 : yaw);
  }
  EXPECT_FALSE(hit) << "the jet passes beside the wall";
  EXPECT_LT(closestToCoin, 1.5f) << "and flies through the coin";
  EXPECT_GT(maxYaw, 10) << "by turning the view right";
  ASSERT_FALSE(touches.empty());
  EXPECT_EQ(touches.front().phase, TouchPhase::Began);
  bool moved = false;
  for (const Touch& t : touches) moved = moved || t.phase == TouchPhase::Moved;
  EXPECT_TRUE(moved) << "it steers by dragging";

  track.rotation->set_enabled(false);  // paused, boosting or over: the view does not turn
  Frame();
  Frame();
  // Touches are recorded only in frames that have one, so the lift shows either as a last entry
  // that ended or as no touch now.
  EXPECT_TRUE(touches.back().phase == TouchPhase::Ended || state().TouchCount() == 0) << "the finger lifts";
}

TEST_F(AutopilotTest, ANoviceFliesTowardsACoinOnceNearByArrowKeyTapsAndNeverTouches) {
  Track track = MakeTrack();
  track.rotation->gameObject()->AddComponent<StandInKeyTurn>();
  // 45 m ahead, coming at 10 m/s: within the novice's 25 m from 2 s on.
  GameObject* coin = MakeThing("Coin", {4, 3, 45}, {1, 1, 1});
  track.runner->track = {coin->transform()};
  AutopilotSettings settings;
  settings.skill = AutopilotSkill::Novice;
  Start("GameplayMode", settings);
  const KeyCode arrows[] = {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow};
  std::vector<double> rightDown, rightUp;
  double seenAt = -1;  // when it could first see the coin
  float closest = 100;
  while (now < 4.5) {
    const double t = now;  // what the autopilot's clock reads this frame
    if (seenAt < 0 && coin->transform()->position().z - 0.5f <= 25) seenAt = t;
    Frame();
    if (state().GetKeyDown(KeyCode::RightArrow)) rightDown.push_back(t);
    if (state().GetKeyUp(KeyCode::RightArrow)) rightUp.push_back(t);
    int held = 0;
    for (KeyCode k : arrows) held += state().GetKey(k) ? 1 : 0;
    EXPECT_LE(held, 1) << "one key at a time";
    closest = std::min(closest, std::fabs(track.player->transform()->position().x - 4));
  }
  EXPECT_TRUE(touches.empty()) << "no finger, no mouse in a run";
  ASSERT_GE(rightDown.size(), 2u) << "it taps right";
  ASSERT_GT(seenAt, 1.5);
  EXPECT_GE(rightDown.front(), seenAt + 0.35 - 1e-6) << "only once the coin is near, a reaction time later";
  EXPECT_LT(rightDown.front(), seenAt + 0.35 + 0.05) << "but then at once";
  ASSERT_GE(rightUp.size(), 2u);
  for (size_t i = 0; i < rightUp.size() && i < rightDown.size(); ++i) {
    EXPECT_GE(rightUp[i] - rightDown[i], 0.1 - 1e-6) << i;
    EXPECT_LE(rightUp[i] - rightDown[i], 0.3 + 1e-6) << i;
  }
  EXPECT_LT(closest, 1.0f) << "the jet came to the coin's line";

  track.rotation->set_enabled(false);  // paused, boosting or over: hands off
  Frame();
  Frame();
  for (KeyCode k : arrows) EXPECT_FALSE(state().GetKey(k));
}

TEST_F(AutopilotTest, ATurnWiderThanOneDragAllowsIsMadeInSeveralGrips) {
  Track track = MakeTrack();
  // The view starts turned far right; the coin is far left: more than one drag across the screen.
  track.rotation->transform()->set_localEulerAngles({0, 60, 0});
  // Switching the camera off and on makes it start from the angles just set. Otherwise its next
  // turn could begin from the earlier ones.
  track.rotation->set_enabled(false);
  track.rotation->set_enabled(true);
  // The coin comes only 20 units nearer in the two seconds below, so it stays ahead for the whole
  // turn. At a yaw of 60 the player first drifts right at 10 units a second, which the turn has to
  // undo.
  GameObject* coin = MakeThing("Coin", {-5, 3, 60}, {1, 1, 1});
  track.runner->track = {coin->transform()};
  Start("GameplayMode");
  float leftmost = 180;
  for (int i = 0; i < 120; ++i) {
    Frame();
    float yaw = track.rotation->transform()->localEulerAngles().y;
    leftmost = std::min(leftmost, yaw > 180 ? yaw - 360 : yaw);
  }
  EXPECT_LT(leftmost, -10) << "the view came round to the left";
  EXPECT_LT(track.player->transform()->position().x, -2);
  int grips = 0;
  // Each grip begins exactly once, so counting the Began phases counts the grips.
  for (const Touch& t : touches) grips += t.phase == TouchPhase::Began;
  EXPECT_GE(grips, 2) << "it lifted at the edge and set down again";
}

TEST_F(AutopilotTest, WithTheOxygenShownLowItGoesForOxygenBeforeCoins) {
  for (float bar : {0.9f, 0.3f}) {
    SCOPED_TRACE(bar);
    Track track = MakeTrack();
    track.runner->oxygen = bar * 100;
    GameObject* coin = MakeThing("Coin", {4, 3, 25}, {1, 1, 1});
    GameObject* oxygen = MakeThing("Oxygen", {-4, 3, 32}, {1, 1, 1});
    coin->tag = "Coin";
    Start("GameplayMode");
    Seconds(1);
    float x = track.player->transform()->position().x;
    if (bar > 0.5f) EXPECT_GT(x, 0.5f) << "plenty of oxygen: the nearer coin";
    else EXPECT_LT(x, -0.5f) << "low: the oxygen";
    for (GameObject* go : {track.player.get(), coin, oxygen}) GameObject::Destroy(go);
    Frame();
  }
}

TEST_F(AutopilotTest, InAnExperienceItLooksAroundThenLeavesAndTheSameSeedLooksTheSameWay) {
  GameObject* cameraObject = GameObject::Create("Main Camera");
  CameraRotation* rotation = cameraObject->AddComponent<CameraRotation>();
  MakeButton("MenuButton", {300, 250});
  // One whole visit from a repeatable start: view, camera, clock and records are all reset. The
  // frame number keeps climbing, so equal paths also show that the look does not depend on it.
  auto look = [&](uint64_t seed) {
    cameraObject->transform()->set_localEulerAngles({0, 0, 0});
    rotation->set_enabled(false);  // re-enabled, it takes up the view's angles
    rotation->set_enabled(true);
    touches.clear();
    pressed.clear();
    now = 0;
    AutopilotSettings settings;
    settings.seed = seed;
    Start("ExperienceKelp", settings);
    std::vector<Vector2> path;
    float turned = 0;
    for (int i = 0; i < 60 * 3; ++i) {
      Frame();
      if (state().TouchCount() > 0) path.push_back(state().GetTouch(0).position);
      float yaw = cameraObject->transform()->localEulerAngles().y;
      turned = std::max(turned, std::fabs(yaw > 180 ? yaw - 360 : yaw));
    }
    EXPECT_GT(turned, 5) << "it looks around";
    EXPECT_TRUE(pressed.empty()) << "before leaving";
    // Together with the three seconds above this makes nine, so the press to leave has to fall
    // between 3 and 9 seconds.
    Seconds(6);
    EXPECT_EQ(pressed, std::vector<std::string>{"MenuButton"}) << "then it leaves";
    return path;
  };
  std::vector<Vector2> first = look(5);
  std::vector<Vector2> again = look(5);
  std::vector<Vector2> other = look(6);
  // Positions are compared exactly, with no tolerance, so even a small random difference between
  // two visits with one seed would show.
  EXPECT_EQ(first, again) << "the same seed, the same look";
  EXPECT_NE(first, other);
}

TEST_F(AutopilotTest, LeavingAnExperienceEndsAVisitWhichCountsAsARun) {
  MakeButton("MenuButton", {300, 250});
  AutopilotSettings settings;
  // The wanted level is the experience itself, so no run ever ends here and the visit has to be
  // what counts towards the one run.
  settings.level = "ExperienceKelp";
  settings.runs = 1;
  Start("ExperienceKelp", settings);
  Seconds(10);
  ASSERT_EQ(pressed, std::vector<std::string>{"MenuButton"});
  EXPECT_FALSE(pilot->leaving()) << "still in the scene";
  // The change of scene completes the visit, not the press on the menu button. That is why
  // leaving() is checked on both sides of this line.
  engine.ActiveScene()->name = "MainMenu";
  pressed.clear();
  Seconds(2);
  EXPECT_TRUE(pilot->leaving());
  EXPECT_EQ(pilot->runsEnded(), 0) << "no runner run";
  EXPECT_EQ(pressed, std::vector<std::string>{"Back"});
}
