#include "platform/engine/input/desktop_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"

using namespace engine;

TEST(DesktopControls, ShippedFileGivesTheDocumentedControls) {
  DesktopControls c;
  c.tilt.speed = 99;  // overwritten by a good load
  ASSERT_TRUE(DesktopControls::LoadFromFile(std::string(getenv("VEYRA_SOURCE_DIR")) + "/assets/input/desktop-controls.json", c));
  DesktopControls defaults;
  EXPECT_EQ(c.tilt.left, defaults.tilt.left);
  EXPECT_EQ(c.tilt.forward, defaults.tilt.forward);
  EXPECT_FLOAT_EQ(c.tilt.speed, defaults.tilt.speed);
  EXPECT_FLOAT_EQ(c.tilt.maxDegrees, 30);
  EXPECT_FLOAT_EQ(c.view.degreesPerSecond, 120);
  EXPECT_FLOAT_EQ(c.view.degreesPerSecond, defaults.view.degreesPerSecond);
  EXPECT_FLOAT_EQ(c.view.returnSpeed, 4);
  EXPECT_FLOAT_EQ(c.view.returnSpeed, defaults.view.returnSpeed);
  EXPECT_EQ(c.head.button, 1);
  EXPECT_EQ(c.touchButton, 0);
  EXPECT_EQ(c.fullScreenKey, KeyCode::F11);
  EXPECT_EQ(c.gamepad.buttons, defaults.gamepad.buttons);
  EXPECT_EQ(c.gamepad.axes, defaults.gamepad.axes);
  EXPECT_EQ(c.gamepad.keys[static_cast<int>(GamepadButton::A)], KeyCode::Return);
  EXPECT_EQ(c.gamepad.keys[static_cast<int>(GamepadButton::B)], KeyCode::Escape);
}

TEST(DesktopControls, ValuesOverrideDefaultsAndKeyListsAcceptOneName) {
  DesktopControls c;
  ASSERT_TRUE(DesktopControls::LoadFromString(
      R"({"tilt": {"left": "j", "right": ["l", "right"], "speed": 2},
          "view": {"degreesPerSecond": 45, "returnSpeed": 0},
          "head": {"button": 2, "invertY": true},
          "gamepad": {"deadZone": 0.3, "buttons": {"a": 5, "guide": -1}, "axes": {"righty": 2}, "keys": {"x": "space", "a": ""}}})",
      "test.json", c));
  EXPECT_EQ(c.tilt.left, std::vector<KeyCode>{KeyCode::J});
  EXPECT_EQ(c.tilt.right, (std::vector<KeyCode>{KeyCode::L, KeyCode::RightArrow}));
  EXPECT_EQ(c.tilt.forward, DesktopControls{}.tilt.forward) << "keys not named keep their defaults";
  EXPECT_FLOAT_EQ(c.tilt.speed, 2);
  EXPECT_FLOAT_EQ(c.view.degreesPerSecond, 45);
  EXPECT_FLOAT_EQ(c.view.returnSpeed, 0) << "0: the view stays where the keys left it";
  EXPECT_EQ(c.head.button, 2);
  EXPECT_TRUE(c.head.invertY);
  EXPECT_FLOAT_EQ(c.gamepad.deadZone, 0.3f);
  EXPECT_EQ(c.gamepad.buttons[static_cast<int>(GamepadButton::A)], 5);
  EXPECT_EQ(c.gamepad.buttons[static_cast<int>(GamepadButton::Guide)], -1);
  EXPECT_EQ(c.gamepad.axes[static_cast<int>(GamepadAxis::RightY)], 2);
  EXPECT_EQ(c.gamepad.keys[static_cast<int>(GamepadButton::X)], KeyCode::Space);
  EXPECT_EQ(c.gamepad.keys[static_cast<int>(GamepadButton::A)], KeyCode::None);
}

