// The input-mapping stand-in: the desktop map, players' actions, the custom controller,
// the update event's place in the frame, the last active controller and the UI module.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/button.h"
#include "platform/sdk/input/input_manager.h"
#include "platform/sdk/input/player_input_module.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace {

using namespace engine;
using sdk::input::ControllerType;
using sdk::input::ActionType;
using sdk::input::InputMapConfig;
using sdk::input::InputManager;
using sdk::input::Player;

// A map as the desktop's: Return / pad button 0 submit, Escape / pad button 1 go back.
InputMapConfig TestMap() {
  InputMapConfig map;
  // A binding reaches an action by its exact name, so each name used below has to be in this list
  // to have an effect.
  for (const char* a : {"Submit", "Back", "Cancel", "Joystick.A", "Joystick.B", "Joystick.Y", "Remote.AltButton"})
    map.actions.push_back({a, ActionType::Button});
  for (const char* a : {"Horizontal", "Vertical"}) map.actions.push_back({a, ActionType::Axis});
  // The fields are the action, its sign, the key and the pad button, where -1 means no button.
  // Left and right arrow drive the same axis with opposite signs, and Escape drives two actions at
  // once. "Unknown" is left out of the action list on purpose, for the check with Tab.
  map.keyboard = {{"Submit", 1, KeyCode::Return, -1},      {"Back", 1, KeyCode::Escape, -1},
                  {"Cancel", 1, KeyCode::Escape, -1},      {"Horizontal", -1, KeyCode::LeftArrow, -1},
                  {"Horizontal", 1, KeyCode::RightArrow, -1}, {"Unknown", 1, KeyCode::Tab, -1}};
  // The same layout with KeyCode::None for no key. Button 0 drives both Submit and Joystick.A, so
  // one press has to raise two actions; button 3 drives Joystick.Y alone.
  map.joystickButtons = {{"Submit", 1, KeyCode::None, 0}, {"Joystick.A", 1, KeyCode::None, 0},
                         {"Back", 1, KeyCode::None, 1},   {"Cancel", 1, KeyCode::None, 1},
                         {"Joystick.B", 1, KeyCode::None, 1}, {"Joystick.Y", 1, KeyCode::None, 3}};
  // The last field turns the axis round. It is set for Vertical because the stick reports down as
  // positive, while the action counts up as positive.
  map.joystickAxes = {{"Horizontal", 0, false}, {"Vertical", 1, true}};
  map.joystickDeadZone = 0.2f;
  map.customControllerTag = "Veyra_Fallback";
  // Element 4 of the custom controller is a further way to Submit. The update event test sets
  // exactly this element.
  map.customButtons = {{"Submit", 1, KeyCode::None, 4}};
  return map;
}

class MappedInputTest : public uitest::UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    manager = GameObject::Create("Input Manager")->AddComponent<InputManager>();
    manager->Configure(TestMap());
    player = manager->GetPlayer(0);
    ASSERT_NE(player, nullptr);
  }
  void Pad(int button, bool down) {
    input.FeedJoystickButton(0, button, down);
    Step();
  }
  veyra_test::SceneRef<InputManager> manager{"manager"};
  Player* player = nullptr;
};

TEST_F(MappedInputTest, BackAndSubmitComeFromKeysAndPadButtons) {
  // A pad counts as connected through its name; a later test unplugs it by setting the name to an
  // empty string.
  input.SetJoystickName(0, "pad");
  struct Case {
    const char* what;
    KeyCode key;
    int padButton;
    std::vector<std::string> actions;
  };
  const Case cases[] = {
      {"Return", KeyCode::Return, -1, {"Submit"}},
      {"Escape", KeyCode::Escape, -1, {"Back", "Cancel"}},
      {"pad A", KeyCode::None, 0, {"Submit", "Joystick.A"}},
      {"pad B", KeyCode::None, 1, {"Back", "Cancel", "Joystick.B"}},
  };
  // Each case is checked against this whole list, so an action that fires without being bound to
  // the input fails too.
  const std::vector<std::string> all{"Submit", "Back", "Cancel", "Joystick.A", "Joystick.B"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.key != KeyCode::None) Key(c.key, true);
    else Pad(c.padButton, true);
    for (const std::string& a : all) {
      bool want = std::find(c.actions.begin(), c.actions.end(), a) != c.actions.end();
      EXPECT_EQ(player->GetButtonDown(a), want) << a;
      EXPECT_EQ(player->GetButton(a), want) << a;
    }
    // The input is still held in this second frame, so GetButtonDown must have dropped again.
    Step();
    for (const std::string& a : c.actions) EXPECT_FALSE(player->GetButtonDown(a)) << "held, not pressed again: " << a;
    if (c.key != KeyCode::None) Key(c.key, false);
    else Pad(c.padButton, false);
    for (const std::string& a : c.actions) EXPECT_TRUE(player->GetButtonUp(a)) << a;
    // One idle frame lets the up state pass before the next case begins.
    Step();
  }
  EXPECT_FALSE(player->GetButton("submit")) << "names are compared exactly";
  Key(KeyCode::Tab, true);
  EXPECT_FALSE(player->GetButton("Unknown")) << "a binding to an action the map lacks drives nothing";
}

