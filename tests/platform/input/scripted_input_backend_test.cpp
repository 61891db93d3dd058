#include "platform/engine/input/scripted_input_backend.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/engine/core/clock.h"
#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"

using engine::Input;
using engine::KeyCode;
using engine::Log;
using engine::ScriptedInputBackend;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using Kind = ScriptedInputBackend::Event::Kind;

namespace {

// Runs frames the way the engine does: clock, backend pump, input latch.
class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override { Log::BeginCapture(); }
  void TearDown() override { Log::EndCapture(); }

  void Frame() {
    // The order matters: the clock moves first so that Pump sees the new frame number and time,
    // and Pump runs before the latch so that its events show in this same frame. Latching first
    // would delay every event by a frame.
    clock.BeginFrame();
    script.Pump(input, clock.FrameCount(), clock.RealtimeSinceStartup());
    input.BeginFrame(clock.UnscaledDeltaTime());
  }
  // Frames (1-based) in which `seen` held, over `frames` frames.
  std::vector<int64_t> FramesWhere(int frames, const std::function<bool(const engine::InputState&)>& seen) {
    // The clock's own frame numbers are collected, not the loop index, so a call made after other
    // frames continues their count.
    std::vector<int64_t> out;
    for (int i = 0; i < frames; ++i) {
      Frame();
      if (seen(input.State())) out.push_back(clock.FrameCount());
    }
    return out;
  }

  // Simulated at 60 frames per second: frame n stands for n/60 s, for example frame 15 for 0.25 s,
  // however long the test really takes.
  engine::Clock clock{engine::ClockMode::Simulated, 60};
  Input input;
  ScriptedInputBackend script;
};

TEST_F(ScriptRun, ParsesEveryEventKindCommentsAndBlankLines) {
  ASSERT_TRUE(script.LoadString(R"(# a demo run
at 1.5 key down Space
frame 30 touch 0 began 100 200   # finger down

at 2 tilt 0.3 0 -0.9
at 2 gyro attitude 0 0 0 2
at 2 gyro euler 0 90 0
at 2 gyro rate 0.1 0.2 0.3
at 2 gyro gravity 0 -1 0
at 2 gyro present
at 2 gyro absent
at 2 compass 90
at 2 compass 90 95
at 3 mouse move 10 20
at 3 mouse delta -1 2
at 3 mouse scroll 2
at 3 mouse scroll 1 -1
at 3 mouse button 0 down
at 4 joystick 0 axis 1 0.8
at 4 joystick 0 button 0 down
at 4 joystick 1 connect Wireless Pad
at 4 joystick 1 disconnect
at 5 back
at 6 key tap Return
at 6 key up left shift
)",
                                "demo.txt"))
      << script.LastError();
  const auto& e = script.Events();
  ASSERT_EQ(e.size(), 23u);
  // Events stay in file order and are not sorted: frame 30 falls at half a second, yet it remains
  // behind the event at 1.5 s.
  EXPECT_EQ(e[0].kind, Kind::Key);
  EXPECT_FALSE(e[0].byFrame);
  EXPECT_DOUBLE_EQ(e[0].time, 1.5);
  EXPECT_EQ(e[0].key, KeyCode::Space);
  EXPECT_TRUE(e[0].down);
  EXPECT_EQ(e[0].line, 2);
  EXPECT_TRUE(e[1].byFrame);
  EXPECT_EQ(e[1].frame, 30);
  EXPECT_EQ(e[1].phase, TouchPhase::Began);
  EXPECT_EQ(e[1].line, 3);
  // The script gives (0, 0, 0, 2), which has length 2, so dividing by it leaves 1 in the last
  // component.
  EXPECT_FLOAT_EQ(e[3].v[3], 1.0f) << "attitude is normalised";
  // A turn of 90 degrees stores the sine of half the angle: sin 45 is about 0.7071, the square
  // root of one half.
  EXPECT_NEAR(e[4].v[1], std::sqrt(0.5f), 1e-5) << "euler 0 90 0 turns about y";
  // The same flag that marks a key press carries present or absent for the gyroscope.
  EXPECT_TRUE(e[7].down);
  EXPECT_FALSE(e[8].down);
  EXPECT_FLOAT_EQ(e[9].v[1], 90) << "true heading defaults to the magnetic one";
  EXPECT_FLOAT_EQ(e[10].v[1], 95);
  EXPECT_EQ((Vector2{e[13].v[0], e[13].v[1]}), (Vector2{0, 2})) << "one scroll value is the vertical wheel";
  // The name takes the rest of the line, so it may contain spaces.
  EXPECT_EQ(e[18].name, "Wireless Pad");
  // "back" has no kind of its own: it is stored as a tap of Escape.
  EXPECT_EQ(e[20].key, KeyCode::Escape);
  EXPECT_TRUE(e[20].tap);
  EXPECT_TRUE(e[21].tap);
  EXPECT_EQ(e[22].key, KeyCode::LeftShift);
  EXPECT_TRUE(script.LastError().empty());
}

