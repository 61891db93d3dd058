/*
 * Translates between key codes and their names, and computes button codes from device indices. One
 * table, filled by the KeyTable constructor, serves the lookups in both directions, and callers
 * reach it through Table(). The constructor gets its mouse and joystick codes from the same index
 * functions that callers use, so names and numbering stay in step. Bad input is reported through
 * the result: a None code, an empty name or false.
 */
#include "platform/engine/input/key_code.h"

#include <cctype>
#include <map>
#include <vector>

namespace engine {
namespace {

struct KeyNames {
  KeyCode code;
  std::string codeName;    // "LeftShift"
  std::string configName;  // "left shift"
};

// The cast to unsigned char matters because std::tolower is undefined for negative values other
// than EOF, and a plain char may be negative for bytes above 127.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

KeyCode At(int value) { return static_cast<KeyCode>(value); }

// Built once: the table of every named code plus a lookup by lowered name.
struct KeyTable {
  std::vector<KeyNames> entries;
  // Holds positions in `entries` rather than pointers, so it stays valid while the vector grows.
  std::map<int, size_t> byCode;
  std::map<std::string, KeyCode, std::less<>> byName;

  void Add(KeyCode code, std::string codeName, std::string configName) {
    // Must run before the push_back below: the current size is the slot the new entry is about to
    // take.
    byCode[static_cast<int>(code)] = entries.size();
    // Both names are lowered before they are moved from at the end. "Space" and "space" land on
    // one key with the same code, but a name shared by two different codes would resolve to the
    // one added last.
    byName[Lower(codeName)] = code;
    byName[Lower(configName)] = code;
    entries.push_back({code, std::move(codeName), std::move(configName)});
  }

  KeyTable() {
    Add(KeyCode::Backspace, "Backspace", "backspace");
    Add(KeyCode::Tab, "Tab", "tab");
    Add(KeyCode::Return, "Return", "return");
    Add(KeyCode::Escape, "Escape", "escape");
    Add(KeyCode::Space, "Space", "space");
    Add(KeyCode::Delete, "Delete", "delete");
    for (int i = 0; i < 10; ++i) {
      // For i = 3 this adds code 48 + 3 = 51 as "Alpha3" and "3".
      Add(At(static_cast<int>(KeyCode::Alpha0) + i), "Alpha" + std::to_string(i), std::to_string(i));
    }
    for (int i = 0; i < 26; ++i) {
      char upper = static_cast<char>('A' + i);
      Add(At(static_cast<int>(KeyCode::A) + i), std::string(1, upper), std::string(1, static_cast<char>('a' + i)));
    }
    Add(KeyCode::UpArrow, "UpArrow", "up");
    Add(KeyCode::DownArrow, "DownArrow", "down");
    Add(KeyCode::RightArrow, "RightArrow", "right");
    Add(KeyCode::LeftArrow, "LeftArrow", "left");
    Add(KeyCode::Insert, "Insert", "insert");
    Add(KeyCode::Home, "Home", "home");
    Add(KeyCode::End, "End", "end");
    Add(KeyCode::PageUp, "PageUp", "page up");
    Add(KeyCode::PageDown, "PageDown", "page down");
    for (int i = 0; i < 12; ++i) {
      // Names count from 1 while i counts from 0: i = 4 gives code 286, named "F5".
      Add(At(static_cast<int>(KeyCode::F1) + i), "F" + std::to_string(i + 1), "f" + std::to_string(i + 1));
    }
    Add(KeyCode::RightShift, "RightShift", "right shift");
    Add(KeyCode::LeftShift, "LeftShift", "left shift");
    Add(KeyCode::RightControl, "RightControl", "right ctrl");
    Add(KeyCode::LeftControl, "LeftControl", "left ctrl");
    Add(KeyCode::RightAlt, "RightAlt", "right alt");
    Add(KeyCode::LeftAlt, "LeftAlt", "left alt");
    for (int i = 0; i < MOUSE_BUTTON_COUNT; ++i) {
      Add(MouseButtonKey(i), "Mouse" + std::to_string(i), "mouse " + std::to_string(i));
    }
    for (int b = 0; b < JOYSTICK_BUTTONS; ++b) {
      Add(AnyJoystickButtonKey(b), "JoystickButton" + std::to_string(b), "joystick button " + std::to_string(b));
    }
    for (int j = 0; j < MAX_JOYSTICKS; ++j) {
      for (int b = 0; b < JOYSTICK_BUTTONS; ++b) {
        // Only the joystick number is shifted to start at 1; the button keeps its index. So j = 1,
        // b = 3 gives code 350 + 20 + 3 = 373, named "Joystick2Button3".
        std::string n = std::to_string(j + 1), bs = std::to_string(b);
        Add(JoystickButtonKey(j, b), "Joystick" + n + "Button" + bs, "joystick " + n + " button " + bs);
      }
    }
  }
};

const KeyTable& Table() {
  // A function-local static is built on the first call, and the language makes that initialization
  // thread-safe.
  static const KeyTable table;
  return table;
}

}  // namespace

KeyCode MouseButtonKey(int button) {
  if (button < 0 || button >= MOUSE_BUTTON_COUNT) return KeyCode::None;
  return At(static_cast<int>(KeyCode::Mouse0) + button);
}

KeyCode JoystickButtonKey(int joystick, int button) {
  if (joystick < 0 || joystick >= MAX_JOYSTICKS || button < 0 || button >= JOYSTICK_BUTTONS) return KeyCode::None;
  // The highest valid pair, joystick 7 and button 19, gives 350 + 140 + 19 = 509, which is
  // Joystick8Button19.
  return At(static_cast<int>(KeyCode::Joystick1Button0) + joystick * JOYSTICK_BUTTONS + button);
}

KeyCode AnyJoystickButtonKey(int button) {
  if (button < 0 || button >= JOYSTICK_BUTTONS) return KeyCode::None;
  return At(static_cast<int>(KeyCode::JoystickButton0) + button);
}

bool IsAnyJoystickButton(KeyCode code) {
  // Covers 330..349, ending just before the per-joystick codes start at 350, so no code passes
  // both this test and IsJoystickButton.
  return code >= KeyCode::JoystickButton0 && code <= KeyCode::JoystickButton19;
}

bool IsJoystickButton(KeyCode code) {
  return code >= KeyCode::Joystick1Button0 && code <= KeyCode::Joystick8Button19;
}

std::string KeyCodeName(KeyCode code) {
  const KeyTable& t = Table();
  auto it = t.byCode.find(static_cast<int>(code));
  // None was never added to the table, so it also yields an empty string.
  return it == t.byCode.end() ? std::string() : t.entries[it->second].codeName;
}

std::string KeyConfigName(KeyCode code) {
  const KeyTable& t = Table();
  auto it = t.byCode.find(static_cast<int>(code));
  return it == t.byCode.end() ? std::string() : t.entries[it->second].configName;
}

bool KeyCodeFromName(std::string_view name, KeyCode& out) {
  const KeyTable& t = Table();
  // Only case is normalized. Spaces must match exactly, so "left  shift" with two spaces is not
  // found.
  auto it = t.byName.find(Lower(name));
  if (it == t.byName.end()) return false;
  out = it->second;
  return true;
}

}  // namespace engine
