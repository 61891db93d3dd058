/*
 * Checks how a JSON axis table turns into an InputConfig and how an Input loaded with it answers
 * axis and button queries. One path parses text or a file straight into a local InputConfig; the
 * other calls Input::LoadConfig, feeds raw device changes, latches them with BeginFrame and reads
 * State. A refused load has to return false, log an error that names its cause and leave the
 * earlier configuration in place. The fixture captures the log around each test, because the
 * return value alone does not tell why a load failed.
 */
#include "platform/engine/input/input_config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"

using engine::InputAxisType;
using engine::InputConfig;
using engine::KeyCode;
using engine::Log;

namespace {

// The tree's top from the test environment, else from where this file sits in the tree.
std::string SourceDir() {
  // getenv gives null for an unset variable, and a std::string must not be built from null. An
  // empty value falls through to the path below as well.
  if (const char* source = std::getenv("VEYRA_SOURCE_DIR"); source && *source) return source;
  std::string file = __FILE__;
  // rfind cuts at the last match, so a checkout that sits under a folder of the same name still
  // resolves: "/w/tests/platform/input/input_config_test.cpp" becomes "/w".
  return file.substr(0, file.rfind("/tests/platform/input/"));
}

std::string DefaultConfigPath() { return SourceDir() + "/assets/input/input-config.json"; }

class InputConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::BeginCapture(); }
  void TearDown() override { Log::EndCapture(); }
};

TEST_F(InputConfigTest, ShippedConfigurationHasEveryNameTheGameAndControllerLayerUse) {
  engine::Input input;
  ASSERT_TRUE(input.LoadConfig(DefaultConfigPath())) << DefaultConfigPath();
  const engine::InputState& s = input.State();
  for (const char* name : {"Horizontal", "Vertical", "Fire1", "Fire2", "Fire3", "Jump", "Submit", "Cancel", "Mouse X",
                           "Mouse Y", "Mouse ScrollWheel"}) {
    EXPECT_TRUE(s.HasAxis(name)) << name;
  }
  // Joysticks are numbered from 1 in axis names. The form without a number is a separate entry
  // that has to exist beside the four numbered ones.
  for (int a = 0; a < engine::JOYSTICK_AXES; ++a) {
    EXPECT_TRUE(s.HasAxis("joystick axis " + std::to_string(a))) << a;
    for (int j = 1; j <= 4; ++j) {
      EXPECT_TRUE(s.HasAxis("joystick " + std::to_string(j) + " axis " + std::to_string(a))) << j << " " << a;
    }
  }
  // Checked last, so it covers both the load and all the lookups above: the shipped file must not
  // raise even a warning that mentions "Input".
  EXPECT_EQ(Log::CapturedCount("Input"), 0);
}