TEST_F(ScriptRun, BadLinesNameTheFileAndLineAndKeepTheOldTimeline) {
  // A good timeline of one event goes in first; every refused script below has to leave exactly
  // this one.
  ASSERT_TRUE(script.LoadString("frame 1 key down A\n"));
  // One bad line per row, with the start of its message. The rows cover the time stamp, the event
  // word, missing and surplus words, and each index range. "nan" is listed because common number
  // parsers accept it, and a time that compares false with everything could never come due.
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"key down A", "a line starts with 'at <seconds>' or 'frame <number>', not 'key'"},
      {"at soon key down A", "time must be a number, not 'soon'"},
      {"at -1 key down A", "time must not be negative"},
      {"frame 2.5 key down A", "frame must be a whole number, not '2.5'"},
      {"frame -3 key down A", "frame -3 is out of range"},
      {"at 1", "missing event"},
      {"at 1 jump", "unknown event 'jump'"},
      {"at 1 key press A", "expected down, up or tap, not 'press'"},
      {"at 1 key down", "missing key name"},
      {"at 1 key down Spacebar", "unknown key name 'Spacebar'"},
      {"at 1 touch 0 began 100", "missing touch position"},
      {"at 1 touch 0 lifted 1 2", "touch phase must be"},
      {"at 1 touch x began 1 2", "finger id must be a whole number, not 'x'"},
      {"at 1 tilt 0 0", "missing acceleration"},
      {"at 1 tilt 0 0 -1 5", "unexpected '5' at the end of the line"},
      {"at 1 gyro attitude 0 0 0 0", "attitude must not be the zero quaternion"},
      {"at 1 gyro spin 1 2 3", "unknown gyro event 'spin'"},
      {"at 1 mouse button 7 down", "mouse button 7 is out of range 0..6"},
      {"at 1 mouse wiggle", "unknown mouse event 'wiggle'"},
      {"at 1 joystick 8 axis 0 1", "joystick 8 is out of range 0..7"},
      {"at 1 joystick 0 axis 10 1", "joystick axis 10 is out of range 0..9"},
      {"at 1 joystick 0 axis 1 1.5", "axis value must be in -1..1"},
      {"at 1 joystick 0 button 20 down", "joystick button 20 is out of range 0..19"},
      {"at 1 joystick 0 connect", "missing joystick name"},
      {"at 1 back now", "unexpected 'now'"},
      {"at nan key down A", "time must be a number"},
  };
  for (const Case& c : cases) {
    Log::ClearCapture();
    // The bad line is the fourth, after a comment, an event and a blank line. The good lines
    // around it must be dropped too, or the event count below would rise above 1.
    std::string text = "# header\nat 0 key down B\n\n" + std::string(c.line) + "\nat 9 key up B\n";
    EXPECT_FALSE(script.LoadString(text, "runs/bad.txt")) << c.line;
    std::string expected = std::string("runs/bad.txt:4: ") + c.message;
    // Only the start is compared, so the rest of a message, such as a list of allowed words, may
    // change freely.
    EXPECT_EQ(script.LastError().substr(0, expected.size()), expected) << c.line;
    EXPECT_TRUE(Log::CapturedContains(expected, engine::LogLevel::Error)) << c.line;
    EXPECT_EQ(script.EventCount(), 1u) << "the old timeline stays: " << c.line;
  }
}

