// ScriptedInputBackend: plays an input timeline — a text file with one event per line,
// each at a frame number ("frame 30 ...") or a time in seconds ("at 1.5 ..."), such as
// "at 1.5 key down Space" or "frame 30 touch 0 began 100 200". The format is described in
// docs/input-script.md. Headless runs, benchmarks and tests drive the game with it.
// A time event fires in the first frame whose real time reaches it (within a microsecond);
// a frame event fires in that frame, or in the first pumped frame after it. Taps (key tap,
// back, button tap) press in their frame and release in the next pumped frame.
// Loading validates every line: an error names the file and the line, is logged, and the
// backend keeps the timeline it had.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/input/input_backend.h"
#include "platform/engine/input/key_code.h"
#include "platform/engine/input/touch.h"

namespace engine {

class ScriptedInputBackend : public InputBackend {
 public:
  /// Loads a timeline file (a regular file of at most 16 MiB: folders, pipes and devices are
  /// refused, never waited on); false on a read or parse error (logged, old timeline kept).
  [[nodiscard]] bool LoadFile(const std::string& path);
  /// Loads timeline text; `sourceName` stands for the file in error messages.
  [[nodiscard]] bool LoadString(std::string_view text, std::string_view sourceName = "<script>");
  /// The last load error ("file:line: what"), empty after a good load.
  [[nodiscard]] const std::string& LastError() const { return lastError_; }

  void Pump(Input& input, int64_t frameIndex, double realTimeSeconds) override;

  /// Number of events in the timeline.
  [[nodiscard]] size_t EventCount() const { return events_.size(); }
  /// True once every event (and every pending tap release) has been fed.
  [[nodiscard]] bool Finished() const { return delivered_ == events_.size() && releases_.empty(); }
  /// Starts the timeline over (events fire again from frame 0 / time 0).
  void Rewind();

  /// One timeline event; public so the parser's result can be inspected.
  struct Event {
    enum class Kind {
      Key, Touch, Tilt, Compass, GyroPresent, GyroAttitude, GyroRate, GyroGravity,
      MouseMove, MouseDelta, MouseButton, MouseScroll, JoystickAxis, JoystickButton,
      JoystickConnect, JoystickDisconnect,
    };
    Kind kind = Kind::Key;
    bool byFrame = false;   ///< true: `frame` says when; false: `time` does
    int64_t frame = 0;
    double time = 0;
    int line = 0;           ///< 1-based line in the source
    KeyCode key = KeyCode::None;
    int index = 0;          ///< finger, mouse button, joystick
    int sub = 0;            ///< joystick axis or button
    bool down = false;
    bool tap = false;       ///< press now, release next frame
    TouchPhase phase = TouchPhase::Began;
    float v[4] = {0, 0, 0, 0};
    std::string name;       ///< joystick name
  };
  /// The parsed timeline in file order.
  [[nodiscard]] const std::vector<Event>& Events() const { return events_; }

 private:
  struct Release {
    KeyCode key;  // for keys and mouse buttons
    int joystick, button;  // for joystick buttons (joystick < 0: unused)
  };
  void Deliver(Input& input, const Event& e);

  std::vector<Event> events_;
  std::vector<size_t> byFrame_, byTime_;  // event indices sorted by when they fire
  size_t frameCursor_ = 0, timeCursor_ = 0, delivered_ = 0;
  std::vector<Release> releases_;
  std::string lastError_;
};

}  // namespace engine