TEST_F(InputConfigTest, ShippedConfigurationDrivesTheUsualControls) {
  engine::Input input;
  ASSERT_TRUE(input.LoadConfig(DefaultConfigPath()));
  input.FeedKey(KeyCode::D, true);
  input.FeedKey(KeyCode::Return, true);
  input.FeedJoystickButton(0, 1, true);
  // Calls count joysticks from 0 and names count from 1, so index 2 here is read back below as
  // "joystick 3 axis 4".
  input.SetJoystickAxis(2, 4, 0.6f);
  input.SetJoystickAxis(0, 1, 1.0f);  // stick pulled toward the player
  // The fed changes become visible to State only after this call, and its time step drives the
  // smoothing of key axes.
  input.BeginFrame(1.0 / 60);
  const engine::InputState& s = input.State();
  // A key axis ramps up: at 3 units per second, one frame of 1/60 s reaches 0.05. The raw value on
  // the next line jumps to 1 at once.
  EXPECT_NEAR(s.GetAxis("Horizontal"), 3.0f / 60, 1e-5);
  EXPECT_EQ(s.GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(s.GetAxis("Vertical"), -1.0f, 1e-5) << "the stick's y is inverted so up is positive";
  EXPECT_TRUE(s.GetButtonDown("Submit"));
  EXPECT_TRUE(s.GetButtonDown("Cancel"));
  EXPECT_TRUE(s.GetButton("Fire2"));
  // A lower bound instead of 0.6, which leaves room for the configured dead zone and sensitivity
  // to reshape the raw value.
  EXPECT_GT(s.GetAxis("joystick axis 4"), 0.4f);
  EXPECT_GT(s.GetAxis("joystick 3 axis 4"), 0.4f);
  // Exactly zero, because the push on the third joystick must not leak into the first one's own
  // axis.
  EXPECT_EQ(s.GetAxis("joystick 1 axis 4"), 0.0f);
}

TEST_F(InputConfigTest, ReadsEveryField) {
  InputConfig config;
  ASSERT_TRUE(InputConfig::LoadFromString(R"({"axes": [
      {"name": "Steer", "type": "joystick", "axis": 3, "joystick": 2, "dead": 0.25, "sensitivity": 2, "invert": true},
      {"name": "Go", "negative": "s", "positive": "up", "altNegative": "joystick button 4",
       "altPositive": "Mouse0", "gravity": 5, "sensitivity": 6, "snap": true},
      {"name": "Scroll", "type": "mouse", "axis": 2}]})",
                                          "test.json", config));
  ASSERT_EQ(config.axes.size(), 3u);
  const engine::InputAxis& steer = config.axes[0];
  EXPECT_EQ(steer.type, InputAxisType::JoystickAxis);
  EXPECT_EQ(steer.axis, 3);
  EXPECT_EQ(steer.joyNum, 2);
  EXPECT_FLOAT_EQ(steer.dead, 0.25f);
  EXPECT_FLOAT_EQ(steer.sensitivity, 2);
  EXPECT_TRUE(steer.invert);
  const engine::InputAxis& go = config.axes[1];
  // This entry gives no "type", so it also pins the default: an axis is driven by keys or buttons
  // unless the file says otherwise.
  EXPECT_EQ(go.type, InputAxisType::KeyOrMouseButton);
  EXPECT_EQ(go.negativeButton, KeyCode::S);
  EXPECT_EQ(go.positiveButton, KeyCode::UpArrow);
  // A button name without a joystick number maps to the code that stands for that button on any
  // joystick, not to one of the numbered codes.
  EXPECT_EQ(go.altNegativeButton, KeyCode::JoystickButton4);
  EXPECT_EQ(go.altPositiveButton, KeyCode::Mouse0);
  EXPECT_FLOAT_EQ(go.gravity, 5);
  EXPECT_FLOAT_EQ(go.sensitivity, 6);
  EXPECT_TRUE(go.snap);
  EXPECT_FALSE(go.invert);
  EXPECT_EQ(config.axes[2].type, InputAxisType::MouseMovement);
  EXPECT_EQ(config.axes[2].axis, 2);
}

TEST_F(InputConfigTest, BadFilesNameTheFileAndTheKeyAndLeaveTheOutputAlone) {
  // Each row holds one fault and a fragment of the error it must raise. The allowed axis range
  // depends on the type: 0..9 for a joystick, 0..2 for a mouse. An entry without a usable name is
  // reported by index alone, as in axes[1]. The unfinished text is 10 characters long, so its
  // error sits at column 11, and 1e400 is past the range of a double.
  struct Case {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"axes": [{"name": "Jump", "positve": "space"}]})", R"(axes[0] "Jump": unknown key "positve")"},
      {R"({"axes": [{"name": "Jump", "positive": "spacebar"}]})", R"(key "positive" names no key: "spacebar")"},
      {R"({"axes": [{"name": "Jump", "positive": 32}]})", R"(key "positive" must be a key name string)"},
      {R"({"axes": [{"name": "X", "gravity": "fast"}]})", R"(key "gravity" must be a number)"},
      {R"({"axes": [{"name": "X", "sensitivity": -1}]})", R"(key "sensitivity" must be zero or more)"},
      {R"({"axes": [{"name": "X", "dead": 1}]})", R"(key "dead" must be below 1)"},
      {R"({"axes": [{"name": "X", "snap": 1}]})", R"(key "snap" must be true or false)"},
      {R"({"axes": [{"name": "X", "type": "joystick", "axis": 10}]})", R"(key "axis" must be in 0..9)"},
      {R"({"axes": [{"name": "X", "type": "mouse", "axis": 3}]})", R"(key "axis" must be in 0..2)"},
      {R"({"axes": [{"name": "X", "type": "joystick", "joystick": 9}]})", R"(key "joystick" must be in 0..8)"},
      {R"({"axes": [{"name": "X", "type": "wheel"}]})", R"(key "type" must be)"},
      {R"({"axes": [{"name": "ok"}, {"positive": "a"}]})", R"(axes[1]: key "name" must be a non-empty string)"},
      {R"({"axes": [5]})", "axes[0]: entry must be an object"},
      {R"({"axis": []})", R"(unknown key "axis")"},
      {R"({"axes": {}})", R"(key "axes" must be an array)"},
      {R"([1, 2])", "the top level must be an object"},
      {R"({"axes": [)", "cfg/bad.json: parse error at line 1, column 11: syntax error"},
      {R"({"axes": [{"name": "X", "gravity": 1e400}]})", "cfg/bad.json: number overflow parsing '1e400'"},
  };
  for (const Case& c : cases) {
    // Several rows expect similar text, so a line left over from an earlier row could otherwise
    // satisfy a later one.
    Log::ClearCapture();
    InputConfig config;
    // Two blank entries act as a marker: a loader that cleared the output or appended to it before
    // failing would change the count.
    config.axes.resize(2);
    EXPECT_FALSE(InputConfig::LoadFromString(c.json, "cfg/bad.json", config)) << c.json;
    EXPECT_EQ(config.axes.size(), 2u) << c.json;
    EXPECT_TRUE(Log::CapturedContains("cfg/bad.json: ", engine::LogLevel::Error)) << c.json;
    EXPECT_TRUE(Log::CapturedContains(c.message, engine::LogLevel::Error)) << c.json << " -> expected " << c.message;
  }
}