TEST_F(ScriptRun, EventsArriveInTheFrameTheirFrameNumberOrTimeNames) {
  // The lines are deliberately out of time order and mix both kinds of stamp. Each uses its own
  // key, so the presses can be told apart.
  ASSERT_TRUE(script.LoadString("frame 30 key down Space\n"
                                "at 1.5 key down Return\n"
                                "at 0.25 key down A\n"
                                "frame 0 key down B\n"
                                "at 0 key down C\n"));
  std::vector<int64_t> space, ret, a, b, c;
  for (int i = 0; i < 120; ++i) {
    Frame();
    const auto& s = input.State();
    if (s.GetKeyDown(KeyCode::Space)) space.push_back(clock.FrameCount());
    if (s.GetKeyDown(KeyCode::Return)) ret.push_back(clock.FrameCount());
    if (s.GetKeyDown(KeyCode::A)) a.push_back(clock.FrameCount());
    if (s.GetKeyDown(KeyCode::B)) b.push_back(clock.FrameCount());
    if (s.GetKeyDown(KeyCode::C)) c.push_back(clock.FrameCount());
  }
  EXPECT_EQ(space, std::vector<int64_t>{30});
  // 1/60 has no exact binary form, so ninety summed steps may end slightly below 1.5. A plain
  // comparison could then slip to frame 91.
  EXPECT_EQ(ret, std::vector<int64_t>{90}) << "1.5 s at 60 fps, despite rounding in the summed steps";
  // 0.25 s times 60 is frame 15.
  EXPECT_EQ(a, std::vector<int64_t>{15});
  EXPECT_EQ(b, std::vector<int64_t>{1}) << "frame 0 fires in the first frame";
  // Frames count from 1, so time 0 has no frame of its own and lands in the first, like frame 0.
  EXPECT_EQ(c, std::vector<int64_t>{1});
  EXPECT_TRUE(script.Finished());
  EXPECT_TRUE(input.State().GetKey(KeyCode::Space)) << "a down without an up stays held";
}

TEST_F(ScriptRun, TapsPressInTheirFrameAndReleaseInTheNext) {
  // A tap works for each kind of button. Press and release go to neighbouring frames, so the
  // button reads as held for one whole frame.
  ASSERT_TRUE(script.LoadString("frame 3 key tap Return\n"
                                "frame 5 back\n"
                                "frame 7 joystick 0 button 4 tap\n"
                                "frame 7 mouse button 1 tap\n"));
  std::vector<int64_t> retDown, retUp, escDown, escUp, joyDown, joyUp, mouseUp;
  for (int i = 0; i < 10; ++i) {
    Frame();
    const auto& s = input.State();
    int64_t f = clock.FrameCount();
    if (s.GetKeyDown(KeyCode::Return)) retDown.push_back(f);
    if (s.GetKeyUp(KeyCode::Return)) retUp.push_back(f);
    if (s.GetKeyDown(KeyCode::Escape)) escDown.push_back(f);
    if (s.GetKeyUp(KeyCode::Escape)) escUp.push_back(f);
    if (s.GetKeyDown(KeyCode::JoystickButton4)) joyDown.push_back(f);
    // The script counts joysticks from 0, so its joystick 0 is "joystick 1" in key names.
    if (s.GetKeyUp("joystick 1 button 4")) joyUp.push_back(f);
    if (s.GetMouseButtonUp(1)) mouseUp.push_back(f);
    if (f == 3) {
      EXPECT_TRUE(s.GetKey(KeyCode::Return)) << "held during the press frame";
      EXPECT_FALSE(script.Finished()) << "a release is still to come";
    }
  }
  EXPECT_EQ(retDown, std::vector<int64_t>{3});
  EXPECT_EQ(retUp, std::vector<int64_t>{4});
  EXPECT_EQ(escDown, std::vector<int64_t>{5});
  EXPECT_EQ(escUp, std::vector<int64_t>{6});
  EXPECT_EQ(joyDown, std::vector<int64_t>{7});
  EXPECT_EQ(joyUp, std::vector<int64_t>{8});
  EXPECT_EQ(mouseUp, std::vector<int64_t>{8});
  // The last taps press in frame 7 and release in frame 8, so nothing is pending after ten frames.
  EXPECT_TRUE(script.Finished());
}

TEST_F(ScriptRun, EventsDueTogetherKeepFileOrderAcrossFramesAndTimes) {
  // Both fire in frame 6 (0.1 s at 60 fps): the release comes first in the file, so the
  // press that follows it leaves the key held; a press before its release holds the key for
  // that frame and lets go in the next.
  ASSERT_TRUE(script.LoadString("at 0.1 key up B\nframe 6 key down B\n"
                                "frame 6 key down C\nat 0.1 key up C\n"));
  auto held = FramesWhere(6, [](const engine::InputState& s) { return s.GetKey(KeyCode::B); });
  EXPECT_EQ(held, std::vector<int64_t>{6});
  EXPECT_TRUE(input.State().GetKeyDown(KeyCode::C));
  EXPECT_TRUE(input.State().GetKey(KeyCode::C));
  Frame();
  EXPECT_TRUE(input.State().GetKeyUp(KeyCode::C));
  EXPECT_FALSE(input.State().GetKey(KeyCode::C));
}

