// ControlInput: the name table, the order of the sources, the fallback feed, the exit
// request's edges, the hand controller, labels and event-system patching.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/build_profile.h"
#include "framework/core/process_state.h"
#include "framework/input/control_input.h"
#include "framework/input/daydream_input.h"
#include "framework/input/desktop_input_map.h"
#include "framework/input/input_mapping.h"
#include "framework/input/universal_input.h"
#include "framework/vr/vr_system_runtime_base.h"
#include "platform/engine/ui/standalone_input_module.h"
#include "platform/engine/input/desktop_controls.h"
#include "platform/sdk/input/input_manager.h"
#include "platform/sdk/input/player_input_module.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace {

using namespace engine;
using Veyra::BuildProfile;
using Veyra::ControlInput;
using Veyra::UniversalInput;

// Both answers are plain fields, so a test flips the exit request or the controller connection
// between frames, with no VR device behind them.
class ExitRuntime : public Veyra::VRSystemRuntimeBase {
 public:
  [[nodiscard]] bool IsRequestingExit() const override { return requesting; }
  [[nodiscard]] bool IsSystemControllerConnected() const override { return controller; }
  bool requesting = false, controller = false;
};

// ControlInput with a VR runtime the test holds.
class TestControlInput : public ControlInput {
 public:
  // ControlInput asks for its runtime through this override, so the pointer set in MakeInput
  // decides what it sees. It is null until then.
  Veyra::VRSystemRuntimeBase* VRRuntime() override { return runtime; }
  ExitRuntime* runtime = nullptr;
};

// Answers for a single name and reports it as pressed, held and released all at once, with 0.5 on
// the axis. There are no real edges, so a test can tell whether the supplier was asked without
// stepping frames.
class ScriptedSupplier : public Veyra::InputSupplier {
 public:
  float GetAxis(const std::string& n) override { return n == name ? 0.5f : 0; }
  bool GetButton(const std::string& n) override { return n == name; }
  bool GetButtonDown(const std::string& n) override { return n == name; }
  bool GetButtonUp(const std::string& n) override { return n == name; }
  bool IsActive() override { return active; }
  bool IsExclusive() override { return exclusive; }
  std::string name;
  bool active = true, exclusive = false;
};

class ControlInputTest : public uitest::UIFixture {
 protected:
  void TearDown() override {
    UIFixture::TearDown();
    Veyra::ResetProcessState();
  }
  void AddManager() {
    manager = GameObject::Create("Input Manager")->AddComponent<sdk::input::InputManager>();
    manager->Configure(Veyra::DesktopInputMap(DesktopControls{}));
  }
  TestControlInput* MakeInput() {
    ci = GameObject::Create("[input]")->AddComponent<TestControlInput>();
    ci->runtime = &runtime;
    ci->_bp = &bp;
    ci->InitMappedInput();
    ci->CreateOverRideInputSupplier(nullptr);
    return ci;
  }
  BuildProfile bp;
  ExitRuntime runtime;
  veyra_test::SceneRef<sdk::input::InputManager> manager{"manager"};
  veyra_test::SceneRef<TestControlInput> ci{"ci"};
};