TEST_F(MappedInputTest, StickAxesHaveADeadZoneAndPointUp) {
  input.SetJoystickName(0, "pad");
  struct Case {
    float x, y;
    float horizontal, vertical;
  };
  // Dead zone 0.2, the rest rescaled to reach 1; the stick's y points down.
  const Case cases[] = {{0.1f, -0.15f, 0, 0}, {0.6f, 0.6f, 0.5f, -0.5f}, {-1, -1, -1, 1}, {0.2f, 0, 0, 0}};
  // Traced for 0.6 on both axes: (0.6 - 0.2) / (1 - 0.2) gives 0.5, which Vertical turns into
  // -0.5. A raw value of 0.2 lies on the edge of the dead zone and gives 0, so the output starts
  // without a jump.
  for (const Case& c : cases) {
    input.SetJoystickAxis(0, 0, c.x);
    input.SetJoystickAxis(0, 1, c.y);
    Step();
    EXPECT_NEAR(player->GetAxis("Horizontal"), c.horizontal, 1e-5f) << c.x;
    EXPECT_NEAR(player->GetAxis("Vertical"), c.vertical, 1e-5f) << c.y;
  }
  // Keys and stick together: the stronger wins.
  input.SetJoystickAxis(0, 0, 0.6f);
  Key(KeyCode::LeftArrow, true);
  // The stick alone would give 0.5 and the key gives -1. The value of larger magnitude is taken
  // whole; adding them would give -0.5.
  EXPECT_FLOAT_EQ(player->GetAxis("Horizontal"), -1);
}

TEST_F(MappedInputTest, UpdateEventComesBeforeTheActionsAndFeedsTheCustomController) {
  auto* custom = player->FindCustomController("Veyra_Fallback");
  ASSERT_NE(custom, nullptr);
  EXPECT_EQ(player->FindController(ControllerType::Custom, "other"), nullptr);
  std::vector<std::string> order;
  bool hold = false;
  // The listener reads Submit before it changes element 4, so the text it records shows the state
  // left by the previous frame. Both locals are captured by reference and must stay alive while
  // the listener is registered.
  int id = manager->AddInputSourceUpdateListener([&] {
    order.push_back(player->GetButton("Submit") ? "event:held" : "event:free");
    custom->SetButtonValue(4, hold);
    custom->SetButtonValue(99, true);  // out of range: ignored
  });
  // Records what ordinary game code sees in its Update, for comparison with what the listener saw
  // earlier in the same frame.
  class Reader : public Behaviour {
   public:
    void Update() override { order->push_back(player->GetButton("Submit") ? "update:held" : "update:free"); }
    std::vector<std::string>* order = nullptr;
    Player* player = nullptr;
  };
  Reader* reader = GameObject::Create("reader")->AddComponent<Reader>();
  reader->order = &order;
  reader->player = player;
  Step();
  hold = true;
  Step();
  EXPECT_TRUE(player->GetButtonDown("Submit")) << "the element set in the event counts in that frame";
  EXPECT_EQ(player->GetLastActiveController(), custom);
  // Two entries per frame. In the second frame the listener still sees Submit free and then
  // presses it, and the reader already sees it held. So the manager runs event, then actions, then
  // the behaviours' Update.
  EXPECT_EQ(order, (std::vector<std::string>{"event:free", "update:free", "event:free", "update:held"}));
  EXPECT_FALSE(custom->GetButton(99));
  EXPECT_TRUE(manager->RemoveInputSourceUpdateListener(id));
  EXPECT_FALSE(manager->RemoveInputSourceUpdateListener(id));
  // Disabling freezes the last state: element 4 is let go below, yet Submit stays held because the
  // actions are no longer computed. Find also stops returning the manager.
  manager->set_enabled(false);
  hold = false;
  custom->SetButtonValue(4, false);
  Step();
  EXPECT_TRUE(player->GetButton("Submit")) << "a disabled manager updates nothing";
  EXPECT_EQ(InputManager::Find(), nullptr);
}

