/*
 * Turns a text timeline into input events and feeds them to Input as frames pass. LoadString
 * splits the text into lines and tokens, and ParseEvent reads each line through a LineParser; the
 * new events replace the old ones only after every line has parsed. Two index lists, one ordered
 * by frame and one by time, are walked in Pump by cursors that move forward until Rewind resets
 * them. Pump first feeds the releases queued by earlier taps, then passes the due events to
 * Deliver, which queues the releases for the next Pump.
 */
#include "platform/engine/input/scripted_input_backend.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/text_excerpt.h"

namespace engine {
namespace {

constexpr const char* TAG = "input";
// A time event fires when the frame's real time is within this of it, so "at 1.5" fires in
// frame 90 at 60 fps even though summing 1/60 ninety times lands a hair below 1.5.
constexpr double TIME_TOLERANCE = 1e-6;

using Event = ScriptedInputBackend::Event;
using Kind = Event::Kind;

// A word of the script in a message: short and escaped, so a 10 MB token or binary bytes
// never reach the log whole.
std::string Quoted(std::string_view word) { return "'" + Excerpt(word, 40) + "'"; }

// Reads one line's tokens left to right; the first problem becomes the error.
class LineParser {
 public:
  LineParser(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}

  // Set by Fail and read by LoadString once ParseEvent has returned false.
  std::string error;

  [[nodiscard]] bool AtEnd() const { return pos_ >= tokens_.size(); }

  bool Word(std::string& out, const char* what) {
    if (AtEnd()) return Fail(std::string("missing ") + what);
    out = tokens_[pos_++];
    return true;
  }

  bool Number(double& out, const char* what) {
    if (AtEnd()) return Fail(std::string("missing ") + what);
    const std::string& t = tokens_[pos_];
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character it can't use, so the end check is what rejects
    // "1.5s". It also accepts "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) {
      return Fail(std::string(what) + " must be a number, not " + Quoted(t));
    }
    // The position moves only after the token is accepted, so a failed read leaves it on the
    // offending token.
    ++pos_;
    out = v;
    return true;
  }

  // Reads exactly `count` tokens and stops at the first bad one; values before it have already
  // been written to `out`.
  bool Floats(float* out, int count, const char* what) {
    for (int i = 0; i < count; ++i) {
      double v = 0;
      if (!Number(v, what)) return false;
      out[i] = static_cast<float>(v);
    }
    return true;
  }

  bool Integer(int64_t& out, int64_t lo, int64_t hi, const char* what) {
    if (AtEnd()) return Fail(std::string("missing ") + what);
    const std::string& t = tokens_[pos_];
    int64_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) {
      return Fail(std::string(what) + " must be a whole number, not " + Quoted(t));
    }
    // Both bounds are inclusive, so callers with a count pass count - 1 as `hi`.
    if (v < lo || v > hi) {
      return Fail(std::string(what) + " " + Excerpt(t, 40) + " is out of range " + std::to_string(lo) + ".." +
                  std::to_string(hi));
    }
    ++pos_;
    out = v;
    return true;
  }

  bool Int(int& out, int lo, int hi, const char* what) {
    int64_t v = 0;
    if (!Integer(v, lo, hi, what)) return false;
    // The narrowing loses nothing, because Integer has already held the value between two int
    // bounds.
    out = static_cast<int>(v);
    return true;
  }

  // "down", "up" or (when allowed) "tap".
  bool Action(Event& e, bool allowTap = true) {
    std::string w;
    if (!Word(w, allowTap ? "down, up or tap" : "down or up")) return false;
    // A tap sets `down` as well as `tap`: Deliver feeds the press from the first and queues the
    // release because of the second.
    if (w == "down") e.down = true;
    else if (w == "up") e.down = false;
    else if (w == "tap" && allowTap) e.down = e.tap = true;
    else return Fail("expected " + std::string(allowTap ? "down, up or tap" : "down or up") + ", not " + Quoted(w));
    return true;
  }

  // Everything left, joined by single spaces (key names and joystick names may have spaces).
  bool Rest(std::string& out, const char* what) {
    if (AtEnd()) return Fail(std::string("missing ") + what);
    out.clear();
    while (!AtEnd()) {
      // Joining with one space also collapses wider gaps, so "left   shift" in a script becomes
      // "left shift", the spelling the key table holds.
      if (!out.empty()) out += ' ';
      out += tokens_[pos_++];
    }
    return true;
  }

  // Closes a line whose arguments have all been read, so extra tokens are an error instead of
  // being ignored.
  bool End() {
    if (AtEnd()) return true;
    return Fail("unexpected " + Quoted(tokens_[pos_]) + " at the end of the line");
  }

  // Keeps the first message if called again, and returns false so that a caller can report and
  // give up in one return statement.
  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