TEST(UniversalInputNames, EveryNameAndItsUnderscoreTwin) {
  // One action name as seen from both classes, next to the literal text it must equal.
  struct Row {
    const char* constant;
    const char* twin;
    const char* text;
  };
  const Row rows[] = {
      {UniversalInput::HORIZONTAL, ControlInput::_HORIZONTAL, "Horizontal"},
      {UniversalInput::VERTICAL, ControlInput::_VERTICAL, "Vertical"},
      {UniversalInput::SUBMIT, ControlInput::_SUBMIT, "Submit"},
      {UniversalInput::BACK, ControlInput::_BACK, "Back"},
      {UniversalInput::CANCEL, ControlInput::_CANCEL, "Cancel"},
      {UniversalInput::CONTROLLER_DPAD_RIGHT, ControlInput::_CONTROLLER_DPAD_RIGHT, "Controller.DPad.Right"},
      {UniversalInput::CONTROLLER_DPAD_UP, ControlInput::_CONTROLLER_DPAD_UP, "Controller.DPad.Up"},
      {UniversalInput::CONTROLLER_DPAD_LEFT, ControlInput::_CONTROLLER_DPAD_LEFT, "Controller.DPad.Left"},
      {UniversalInput::CONTROLLER_DPAD_DOWN, ControlInput::_CONTROLLER_DPAD_DOWN, "Controller.DPad.Down"},
      {UniversalInput::CONTROLLER_START, ControlInput::_CONTROLLER_START, "Controller.Start"},
      {UniversalInput::CONTROLLER_BACK, ControlInput::_CONTROLLER_BACK, "Controller.Back"},
      {UniversalInput::JOYSTICK_DPAD_RIGHT, ControlInput::_JOYSTICK_DPAD_RIGHT, "Joystick.DPad.Right"},
      {UniversalInput::JOYSTICK_DPAD_UP, ControlInput::_JOYSTICK_DPAD_UP, "Joystick.DPad.Up"},
      {UniversalInput::JOYSTICK_DPAD_LEFT, ControlInput::_JOYSTICK_DPAD_LEFT, "Joystick.DPad.Left"},
      {UniversalInput::JOYSTICK_DPAD_DOWN, ControlInput::_JOYSTICK_DPAD_DOWN, "Joystick.DPad.Down"},
      {UniversalInput::JOYSTICK_LEFTSTICK_HORIZONTAL, ControlInput::_JOYSTICK_LEFTSTICK_HORIZONTAL, "Joystick.LeftStick.Horizontal"},
      {UniversalInput::JOYSTICK_LEFTSTICK_VERTICAL, ControlInput::_JOYSTICK_LEFTSTICK_VERTICAL, "Joystick.LeftStick.Vertical"},
      {UniversalInput::JOYSTICK_RIGHTSTICK_HORIZONTAL, ControlInput::_JOYSTICK_RIGHTSTICK_HORIZONTAL, "Joystick.RightStick.Horizontal"},
      {UniversalInput::JOYSTICK_RIGHTSTICK_VERTICAL, ControlInput::_JOYSTICK_RIGHTSTICK_VERTICAL, "Joystick.RightStick.Vertical"},
      {UniversalInput::JOYSTICK_LEFTTRIGGER, ControlInput::_JOYSTICK_LEFTTRIGGER, "Joystick.LeftTrigger"},
      {UniversalInput::JOYSTICK_RIGHTTRIGGER, ControlInput::_JOYSTICK_RIGHTTRIGGER, "Joystick.RightTrigger"},
      {UniversalInput::JOYSTICK_X_BUTTON, ControlInput::_JOYSTICK_X_BUTTON, "Joystick.X"},
      {UniversalInput::JOYSTICK_Y_BUTTON, ControlInput::_JOYSTICK_Y_BUTTON, "Joystick.Y"},
      {UniversalInput::JOYSTICK_B_BUTTON, ControlInput::_JOYSTICK_B_BUTTON, "Joystick.B"},
      {UniversalInput::JOYSTICK_A_BUTTON, ControlInput::_JOYSTICK_A_BUTTON, "Joystick.A"},
      {UniversalInput::JOYSTICK_LEFTBUMPER, ControlInput::_JOYSTICK_LEFTBUMPER, "Joystick.LeftBump"},
      {UniversalInput::JOYSTICK_RIGHTBUMPER, ControlInput::_JOYSTICK_RIGHTBUMPER, "Joystick.RightBump"},
      {UniversalInput::REMOTE_ALTBUTTON, ControlInput::_REMOTE_ALTBUTTON, "Remote.AltButton"},
  };
  sdk::input::InputMapConfig map = Veyra::DesktopInputMap(DesktopControls{});
  // The texts are compared by content, since the two constants may be separate copies. The map
  // lookup then shows that the name is a defined action and not just a matching string.
  for (const Row& r : rows) {
    EXPECT_STREQ(r.constant, r.text);
    EXPECT_STREQ(r.twin, r.text);
    EXPECT_NE(map.FindAction(r.text), nullptr) << "the desktop map defines " << r.text;
  }
}