// UI modules ask for the manager every frame: Find searches no objects for it, and its kept
// answer follows managers being disabled, enabled, deactivated, destroyed and added.
TEST_F(MappedInputTest, FindKeepsItsAnswerUntilTheManagersChange) {
  GameObject* crowd = GameObject::Create("crowd");
  for (int i = 0; i < 1000; ++i) GameObject::Create("part", crowd);
  EXPECT_EQ(InputManager::Find(), manager.get());
  const uint64_t before = engine.ObjectsSearched();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(InputManager::Find(), manager.get());
  EXPECT_EQ(engine.ObjectsSearched(), before) << "one manager is found without a search";

  manager->set_enabled(false);
  EXPECT_EQ(InputManager::Find(), nullptr) << "disabled";
  manager->set_enabled(true);
  EXPECT_EQ(InputManager::Find(), manager.get()) << "enabled again";
  manager->gameObject()->SetActive(false);
  EXPECT_EQ(InputManager::Find(), nullptr) << "its object deactivated";
  manager->gameObject()->SetActive(true);
  EXPECT_EQ(InputManager::Find(), manager.get());

  // A second one, enabled later but earlier in the scene: of several, the first in the
  // scene's order.
  GameObject* first = GameObject::Create("second manager");
  auto* other = first->AddComponent<InputManager>();
  manager->gameObject()->SetParent(GameObject::Create("later root"));
  EXPECT_EQ(InputManager::Find(), other) << "the scene's order, not the enabling order";
  Object::Destroy(first);
  EXPECT_EQ(InputManager::Find(), manager.get()) << "one being destroyed is no longer found";
  Step();
  EXPECT_EQ(InputManager::Find(), manager.get());
  Object::Destroy(manager->gameObject());
  Step();
  EXPECT_EQ(InputManager::Find(), nullptr) << "all gone";
}

TEST_F(MappedInputTest, LastActiveControllerIsTheOneThatLastDroveAnAction) {
  EXPECT_EQ(player->GetLastActiveController(), nullptr);
  Step(3);
  EXPECT_EQ(player->GetLastActiveController(), nullptr) << "no input, no controller";
  Key(KeyCode::RightArrow, true);
  ASSERT_NE(player->GetLastActiveController(), nullptr);
  EXPECT_EQ(player->GetLastActiveController()->type(), ControllerType::Keyboard);
  // The key is released before the pad is used, so that only the pad is left to drive an action.
  Key(KeyCode::RightArrow, false);
  input.SetJoystickName(0, "pad");
  Pad(3, true);  // Y: only the pad's own action
  ASSERT_NE(player->GetLastActiveController(), nullptr);
  EXPECT_EQ(player->GetLastActiveController()->type(), ControllerType::Joystick);
  EXPECT_TRUE(player->GetButton("Joystick.Y"));
  // Clearing the name unplugs the pad while button 3 is still down. The player must then report no
  // controller instead of one that is gone.
  input.SetJoystickName(0, "");
  Step();
  EXPECT_EQ(player->GetLastActiveController(), nullptr) << "an unplugged pad is no longer the last one";
  // The map yields one player at index 0; an index outside that gives null.
  EXPECT_EQ(manager->GetPlayer(1), nullptr);
  EXPECT_EQ(manager->GetPlayer(-1), nullptr);
}

TEST_F(MappedInputTest, UiModuleMovesTheSelectionAndClicksThroughTheMappedActions) {
  GameObject* esObject = GameObject::Create("EventSystem");
  EventSystem* es = esObject->AddComponent<EventSystem>();
  auto* module = esObject->AddComponent<sdk::input::PlayerInputModule>();
  // Limits the module to one move per push of the stick, which the long hold below relies on.
  module->moveOneElementPerAxisPress = true;
  GameObject* canvas = MakeCanvas("canvas");
  // The three buttons stand in a column at 75, 0 and -75. The bottom one is there so that an
  // unwanted second move would have somewhere to go and be noticed.
  Button* top = Make<Image>(canvas, "top", {0, 75}, {100, 40})->gameObject()->AddComponent<Button>();
  Button* middle = Make<Image>(canvas, "middle", {0, 0}, {100, 40})->gameObject()->AddComponent<Button>();
  Make<Image>(canvas, "bottom", {0, -75}, {100, 40})->gameObject()->AddComponent<Button>();
  int clicks = 0;
  middle->onClick.AddListener([&] { ++clicks; });
  es->SetSelectedGameObject(top->gameObject());
  Step();

  input.SetJoystickName(0, "pad");
  // Positive is down on the raw axis: 0.9 becomes (0.9 - 0.2) / 0.8 = 0.875, turned round to
  // -0.875 on Vertical.
  input.SetJoystickAxis(0, 1, 0.9f);  // stick down
  Step();
  EXPECT_EQ(es->currentSelectedGameObject(), middle->gameObject());
  Step(60);  // held a second: one move per press, no repeat
  EXPECT_EQ(es->currentSelectedGameObject(), middle->gameObject());
  // The stick returns to rest first, so the press that follows acts on a selection that no longer
  // moves.
  input.SetJoystickAxis(0, 1, 0);
  Step();
  Pad(0, true);  // pad A: Submit
  // The click goes to the selected button, not to one under a pointer; the count belongs to the
  // middle button alone.
  EXPECT_EQ(clicks, 1);
  Pad(0, false);
  EXPECT_EQ(es->currentInputModule(), module);
}

}  // namespace