 private:
  std::vector<std::string> tokens_;
  size_t pos_ = 0;
};

// Splits on whitespace as isspace sees it, which includes a carriage return, so lines ending in
// CRLF leave no stray character on the last token.
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Trailing whitespace leaves an empty range at the end of the line; without this test it would
    // become an empty token.
    if (i > start) out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// Reads when the event fires, then what it is, and stores its arguments in the fields Deliver
// reads for that kind. On false, the parser's `error` holds the reason and the event may be half
// filled, so it must be discarded.
bool ParseEvent(LineParser& p, Event& e) {
  std::string when;
  // The result can be ignored: LoadString skips lines without tokens, and if the read did fail,
  // `when` would stay empty and reach the final else, where Fail keeps the earlier message.
  p.Word(when, "'at <seconds>' or 'frame <number>'");
  if (when == "at") {
    double t = 0;
    if (!p.Number(t, "time")) return false;
    if (t < 0) return p.Fail("time must not be negative");
    e.time = t;
  } else if (when == "frame") {
    if (!p.Integer(e.frame, 0, INT64_MAX, "frame")) return false;
    e.byFrame = true;
  } else {
    return p.Fail("a line starts with 'at <seconds>' or 'frame <number>', not " + Quoted(when));
  }

  std::string what;
  if (!p.Word(what, "event")) return false;
  if (what == "key") {
    e.kind = Kind::Key;
    std::string name;
    // The action has to come before the name, because Rest takes every remaining token. That is
    // also why no End() follows.
    if (!p.Action(e) || !p.Rest(name, "key name")) return false;
    if (!KeyCodeFromName(name, e.key)) return p.Fail("unknown key name " + Quoted(name));
    return true;
  }
  if (what == "back") {
    // The phone's Back key arrives as Escape.
    e.kind = Kind::Key;
    e.key = KeyCode::Escape;
    e.down = e.tap = true;
    return p.End();
  }
  if (what == "touch") {
    e.kind = Kind::Touch;
    std::string phase;
    if (!p.Int(e.index, 0, 1000, "finger id") || !p.Word(phase, "touch phase")) return false;
    if (phase == "began") e.phase = TouchPhase::Began;
    else if (phase == "moved") e.phase = TouchPhase::Moved;
    else if (phase == "stationary") e.phase = TouchPhase::Stationary;
    else if (phase == "ended") e.phase = TouchPhase::Ended;
    else if (phase == "canceled") e.phase = TouchPhase::Canceled;
    else return p.Fail("touch phase must be began, moved, stationary, ended or canceled, not " + Quoted(phase));
    return p.Floats(e.v, 2, "touch position") && p.End();
  }
  if (what == "tilt") {
    e.kind = Kind::Tilt;
    return p.Floats(e.v, 3, "acceleration") && p.End();
  }
  if (what == "compass") {
    e.kind = Kind::Compass;
    if (!p.Floats(e.v, 1, "heading")) return false;
    // With a single value, both headings are the same: "compass 90" gives 90 and 90, while
    // "compass 90 93" overwrites the second with 93.
    e.v[1] = e.v[0];
    if (!p.AtEnd() && !p.Floats(e.v + 1, 1, "true heading")) return false;
    return p.End();
  }
  if (what == "gyro") {
    std::string sub;
    if (!p.Word(sub, "gyro attitude, euler, rate, gravity, present or absent")) return false;
    if (sub == "present" || sub == "absent") {
      e.kind = Kind::GyroPresent;
      // This kind has no press state, so `down` carries the present flag to SetGyroPresent.
      e.down = sub == "present";
      return p.End();
    }
    if (sub == "attitude") {
      e.kind = Kind::GyroAttitude;
      if (!p.Floats(e.v, 4, "attitude") || !p.End()) return false;
      Quaternion q{e.v[0], e.v[1], e.v[2], e.v[3]};
      // The dot product is the squared length, so this rejects lengths below about 1e-6, which
      // can't be normalized meaningfully. Other lengths are accepted: 0 0 0 2 becomes 0 0 0 1.
      if (Quaternion::Dot(q, q) < 1e-12f) return p.Fail("attitude must not be the zero quaternion");
      q = q.Normalized();
      e.v[0] = q.x, e.v[1] = q.y, e.v[2] = q.z, e.v[3] = q.w;
      return true;
    }
    if (sub == "euler") {
      e.kind = Kind::GyroAttitude;
      if (!p.Floats(e.v, 3, "euler angle") || !p.End()) return false;
      // The angles are converted at load time and stored as a quaternion, so Deliver handles
      // "euler" and "attitude" as the same kind.
      Quaternion q = Quaternion::Euler(e.v[0], e.v[1], e.v[2]);
      e.v[0] = q.x, e.v[1] = q.y, e.v[2] = q.z, e.v[3] = q.w;
      return true;
    }
    if (sub == "rate") {
      e.kind = Kind::GyroRate;
      return p.Floats(e.v, 3, "rotation rate") && p.End();
    }
    if (sub == "gravity") {
      e.kind = Kind::GyroGravity;
      return p.Floats(e.v, 3, "gravity") && p.End();
    }
    return p.Fail("unknown gyro event " + Quoted(sub));
  }
  if (what == "mouse") {
    std::string sub;
    if (!p.Word(sub, "mouse move, delta, scroll or button")) return false;
    if (sub == "move" || sub == "delta") {
      e.kind = sub == "move" ? Kind::MouseMove : Kind::MouseDelta;
      return p.Floats(e.v, 2, "mouse position") && p.End();
    }
    if (sub == "scroll") {
      e.kind = Kind::MouseScroll;
      if (!p.Floats(e.v, 1, "scroll")) return false;
      if (p.AtEnd()) {  // one value: the vertical wheel
        // v[0] is the horizontal part and v[1] the vertical one. "mouse scroll 2" is therefore
        // stored as 0, 2, and "mouse scroll 1 2" as 1, 2.
        e.v[1] = e.v[0];
        e.v[0] = 0;
        return true;
      }
      return p.Floats(e.v + 1, 1, "scroll") && p.End();
    }
    if (sub == "button") {
      e.kind = Kind::MouseButton;
      return p.Int(e.index, 0, MOUSE_BUTTON_COUNT - 1, "mouse button") && p.Action(e) && p.End();
    }
    return p.Fail("unknown mouse event " + Quoted(sub));
  }
  if (what == "joystick") {
    std::string sub;
    if (!p.Int(e.index, 0, MAX_JOYSTICKS - 1, "joystick") ||
        !p.Word(sub, "joystick axis, button, connect or disconnect")) {
      return false;
    }
    if (sub == "axis") {
      e.kind = Kind::JoystickAxis;
      if (!p.Int(e.sub, 0, JOYSTICK_AXES - 1, "joystick axis") || !p.Floats(e.v, 1, "axis value")) return false;
      // A value outside the range fails the load; it is not clamped.
      if (e.v[0] < -1 || e.v[0] > 1) return p.Fail("axis value must be in -1..1");
      return p.End();
    }
    if (sub == "button") {
      e.kind = Kind::JoystickButton;
      return p.Int(e.sub, 0, JOYSTICK_BUTTONS - 1, "joystick button") && p.Action(e) && p.End();
    }
    if (sub == "connect") {
      e.kind = Kind::JoystickConnect;
      // Rest demands at least one token, so a connect event can't carry the empty name that
      // Deliver sends for a disconnect.
      return p.Rest(e.name, "joystick name");
    }
    if (sub == "disconnect") {
      e.kind = Kind::JoystickDisconnect;
      return p.End();
    }
    return p.Fail("unknown joystick event " + Quoted(sub));
  }
  return p.Fail("unknown event " + Quoted(what));
}

}  // namespace