TEST_F(InputConfigTest, MissingFileFailsAndInputKeepsItsConfiguration) {
  engine::Input input;
  ASSERT_TRUE(input.LoadConfig(DefaultConfigPath()));
  // Taken after the good load, so the comparison below shows that the failed load neither emptied
  // nor replaced the table.
  size_t entries = input.Config().axes.size();
  EXPECT_FALSE(input.LoadConfig("/nonexistent/input-config.json"));
  EXPECT_TRUE(Log::CapturedContains("'/nonexistent/input-config.json' does not exist", engine::LogLevel::Error));
  EXPECT_EQ(input.Config().axes.size(), entries);
  EXPECT_TRUE(input.State().HasAxis("Horizontal"));
}

TEST_F(InputConfigTest, SpecialFilesDeepNestingAndLongTextAreRefusedWithTheirCause) {
  engine::testing::TempFolder dir;
  engine::testing::SpecialFiles special(dir.Path());
  ASSERT_TRUE(special.Made());
  // The brackets are balanced, so depth is the only thing to refuse. A recursive parser with no
  // limit could run out of stack on 20000 levels.
  engine::testing::WriteFile(dir.File("deep.json"), R"({"axes": )" + std::string(20000, '[') + std::string(20000, ']') + "}");
  engine::testing::WriteFile(dir.File("long.json"), R"({"axes": [{"name": "\u001b[2J)" + std::string(1 << 20, 'n') +
                                                        R"(", "positve": "a"}]})");
  // The same trap for the other quoted part of a message: here the unknown key itself is huge and
  // starts with a control character.
  engine::testing::WriteFile(dir.File("key.json"), R"({"axes": [{"name": "X", "\u0007)" + std::string(1 << 20, 'k') +
                                                       R"(": 1}]})");
  std::vector<engine::testing::SpecialFile> cases = special.All();
  cases.push_back({dir.File("deep.json"), "deep.json: nested deeper than 128 levels"});
  cases.push_back({dir.File("long.json"), R"(long.json: axes[0] "\x1b[2Jnnnn)"});
  cases.push_back({dir.File("key.json"), R"(key.json: axes[0] "X": unknown key "\x07kkkk)"});
  for (const auto& c : cases) {
    Log::ClearCapture();
    InputConfig config;
    config.axes.resize(2);
    EXPECT_FALSE(InputConfig::LoadFromFile(c.path, config)) << c.path;
    EXPECT_EQ(config.axes.size(), 2u) << c.path;
    // On failure this prints the last captured line, cut to 300 characters. The empty check comes
    // first because back() on an empty container is undefined.
    EXPECT_TRUE(Log::CapturedContains(c.cause, engine::LogLevel::Error))
        << (Log::Captured().empty() ? std::string("nothing") : Log::Captured().back().text.substr(0, 300));
    // The message quotes names of a megabyte, so this bound holds only if the quoted text is
    // shortened.
    EXPECT_LT(engine::testing::LongestCapturedLine(), 300u) << c.path;
    EXPECT_TRUE(engine::testing::CapturedLinesPrintable()) << c.path;
  }
}

}  // namespace
