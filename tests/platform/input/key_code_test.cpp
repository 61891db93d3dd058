/*
 * Checks the tables that tie key codes to their names and to device button numbers. Names are read
 * without regard to case, in a spaced form such as "left shift" and a joined form such as
 * "LeftShift", and both must lead back to the same code. Unknown names and numbers out of range
 * are refused without touching the caller's value.
 */
#include "platform/engine/input/key_code.h"

#include <gtest/gtest.h>

using engine::KeyCode;

TEST(KeyCode, BothNameFormsParseWithoutRegardToCase) {
  struct Case {
    const char* name;
    KeyCode code;
  } cases[] = {
      {"Space", KeyCode::Space},          {"space", KeyCode::Space},
      {"RETURN", KeyCode::Return},        {"left shift", KeyCode::LeftShift},
      {"LeftShift", KeyCode::LeftShift},  {"up", KeyCode::UpArrow},
      {"UpArrow", KeyCode::UpArrow},      {"a", KeyCode::A},
      {"Z", KeyCode::Z},                  {"7", KeyCode::Alpha7},
      {"Alpha0", KeyCode::Alpha0},        {"f12", KeyCode::F12},
      {"mouse 1", KeyCode::Mouse1},       {"joystick button 19", KeyCode::JoystickButton19},
      {"joystick 1 button 0", KeyCode::Joystick1Button0},
      {"Joystick8Button19", KeyCode::Joystick8Button19},
      {"left ctrl", KeyCode::LeftControl}, {"escape", KeyCode::Escape},
  };
  for (const Case& c : cases) {
    // Starts from a value no row expects, so a call that returns true without writing the output
    // still fails.
    KeyCode out = KeyCode::None;
    EXPECT_TRUE(engine::KeyCodeFromName(c.name, out)) << c.name;
    EXPECT_EQ(out, c.code) << c.name;
  }
}

TEST(KeyCode, UnknownNamesLeaveTheOutputAlone) {
  // Mostly the first value past a limit: joysticks end at 8, their buttons at 19, mouse buttons at
  // 6 and function keys in this table below f13.
  for (const char* name : {"", "spacebar", "joystick 9 button 0", "joystick button 20", "mouse 7", "f13"}) {
    KeyCode out = KeyCode::Tab;
    EXPECT_FALSE(engine::KeyCodeFromName(name, out)) << name;
    EXPECT_EQ(out, KeyCode::Tab) << name;
  }
}

TEST(KeyCode, EveryNamedCodeRoundTripsThroughBothNames) {
  int named = 0;
  for (int v = 1; v < engine::KEY_CODE_COUNT; ++v) {
    auto code = static_cast<KeyCode>(v);
    std::string name = engine::KeyCodeName(code);
    // Not every number in the range is a key; gaps have an empty name and are skipped.
    if (name.empty()) continue;
    ++named;
    KeyCode back = KeyCode::None;
    ASSERT_TRUE(engine::KeyCodeFromName(name, back)) << name;
    EXPECT_EQ(back, code) << name;
    ASSERT_TRUE(engine::KeyCodeFromName(engine::KeyConfigName(code), back)) << engine::KeyConfigName(code);
    EXPECT_EQ(back, code) << engine::KeyConfigName(code);
  }
  // Letters, digits and all 180 joystick button codes at least.
  EXPECT_GT(named, 26 + 10 + 180);
}

TEST(KeyCode, JoystickButtonCodesAreLaidOutPerJoystick) {
  EXPECT_EQ(engine::JoystickButtonKey(0, 0), KeyCode::Joystick1Button0);
  EXPECT_EQ(engine::JoystickButtonKey(7, 19), KeyCode::Joystick8Button19);
  // Indexes count from 0 and names from 1, so (2, 5) is "joystick 3 button 5": the joystick shifts
  // by one, the button does not.
  EXPECT_EQ(engine::KeyConfigName(engine::JoystickButtonKey(2, 5)), "joystick 3 button 5");
  EXPECT_EQ(engine::JoystickButtonKey(8, 0), KeyCode::None);
  EXPECT_EQ(engine::JoystickButtonKey(0, 20), KeyCode::None);
  EXPECT_EQ(engine::AnyJoystickButtonKey(3), KeyCode::JoystickButton3);
  EXPECT_EQ(engine::MouseButtonKey(2), KeyCode::Mouse2);
  EXPECT_EQ(engine::MouseButtonKey(-1), KeyCode::None);
}