bool ScriptedInputBackend::LoadFile(const std::string& path) {
  FileReadResult file = ReadRegularFile(path);
  if (!file.ok()) {
    // Only the error text changes here; the loaded events and the playback position stay as they
    // were.
    lastError_ = file.error;
    Log::Error(TAG, "Input script " + lastError_);
    return false;
  }
  return LoadString(file.bytes, path);
}

bool ScriptedInputBackend::LoadString(std::string_view text, std::string_view sourceName) {
  // Events collect in a local list so that an error on a late line can return without having
  // touched the current timeline.
  std::vector<Event> events;
  int lineNumber = 0;
  size_t start = 0;
  // With <= the empty piece after a final newline is visited too, which is harmless. The loop
  // still ends, since the last pass sets `start` to size + 1: for a text of two characters ending
  // in a newline, `start` goes 0, 2, 3.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    // The cut is made before tokens are split, so a '#' starts a comment even inside a word, and a
    // joystick name can't contain one.
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string> tokens = Tokens(line);
    // Blank and comment lines were already counted above, so the line numbers in errors match the
    // source.
    if (tokens.empty()) continue;
    LineParser parser(std::move(tokens));
    Event e;
    e.line = lineNumber;
    if (!ParseEvent(parser, e)) {
      lastError_ = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + parser.error;
      Log::Error(TAG, "Input script " + lastError_);
      return false;
    }
    events.push_back(std::move(e));
  }

  events_ = std::move(events);
  byFrame_.clear();
  byTime_.clear();
  // The lists hold indices into `events_`, which stays in file order; Pump relies on that to
  // restore the order of events that fire together.
  for (size_t i = 0; i < events_.size(); ++i) (events_[i].byFrame ? byFrame_ : byTime_).push_back(i);
  // A stable sort keeps events with the same frame in file order, and the sort by time below does
  // the same for equal times.
  std::stable_sort(byFrame_.begin(), byFrame_.end(),
                   [this](size_t a, size_t b) { return events_[a].frame < events_[b].frame; });
  std::stable_sort(byTime_.begin(), byTime_.end(),
                   [this](size_t a, size_t b) { return events_[a].time < events_[b].time; });
  lastError_.clear();
  // The cursors and the delivered count refer to the previous lists, so they have to be reset
  // before the next Pump.
  Rewind();
  return true;
}