// A file written when the keys dragged a virtual finger still loads, and says what changed.
TEST(DesktopControls, AnOldDragSectionLoadsWithAWarning) {
  Log::BeginCapture();
  DesktopControls c;
  ASSERT_TRUE(DesktopControls::LoadFromString(R"({"drag": {"pixelsPerSecond": 300, "reverse": false}, "tilt": {"speed": 2}})",
                                              "old.json", c));
  EXPECT_FLOAT_EQ(c.tilt.speed, 2);
  EXPECT_TRUE(Log::CapturedContains("Desktop controls old.json: drag: no longer used", LogLevel::Warning));
  Log::EndCapture();
}

TEST(DesktopControls, SteerStrengthReadsTheTiltKeysAndTheLeftStickPastItsDeadZone) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    float stickX, stickY;  // joystick 2's axes 0 and 1 (y down positive)
    Vector2 expected;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, {0, 0}},
      {"right arrow", {KeyCode::RightArrow}, 0, 0, {1, 0}},
      {"a and w", {KeyCode::A, KeyCode::W}, 0, 0, {-1, 1}},
      {"opposite keys cancel", {KeyCode::LeftArrow, KeyCode::D}, 0, 0, {0, 0}},
      {"s is back", {KeyCode::S}, 0, 0, {0, -1}},
      {"stick inside the dead zone", {}, 0.2f, -0.1f, {0, 0}},
      {"stick half way past it, pushed away", {}, 0.6f, -0.6f, {0.5f, 0.5f}},
      {"key and stick add up to at most 1", {KeyCode::RightArrow}, 0.6f, 0, {1, 0}},
  };
  DesktopControls controls;  // dead zone 0.2, left stick on axes 0 and 1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    for (KeyCode k : c.keys) input.FeedKey(k, true);
    input.SetJoystickName(1, "pad");
    input.SetJoystickAxis(1, 0, c.stickX);
    input.SetJoystickAxis(1, 1, c.stickY);
    input.BeginFrame(1.0 / 60);
    const Vector2 s = controls.SteerStrength(input.State());
    EXPECT_NEAR(s.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(s.y, c.expected.y, 1e-5f);
  }
  controls.gamepad.axes[static_cast<int>(GamepadAxis::LeftX)] = -1;
  Input input;
  input.SetJoystickAxis(0, 0, 1);
  input.BeginFrame(1.0 / 60);
  EXPECT_FLOAT_EQ(controls.SteerStrength(input.State()).x, 0) << "a stick mapped to no axis steers nothing";
}