TEST(DesktopInputMap, FollowsTheDesktopControlsFile) {
  DesktopControls shipped;
  ASSERT_TRUE(DesktopControls::LoadFromFile(DesktopControls::DefaultPath(), shipped));
  // Returns the first keyboard binding for the action, so a second key bound to the same action
  // would go unnoticed. KeyCode::None means there is no binding.
  auto keyFor = [](const sdk::input::InputMapConfig& map, const std::string& action) {
    for (const auto& b : map.keyboard)
      if (b.action == action) return b.key;
    return KeyCode::None;
  };
  // The same first-match lookup for pad buttons, with -1 for no binding because 0 can be a real
  // element.
  auto padFor = [](const sdk::input::InputMapConfig& map, const std::string& action) {
    for (const auto& b : map.joystickButtons)
      if (b.action == action) return b.element;
    return -1;
  };
  // The enum values index the keys and buttons arrays of the controls. Back and Cancel are
  // separate actions that both take their key from B.
  auto a = static_cast<size_t>(GamepadButton::A), b = static_cast<size_t>(GamepadButton::B);
  sdk::input::InputMapConfig map = Veyra::DesktopInputMap(shipped);
  // The keys and pad buttons the window presses for pad A and B.
  EXPECT_EQ(keyFor(map, "Submit"), shipped.gamepad.keys[a]);
  EXPECT_EQ(keyFor(map, "Back"), shipped.gamepad.keys[b]);
  EXPECT_EQ(keyFor(map, "Cancel"), shipped.gamepad.keys[b]);
  EXPECT_EQ(padFor(map, "Submit"), shipped.gamepad.buttons[a]);
  EXPECT_EQ(padFor(map, "Back"), shipped.gamepad.buttons[b]);
  EXPECT_FLOAT_EQ(map.joystickDeadZone, shipped.gamepad.deadZone);
  EXPECT_EQ(map.customControllerTag, "Veyra_Fallback");

  // The loaded copy is changed and the map built again. Space and element 7 must come through,
  // which shows that the bindings are taken from the argument and not from constants that happen
  // to match the file.
  shipped.gamepad.keys[a] = KeyCode::Space;
  shipped.gamepad.buttons[b] = 7;
  map = Veyra::DesktopInputMap(shipped);
  EXPECT_EQ(keyFor(map, "Submit"), KeyCode::Space);
  EXPECT_EQ(padFor(map, "Back"), 7);
}

// Uses a plain ControlInput and the SystemInit message instead of MakeInput, so the component's
// own start-up has to create the mapping package and find its player.
TEST_F(ControlInputTest, SystemInitBringsThePackageBuiltFromTheGivenControls) {
  DesktopControls controls;
  controls.gamepad.keys[static_cast<size_t>(GamepadButton::A)] = KeyCode::Tab;
  // Has to come before SystemInit, because the package is built from these controls during that
  // message. Set later, Tab would not be the Submit key.
  Veyra::InputMapping::UseDesktopControls(controls);
  GameObject* root = GameObject::Create("[input]");
  auto* control = root->AddComponent<ControlInput>();
  // With DontRequireReceiver an unhandled message passes quietly, so the assertion that follows is
  // what proves start-up ran.
  root->SendMessage("SystemInit", MessageArg(static_cast<Object*>(nullptr)), SendMessageOptions::DontRequireReceiver);
  ASSERT_TRUE(control->IsUsingMappedInput());
  EXPECT_NE(root->transform()->Find("[input-mapping]"), nullptr);
  EXPECT_FALSE(Log::CapturedContains("input manager", LogLevel::Warning));
  Key(KeyCode::Tab, true);
  EXPECT_TRUE(control->GetButtonDown("Submit")) << "the given controls' Submit key";
  Key(KeyCode::Tab, false);
  input.SetJoystickName(0, "pad");
  input.FeedJoystickButton(0, 1, true);
  Step();
  EXPECT_TRUE(control->GetButtonDown("Back")) << "pad B";
  EXPECT_TRUE(control->WasControllerUsed());
  // Asking for the package again must return the manager that already exists. A second one would
  // leave two managers competing for the same input.
  EXPECT_EQ(Veyra::InputMapping::CreateIfMissing(nullptr), sdk::input::InputManager::Find()) << "one package only";
}