void ScriptedInputBackend::Rewind() {
  frameCursor_ = timeCursor_ = delivered_ = 0;
  releases_.clear();
}

// Call once per frame with values that don't go backwards. The cursors never step back here, so an
// earlier frame or time repeats nothing until Rewind is called.
void ScriptedInputBackend::Pump(Input& input, int64_t frameIndex, double realTimeSeconds) {
  // Taps from the previous pumped frame let go first.
  std::vector<Release> releases = std::move(releases_);
  // A moved-from vector has no guaranteed contents, so it is emptied explicitly before Deliver
  // adds this frame's taps to it.
  releases_.clear();
  for (const Release& r : releases) {
    // Joystick index 0 is valid, so the test is >= 0; key and mouse releases carry -1.
    if (r.joystick >= 0) input.FeedJoystickButton(r.joystick, r.button, false);
    else input.FeedKey(r.key, false);
  }

  std::vector<size_t> due;
  // Using <= catches events whose frame was skipped: if Pump is called for frame 28 and then 31,
  // an event at frame 30 fires in the second call.
  while (frameCursor_ < byFrame_.size() && events_[byFrame_[frameCursor_]].frame <= frameIndex) {
    due.push_back(byFrame_[frameCursor_++]);
  }
  while (timeCursor_ < byTime_.size() && events_[byTime_[timeCursor_]].time <= realTimeSeconds + TIME_TOLERANCE) {
    due.push_back(byTime_[timeCursor_++]);
  }
  // Events due together keep the order of the file.
  std::sort(due.begin(), due.end());
  for (size_t i : due) Deliver(input, events_[i]);
  // Finished() compares this with the event count, so it must grow by exactly the number of events
  // fed.
  delivered_ += due.size();
}

// Feeds one event to the Input call for its kind. The fields are reused between kinds, so each
// case must read them as ParseEvent stored them for that kind.
void ScriptedInputBackend::Deliver(Input& input, const Event& e) {
  switch (e.kind) {
    case Kind::Key:
      input.FeedKey(e.key, e.down);
      if (e.tap) releases_.push_back({e.key, -1, 0});
      break;
    case Kind::Touch: input.FeedTouch(e.index, e.phase, {e.v[0], e.v[1]}); break;
    case Kind::Tilt: input.SetAcceleration({e.v[0], e.v[1], e.v[2]}); break;
    case Kind::Compass: input.SetCompassHeading(e.v[0], e.v[1]); break;
    case Kind::GyroPresent: input.SetGyroPresent(e.down); break;
    case Kind::GyroAttitude: input.SetGyroAttitude({e.v[0], e.v[1], e.v[2], e.v[3]}); break;
    case Kind::GyroRate: input.SetGyroRotationRate({e.v[0], e.v[1], e.v[2]}); break;
    case Kind::GyroGravity: input.SetGyroGravity({e.v[0], e.v[1], e.v[2]}); break;
    case Kind::MouseMove: input.FeedMouseMove({e.v[0], e.v[1]}); break;
    case Kind::MouseDelta: input.FeedMouseDelta({e.v[0], e.v[1]}); break;
    case Kind::MouseScroll: input.FeedMouseScroll({e.v[0], e.v[1]}); break;
    case Kind::MouseButton:
      input.FeedMouseButton(e.index, e.down);
      // The release is stored as the button's key code, so Pump lets it go through FeedKey, not
      // FeedMouseButton.
      if (e.tap) releases_.push_back({MouseButtonKey(e.index), -1, 0});
      break;
    case Kind::JoystickAxis: input.SetJoystickAxis(e.index, e.sub, e.v[0]); break;
    case Kind::JoystickButton:
      input.FeedJoystickButton(e.index, e.sub, e.down);
      // The release keeps joystick and button indices in place of a key code, so Pump can undo the
      // press through the same call.
      if (e.tap) releases_.push_back({KeyCode::None, e.index, e.sub});
      break;
    case Kind::JoystickConnect: input.SetJoystickName(e.index, e.name); break;
    // Disconnecting is expressed as setting an empty name.
    case Kind::JoystickDisconnect: input.SetJoystickName(e.index, ""); break;
  }
}

}  // namespace engine