TEST_F(ScriptRun, SensorTouchMouseAndJoystickEventsReachTheInput) {
  // The end of the touch in frame 3 is written before the events of frame 2, which must still
  // arrive in their own frame.
  ASSERT_TRUE(script.LoadString("frame 1 touch 0 began 100 200\n"
                                "frame 2 touch 0 moved 130 190\n"
                                "frame 3 touch 0 ended 130 190\n"
                                "frame 2 tilt 0.3 0 -0.9\n"
                                "frame 2 gyro present\n"
                                "frame 2 gyro euler 0 90 0\n"
                                "frame 2 mouse move 40 30\n"
                                "frame 2 mouse scroll 1\n"
                                "frame 2 joystick 2 connect Pad Three\n"
                                "frame 2 joystick 2 axis 1 -0.5\n"
                                "frame 2 compass 45 47\n"));
  Frame();
  ASSERT_EQ(input.State().TouchCount(), 1);
  EXPECT_EQ(input.State().GetTouch(0).phase, TouchPhase::Began);
  Frame();
  // This is a reference to the live state, so it also shows the results of the last Frame() below.
  const auto& s = input.State();
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
  // From (100, 200) in frame 1 to (130, 190) in frame 2.
  EXPECT_EQ(s.GetTouch(0).deltaPosition, (Vector2{30, -10}));
  EXPECT_EQ(s.Acceleration(), (Vector3{0.3f, 0, -0.9f}));
  // The script can make the gyroscope present but does not switch it on; like a game, the test has
  // to ask for it before the attitude reads as anything but neutral.
  input.State().Gyro().SetEnabled(true);
  EXPECT_TRUE(s.Gyro().Enabled());
  Vector3 forward = s.Gyro().Attitude() * Vector3::forward();
  EXPECT_NEAR(forward.x, 1, 1e-5) << "turned 90 degrees about y faces +x";
  EXPECT_EQ(s.MousePosition(), (Vector2{40, 30}));
  EXPECT_EQ(s.MouseScrollDelta(), (Vector2{0, 1}));
  // Connecting only joystick 2 fills the two places before it with empty names.
  EXPECT_EQ(s.GetJoystickNames(), (std::vector<std::string>{"", "", "Pad Three"}));
  EXPECT_FLOAT_EQ(s.GetJoystickAxis(2, 1), -0.5f);
  input.State().Compass().SetEnabled(true);
  EXPECT_FLOAT_EQ(s.Compass().TrueHeading(), 47);
  Frame();
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(ScriptRun, LoadsFromAFileAndReportsAMissingOne) {
  std::string path = ::testing::TempDir() + "/veyra-input-script.txt";
  {
    // The inner scope closes the stream, which flushes the text to disk before LoadFile reads it.
    std::ofstream out(path);
    out << "# from disk\nframe 2 key down Z\nframe 4 key up Z\n";
  }
  ASSERT_TRUE(script.LoadFile(path)) << script.LastError();
  auto held = FramesWhere(5, [](const engine::InputState& s) { return s.GetKey(KeyCode::Z); });
  // The release in frame 4 already counts as not held, so the key is held in frames 2 and 3 only.
  EXPECT_EQ(held, (std::vector<int64_t>{2, 3}));
  std::remove(path.c_str());

  // The same path, now deleted, so this load fails after a good one and the two events from before
  // must remain.
  EXPECT_FALSE(script.LoadFile(path));
  EXPECT_TRUE(Log::CapturedContains("Input script '" + path + "' does not exist", engine::LogLevel::Error));
  EXPECT_EQ(script.EventCount(), 2u);

  // Both events were played in the five frames above. After rewinding they are due again, so the
  // script no longer counts as finished.
  script.Rewind();
  EXPECT_FALSE(script.Finished());
}

TEST_F(ScriptRun, SpecialFilesAndFoldersAreRefusedWithoutBlockingOrGrowing) {
  engine::testing::TempFolder dir;
  engine::testing::SpecialFiles special(dir.Path());
  ASSERT_TRUE(special.Made());
  // This single event shows, after each refused file, that the old timeline is still there.
  ASSERT_TRUE(script.LoadString("frame 1 key down A\n"));
  for (const engine::testing::SpecialFile& c : special.All()) {
    Log::ClearCapture();
    EXPECT_FALSE(script.LoadFile(c.path)) << c.path;
    // LastError starts at the quoted path, while the log line puts "Input script" in front of the
    // same text.
    EXPECT_EQ(script.LastError(), "'" + c.path + "' " + c.cause);
    EXPECT_TRUE(Log::CapturedContains("Input script '" + c.path + "' " + c.cause, engine::LogLevel::Error)) << c.path;
    EXPECT_EQ(script.EventCount(), 1u) << "the old timeline stays: " << c.path;
  }
}

TEST_F(ScriptRun, ErrorsQuoteLongOrBinaryWordsInShortEscapedExcerpts) {
  // Ten mebibytes, which is 10485760 bytes, the number the last check expects in the message.
  const std::string huge(10 * 1024 * 1024, 'x');
  // The fields are std::string because some lines are built from the huge word at run time. In the
  // two binary rows the expected text holds a real backslash, since the message must show the
  // bytes as printable escapes.
  struct Case {
    std::string line;
    std::string message;
  } cases[] = {
      {"at 1 key down " + huge, "unknown key name 'xxxxxxxxxx"},
      {huge + " key down A", "not 'xxxxxxxxxx"},
      {"at 1 back " + huge, "unexpected 'xxxxxxxxxx"},
      {"at 1 key down \x1b[2J\x01\xff", "unknown key name '\\x1b[2J\\x01\\xff'"},
      {"at 1 tilt 0 0 \x07", "acceleration must be a number, not '\\x07'"},
  };
  for (const Case& c : cases) {
    Log::ClearCapture();
    EXPECT_FALSE(script.LoadString(c.line + "\n", "runs/bad.txt"));
    EXPECT_NE(script.LastError().find("runs/bad.txt:1: "), std::string::npos) << script.LastError().substr(0, 200);
    EXPECT_NE(script.LastError().find(c.message), std::string::npos) << script.LastError().substr(0, 200);
    // The limit covers the whole message, file name and line number included, though the quoted
    // word alone may be ten million characters long.
    EXPECT_LT(script.LastError().size(), 200u);
    EXPECT_LT(engine::testing::LongestCapturedLine(), 200u);
    EXPECT_TRUE(engine::testing::CapturedLinesPrintable()) << script.LastError().substr(0, 200);
  }
  // The cut says how long the word was.
  EXPECT_FALSE(script.LoadString("at 1 back " + huge + "\n"));
  EXPECT_NE(script.LastError().find("(10485760 bytes)"), std::string::npos) << script.LastError();
}

TEST_F(ScriptRun, TheDocumentedExampleLoadsAndPlaysToTheEnd) {
  std::string file = __FILE__;
  // The document is read from the source tree this file was compiled from, so that tree has to be
  // present when the test runs.
  std::string doc = file.substr(0, file.rfind("/tests/platform/input/")) + "/docs/input-script.md";
  std::ifstream in(doc);
  ASSERT_TRUE(in) << doc;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = text.find("Example:\n\n```\n");
  ASSERT_NE(start, std::string::npos);
  // The marker is 14 characters: 8 for "Example:", two line ends, three backticks and one more
  // line end. Skipping them puts start on the first line of the script.
  start += 14;
  // The search begins after the opening fence, or it would find that fence again and cut out
  // nothing.
  size_t end = text.find("```", start);
  ASSERT_NE(end, std::string::npos);
  ASSERT_TRUE(script.LoadString(text.substr(start, end - start), "docs/input-script.md")) << script.LastError();
  // This count and the frame below are tied to the example in the document, so a change to that
  // example has to be matched here.
  EXPECT_EQ(script.EventCount(), 11u);
  auto back = FramesWhere(400, [](const engine::InputState& s) { return s.GetKeyDown(KeyCode::Escape); });
  // Frame 360 is six seconds at 60 frames per second. The run of 400 leaves room for the Escape to
  // be released and the script to finish.
  EXPECT_EQ(back, std::vector<int64_t>{360});
  EXPECT_TRUE(script.Finished());
}

}  // namespace