TEST_F(ControlInputTest, WithMappedInputDisabledEscapeIsBackAndSubmitIsTheEngines) {
  bp.disableMappedInput = true;
  // A manager is present on purpose: mapped input stays off because of the profile flag, not
  // because there is nothing to use.
  AddManager();
  MakeInput();
  EXPECT_FALSE(ci->IsUsingMappedInput());
  EXPECT_FALSE(Log::CapturedContains("input manager", LogLevel::Warning)) << "disabled on purpose: nothing logged";
  input.FeedKey(KeyCode::Escape, true);
  Step();
  EXPECT_TRUE(ci->GetButtonDown("Back"));
  EXPECT_TRUE(ci->GetButtonDown("Cancel"));
  EXPECT_TRUE(ci->GetButton("Back"));
  EXPECT_FALSE(ci->GetButtonDown("back")) << "names are compared exactly";
  Key(KeyCode::Escape, false);
  EXPECT_TRUE(ci->GetButtonUp("Cancel"));
  Key(KeyCode::Return, true);
  EXPECT_TRUE(ci->GetButtonDown("Submit")) << "from the engine's Submit button";
  EXPECT_FALSE(ci->WasControllerUsed());
}

// A missing manager is not fatal. Start-up logs a warning and queries go to the engine's own axes
// and buttons.
TEST_F(ControlInputTest, WithoutAManagerItWarnsAndReadsTheEngine) {
  MakeInput();
  EXPECT_FALSE(ci->IsUsingMappedInput());
  EXPECT_TRUE(Log::CapturedContains("no input manager of the input-mapping package found", LogLevel::Warning));
  // The tag is checked both as the entry's field and in the formatted text, so the framework's
  // messages can be recognised in printed output too.
  bool tagged = false;
  for (const LogEntry& e : Log::Captured()) tagged = tagged || (e.tag == "veyra" && e.Format().find("[veyra]") != std::string::npos);
  EXPECT_TRUE(tagged) << "logged under the framework's tag";
  Key(KeyCode::RightArrow, true);
  // The engine's axis climbs towards 1 over several frames, so ten frames are run before asking
  // for more than 0.2.
  Step(10);
  EXPECT_GT(ci->GetAxis("Horizontal"), 0.2f) << "the engine's smoothed axis";
  EXPECT_FALSE(ci->WasControllerUsed());
}

TEST_F(ControlInputTest, ManagerWithoutPlayerZeroIsAnError) {
  AddManager();
  sdk::input::InputMapConfig none;
  // The second Configure replaces the desktop map before MakeInput looks for player 0. The manager
  // is then found but has no such player, which is logged as an error and leaves mapped input off.
  none.playerCount = 0;
  manager->Configure(none);
  MakeInput();
  EXPECT_FALSE(ci->IsUsingMappedInput());
  EXPECT_TRUE(Log::CapturedContains("player 0 of the input-mapping package is not available", LogLevel::Error));
}