TEST(DesktopControls, ErrorsNameTheFileAndTheKeyAndKeepTheOldControls) {
  struct Case {
    const char* json;
    const char* fragment;
  };
  const Case cases[] = {
      {"{", "pad.json: parse error at line 1, column 2: syntax error"},
      {R"({"tilt": {"speed": 1e400}})", "pad.json: number overflow parsing '1e400'"},
      {"[]", "pad.json: (top): must be an object"},
      {R"({"tilts": {}})", "pad.json: tilts: unknown key"},
      {R"({"tilt": {"spede": 1}})", "pad.json: tilt.spede: unknown key"},
      {R"({"tilt": {"left": ["a", "Spacebar"]}})", "pad.json: tilt.left[1]: names no key: \"Spacebar\""},
      {R"({"tilt": {"left": 3}})", "pad.json: tilt.left: must be a key name or a list"},
      {R"({"tilt": {"speed": 0}})", "pad.json: tilt.speed: must be from"},
      {R"({"tilt": {"maxDegrees": 120}})", "pad.json: tilt.maxDegrees: must be from 0 to 90"},
      {R"({"view": {"speed": 1}})", "pad.json: view.speed: unknown key"},
      {R"({"view": {"degreesPerSecond": 0}})", "pad.json: view.degreesPerSecond: must be from 1 to 3600"},
      {R"({"view": {"degreesPerSecond": "fast"}})", "pad.json: view.degreesPerSecond: must be a number"},
      {R"({"view": {"returnSpeed": -1}})", "pad.json: view.returnSpeed: must be from 0 to 60"},
      {R"({"view": 4})", "pad.json: view: must be an object"},
      {R"({"drag": true})", "pad.json: drag: must be an object"},
      {R"({"head": {"degreesPerPixel": "fast"}})", "pad.json: head.degreesPerPixel: must be a number"},
      {R"({"head": {"invertY": 1}})", "pad.json: head.invertY: must be true or false"},
      {R"({"head": {"button": 0}})", "pad.json: head.button: must differ from touchButton"},
      {R"({"touchButton": 7})", "pad.json: touchButton: must be from 0 to 6"},
      {R"({"fullScreenKey": "f13"})", "pad.json: fullScreenKey: names no key"},
      {R"({"gamepad": {"deadZone": 1}})", "pad.json: gamepad.deadZone: must be from 0 to 0.95"},
      {R"({"gamepad": {"buttons": {"z": 1}}})", "pad.json: gamepad.buttons.z: unknown key"},
      {R"({"gamepad": {"buttons": {"a": 20}}})", "pad.json: gamepad.buttons.a: must be from -1 to 19"},
      {R"({"gamepad": {"axes": {"leftx": 1.5}}})", "pad.json: gamepad.axes.leftx: must be a whole number"},
      {R"({"gamepad": {"keys": {"b": "nope"}}})", "pad.json: gamepad.keys.b: names no key"},
  };
  for (const Case& c : cases) {
    Log::BeginCapture();
    DesktopControls controls;
    controls.tilt.speed = 7;
    EXPECT_FALSE(DesktopControls::LoadFromString(c.json, "pad.json", controls)) << c.json;
    EXPECT_FLOAT_EQ(controls.tilt.speed, 7) << "a failed load changes nothing: " << c.json;
    EXPECT_TRUE(Log::CapturedContains(std::string("Desktop controls ") + c.fragment, LogLevel::Error))
        << c.json << " gave: " << (Log::Captured().empty() ? std::string("nothing") : Log::Captured().back().text);
    Log::EndCapture();
  }
  Log::BeginCapture();
  DesktopControls controls;
  EXPECT_FALSE(DesktopControls::LoadFromFile("/nonexistent/controls.json", controls));
  EXPECT_TRUE(Log::CapturedContains("Desktop controls '/nonexistent/controls.json' does not exist", LogLevel::Error));
  Log::EndCapture();
}

TEST(DesktopControls, SpecialFilesDeepNestingAndLongTextAreRefusedWithTheirCause) {
  engine::testing::TempFolder dir;
  engine::testing::SpecialFiles special(dir.Path());
  ASSERT_TRUE(special.Made());
  // The library copies a key list recursively: 20,000 levels would overflow the stack.
  engine::testing::WriteFile(dir.File("deep.json"), R"({"tilt": {"left": )" + std::string(20000, '[') + std::string(20000, ']') + "}}");
  engine::testing::WriteFile(dir.File("long.json"), R"({"tilt": {"\u001b[2J)" + std::string(1 << 20, 'k') + R"(": 1}})");
  engine::testing::WriteFile(dir.File("name.json"), R"({"tilt": {"left": "\u0007)" + std::string(1 << 20, 'n') + R"("}})");
  std::vector<engine::testing::SpecialFile> cases = special.All();
  cases.push_back({dir.File("deep.json"), "deep.json: nested deeper than 128 levels"});
  cases.push_back({dir.File("long.json"), "long.json: tilt.\\x1b[2Jkkkkk"});
  cases.push_back({dir.File("name.json"), "name.json: tilt.left[0]: names no key: \"\\x07nnnn"});
  for (const auto& c : cases) {
    Log::BeginCapture();
    DesktopControls controls;
    controls.tilt.speed = 7;
    EXPECT_FALSE(DesktopControls::LoadFromFile(c.path, controls)) << c.path;
    EXPECT_FLOAT_EQ(controls.tilt.speed, 7) << c.path;
    EXPECT_TRUE(Log::CapturedContains(c.cause, LogLevel::Error))
        << (Log::Captured().empty() ? std::string("nothing") : Log::Captured().back().text.substr(0, 300));
    EXPECT_LT(engine::testing::LongestCapturedLine(), 300u) << c.path;
    EXPECT_TRUE(engine::testing::CapturedLinesPrintable()) << c.path;
    Log::EndCapture();
  }
}