// Follows one component through the fallback feed, its blocking, a real stick and a reconfigured
// manager. Each key is released before the next stage so that no held key carries over.
TEST_F(ControlInputTest, MappedInputWithTheKeyboardFallbackController) {
  AddManager();
  MakeInput();
  ASSERT_TRUE(ci->IsUsingMappedInput());
  ASSERT_NE(ci->_controller, nullptr);
  Step();
  EXPECT_FALSE(ci->WasControllerUsed());
  Key(KeyCode::Space, true);  // not on the keyboard map: only the fallback's element 4 has it
  EXPECT_TRUE(ci->GetButtonDown("Submit"));
  EXPECT_TRUE(ci->WasControllerUsed()) << "a controller was used";
  Key(KeyCode::Space, false);
  EXPECT_TRUE(ci->GetButtonUp("Submit"));
  Key(KeyCode::F2, true);
  EXPECT_TRUE(ci->GetButton("Remote.AltButton"));
  Key(KeyCode::F2, false);

  // Space reaches Submit only through the fallback controller, so blocking the feed must silence
  // it. The key is released while still blocked, so unblocking does not begin with a held key.
  ci->BlockFallbackController(true);
  Key(KeyCode::Space, true);
  EXPECT_FALSE(ci->GetButton("Submit")) << "the blocked fallback is not fed";
  Key(KeyCode::Space, false);
  ci->BlockFallbackController(false);
  input.SetJoystickName(0, "pad");
  // The value is rescaled past the dead zone, not just cut off below it. The expected result fits
  // a linear rescale with a dead zone of 0.2: (0.6 - 0.2) / (1 - 0.2) = 0.5, with the sign kept. A
  // plain cut-off would give -0.6.
  input.SetJoystickAxis(0, 0, -0.6f);
  Step();
  EXPECT_FLOAT_EQ(ci->GetAxis("Horizontal"), -0.5f) << "the mapped stick, with its dead zone";

  // Reconfigured: the new players and fallback controller are read, never the old ones.
  manager->Configure(Veyra::DesktopInputMap(DesktopControls{}));
  // The stick is centred again so that only Space is active for the checks after the reconfigure.
  input.SetJoystickAxis(0, 0, 0);
  Key(KeyCode::Space, true);
  EXPECT_TRUE(ci->GetButtonDown("Submit"));
  // Configure makes new player and controller objects, so the cached pointers must be fetched
  // again. They are compared with the manager's current ones, since a stale pointer could still
  // appear to work for a while.
  EXPECT_EQ(ci->_player, manager->GetPlayer(0));
  EXPECT_EQ(ci->_controller, manager->GetPlayer(0)->FindCustomController("Veyra_Fallback"));
}

// Turning the fallback off leaves mapped input running but with no controller to feed. Space is
// not on the keyboard map, so it no longer gives Submit, and nothing about the fallback tag is
// logged.
TEST_F(ControlInputTest, FallbackOffOrMissingIsSilent) {
  bp.enableFallbackController = false;
  AddManager();
  MakeInput();
  EXPECT_TRUE(ci->IsUsingMappedInput());
  EXPECT_EQ(ci->_controller, nullptr);
  Key(KeyCode::Space, true);
  EXPECT_FALSE(ci->GetButton("Submit"));
  EXPECT_FALSE(Log::CapturedContains("Veyra_Fallback"));
}

TEST_F(ControlInputTest, ExitRequestIsBackOnlyWithItsEdgesWhileAViewerExists) {
  bp.disableMappedInput = true;
  MakeInput();
  // The runtime is held by pointer, so setting the flag after MakeInput is enough.
  runtime.requesting = true;
  Step(2);
  EXPECT_TRUE(ci->GetButton("Back"));
  EXPECT_FALSE(ci->GetButton("Cancel")) << "the exit request is Back only";
  EXPECT_FALSE(ci->GetButtonDown("Back")) << "no viewer: no edges";
  EXPECT_EQ(ci->_backVRstate, 0);

  // From here a viewer exists, so each frame also updates _backVRstate, which the edge queries
  // read.
  ci->vrViewerPresent = [] { return true; };
  std::vector<int> states;
  // The state is 1 while the request is held, -1 for the single frame after it ends, and 0 from
  // then on. The first sample gives 1 although the request was already on before the viewer
  // appeared, because no edge had been recorded until then.
  for (bool req : {true, true, false, false, false}) {
    runtime.requesting = req;
    Step();
    states.push_back(ci->_backVRstate);
  }
  EXPECT_EQ(states, (std::vector<int>{1, 1, -1, 0, 0}));
  // The release state is set by hand, since the loop has already moved past it. Back then reports
  // its release, while Cancel ignores the exit request here as well.
  ci->_backVRstate = -1;
  EXPECT_TRUE(ci->GetButtonUp("Back"));
  EXPECT_FALSE(ci->GetButtonUp("Cancel"));
}

TEST_F(ControlInputTest, OverrideSupplierComesFirstAndAnExclusiveOneSilencesTheRest) {
  bp.disableMappedInput = true;
  MakeInput();
  auto owned = std::make_unique<ScriptedSupplier>();
  // Ownership moves to the component on the next line, so this raw pointer is kept to change the
  // script later. It is valid only while _overideInput still holds this supplier.
  ScriptedSupplier* supplier = owned.get();
  ci->_overideInput = std::move(owned);
  supplier->name = "Submit";
  // Escape stays down for the rest of the test, so each change in Back's answer below comes from
  // the supplier's flags alone.
  Key(KeyCode::Escape, true);
  EXPECT_TRUE(ci->GetButtonDown("Submit"));
  EXPECT_FLOAT_EQ(ci->GetAxis("Submit"), 0.5f);
  EXPECT_TRUE(ci->GetButton("Back")) << "silent, not exclusive: Escape still answers";
  // The flags are read on each query, so no frame has to pass before the change takes effect. What
  // the supplier does not report now reads as false or 0 instead of falling through to the other
  // sources.
  supplier->exclusive = true;
  EXPECT_FALSE(ci->GetButton("Back"));
  EXPECT_FALSE(ci->GetButtonDown("Cancel"));
  EXPECT_FLOAT_EQ(ci->GetAxis("Horizontal"), 0);
  EXPECT_TRUE(ci->GetButton("Submit")) << "what it reports is still the answer";
  // The supplier is still exclusive here. Being inactive outweighs that, and Escape answers again.
  supplier->active = false;
  EXPECT_TRUE(ci->GetButton("Back")) << "an inactive supplier is not asked";
}

TEST_F(ControlInputTest, TheHandControllerReportsNothingWithoutAController) {
  bp.vr = Veyra::VRRuntime::Daydream;
  bp.disableMappedInput = true;
  MakeInput();
  ASSERT_NE(dynamic_cast<Veyra::DaydreamInputSupplier*>(ci->_overideInput.get()), nullptr);
  Veyra::InputSupplier& s = *ci->_overideInput;
  for (const char* name : {"Horizontal", "Vertical", "Submit", "Back"}) {
    EXPECT_EQ(s.GetAxis(name), 0);
    EXPECT_FALSE(s.GetButton(name) || s.GetButtonDown(name) || s.GetButtonUp(name));
  }
  EXPECT_TRUE(s.IsActive());
  EXPECT_FALSE(s.IsExclusive());
  Key(KeyCode::Escape, true);
  EXPECT_TRUE(ci->GetButtonDown("Back")) << "silent and not exclusive: the other sources answer";

  using Veyra::DaydreamInput;
  EXPECT_EQ(DaydreamInput::directOrientation().w, 1);
  EXPECT_EQ(DaydreamInput::directTouchPos().x, 0);
  EXPECT_FALSE(DaydreamInput::directIsTouching() || DaydreamInput::directClickButton() || DaydreamInput::directAppButtonDown());
  EXPECT_EQ(DaydreamInput::FindControllerModel(), nullptr);
  EXPECT_STREQ(DaydreamInput::LABEL_INSIDE_TOUCH, "Daydream.Label.InsideTouch");
  EXPECT_FALSE(DaydreamInput::settingAppButtonIsBack());

  bp.vr = Veyra::VRRuntime::None;
  ci->CreateOverRideInputSupplier(nullptr);
  EXPECT_EQ(ci->_overideInput, nullptr);
}

// A label that was never set reads as empty text, setting it twice keeps the last value, and
// clearing an unknown one does nothing. Label b is left in place so that ClearAllLabels has
// something to remove.
TEST_F(ControlInputTest, Labels) {
  MakeInput();
  EXPECT_EQ(ci->GetLabel("never"), "");
  ci->SetLabel("a", "one");
  ci->SetLabel("a", "two");
  ci->SetLabel("b", "three");
  EXPECT_EQ(ci->GetLabel("a"), "two");
  ci->ClearLabel("a");
  ci->ClearLabel("missing");
  EXPECT_EQ(ci->GetLabel("a"), "");
  ci->ClearAllLabels();
  EXPECT_TRUE(ci->labels.empty());
}

// The controller flag matters only when timed selection is on. With it off, both values of the
// flag give Click.
TEST(GazeModeFor, FromTheProfile) {
  struct Case {
    bool timed, disabledOnController;
    Veyra::GazeMode mode;
  };
  for (Case c : {Case{true, false, Veyra::GazeMode::Gaze}, Case{true, true, Veyra::GazeMode::GazeIfNoController},
                 Case{false, true, Veyra::GazeMode::Click}, Case{false, false, Veyra::GazeMode::Click}}) {
    BuildProfile bp;
    bp.gazeTimedSelect = c.timed;
    bp.gazeSelectDisabledOnController = c.disabledOnController;
    EXPECT_EQ(Veyra::GazeModeFor(bp), c.mode);
  }
}

// Covers three starting points: an event system with only the standard module, one with the
// package's module enabled, and one with it disabled. The patch should add, leave alone and
// re-enable, in that order.
TEST_F(ControlInputTest, PatchingPutsThePackagesModuleOnEveryEventSystem) {
  AddManager();
  EventSystem* plain = MakeEventSystem();  // the engine's standard module only
  StandaloneInputModule* standard = module;
  GameObject* readyObject = GameObject::Create("ready");
  EventSystem* ready = readyObject->AddComponent<EventSystem>();
  auto* readyModule = readyObject->AddComponent<sdk::input::PlayerInputModule>();
  GameObject* offObject = GameObject::Create("off");
  offObject->AddComponent<EventSystem>();
  auto* offModule = offObject->AddComponent<sdk::input::PlayerInputModule>();
  offModule->set_enabled(false);
  // Made last so that all three event systems exist when the patch runs at the end of the first
  // frame.
  MakeInput();

  Step();  // start-up, then the patch at the end of the first frame
  auto* added = plain->gameObject()->GetComponent<sdk::input::PlayerInputModule>();
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->useAllGamePlayers && added->moveOneElementPerAxisPress && added->forceModuleActive);
  EXPECT_EQ(added->cancelButton, "Cancel");
  EXPECT_FALSE(standard->enabled()) << "the standard module is switched off";
  EXPECT_TRUE(offModule->enabled());
  EXPECT_TRUE(readyModule->enabled());
  // Counting through the base class also catches a standard module or a second package module that
  // the patch might have added.
  EXPECT_EQ(readyObject->GetComponents<BaseInputModule>().size(), 1u) << "an enabled module is left as it is";
  // The module was added at the end of the previous frame, so the event system needs another one
  // to pick it as current.
  Step();
  EXPECT_EQ(plain->currentInputModule(), added);
  EXPECT_EQ(ready->currentInputModule(), nullptr) << "only the current event system runs";

  // A second patch changes nothing more.
  ci->PatchEventSystems(true);
  EXPECT_EQ(plain->gameObject()->GetComponents<sdk::input::PlayerInputModule>().size(), 1u);

  // With the hand controller connected, modules stay and the canvases' raycasters go.
  bp.vr = Veyra::VRRuntime::Daydream;
  runtime.controller = true;
  // The canvas and the late event system are made before the call, because the patch works on what
  // is in the scene at that moment. With the controller connected it adds no package module and
  // switches off the canvas's raycaster instead.
  GameObject* canvas = MakeCanvas("canvas");
  GameObject* esObject = GameObject::Create("late");
  esObject->AddComponent<EventSystem>();
  esObject->AddComponent<StandaloneInputModule>();
  ci->PatchEventSystems(false);
  EXPECT_EQ(esObject->GetComponent<sdk::input::PlayerInputModule>(), nullptr);
  EXPECT_FALSE(canvas->GetComponent<GraphicRaycaster>()->enabled());
}

// Either switch alone must stop the patch, even when PatchEventSystems is called directly.
TEST_F(ControlInputTest, NoPatchingWithoutMappedInputOrWithAutoPatchOff) {
  for (bool disableMapped : {true, false}) {
    bp.disableMappedInput = disableMapped;
    // Each pass has one reason not to patch: first mapped input is disabled while auto-patch is
    // on, then mapped input is allowed and auto-patch is off. The manager is added only in the
    // second pass, so that mapped input really works there.
    bp.autoPatchEventSystem = !disableMapped ? false : true;
    if (!disableMapped) AddManager();
    EventSystem* es = MakeEventSystem();
    MakeInput();
    ci->PatchEventSystems(true);
    EXPECT_EQ(es->gameObject()->GetComponent<sdk::input::PlayerInputModule>(), nullptr);
    // MakeEventSystem sets module, so this checks the standard module made in the current pass.
    // Objects from the first pass are still in the scene during the second.
    EXPECT_TRUE(module->enabled());
  }
}

}  // namespace
