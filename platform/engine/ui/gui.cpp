#include "platform/engine/ui/gui.h"

#include "platform/engine/input/input.h"
#include "platform/engine/ui/ui_display.h"

namespace engine {
namespace {

struct GUIFrame {
  std::vector<GUIDrawCommand> drawList;
  int64_t frame = -1;    // frame latched, -1 before the first
  int nextId = 0;
  int hotControl = 0;
  Vector2 pointer;       // top-left origin
  bool down = false, up = false;
};

GUIFrame& State() {
  static GUIFrame state;
  return state;
}

int64_t CurrentFrame() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->clock().FrameCount() : 0;
}

// A control called before GUISystem began this frame (no system installed) starts it.
void EnsureFrame() {
  if (State().frame != CurrentFrame()) GUI::BeginFrame();
}

Color Tint(Color a, Color b) { return a * b; }

}  // namespace

Color GUI::color = Color::white();
Color GUI::backgroundColor = Color::white();
Color GUI::contentColor = Color::white();
bool GUI::enabled = true;
GUISkin* GUI::skin = nullptr;

GUISkin GUISkin::Default() {
  GUISkin s;
  s.box.name = "box";
  s.box.alignment = TextAnchor::UpperCenter;
  s.box.padding = {4, 4, 4, 4};
  s.box.normal = {Color{0.1f, 0.1f, 0.1f, 0.7f}, Color{0.8f, 0.8f, 0.8f, 1}};
  s.box.hover = s.box.active = s.box.normal;
  s.button.name = "button";
  s.button.alignment = TextAnchor::MiddleCenter;
  s.button.padding = {6, 6, 3, 3};
  s.button.normal = {Color{0.25f, 0.25f, 0.25f, 1}, Color{0.9f, 0.9f, 0.9f, 1}};
  s.button.hover = {Color{0.35f, 0.35f, 0.35f, 1}, Color::white()};
  s.button.active = {Color{0.15f, 0.15f, 0.15f, 1}, Color::white()};
  s.label.name = "label";
  s.label.padding = {2, 2, 2, 2};
  s.label.wordWrap = true;
  s.label.normal = {Color::clear(), Color::white()};
  s.label.hover = s.label.active = s.label.normal;
  return s;
}

const GUISkin& GUI::CurrentSkin() {
  static const GUISkin builtIn = GUISkin::Default();
  return skin ? *skin : builtIn;
}

void GUI::BeginFrame() {
  GUIFrame& s = State();
  s.frame = CurrentFrame();
  s.drawList.clear();
  s.nextId = 0;
  const InputState* in = Input::Current() ? &Input::Current()->State() : nullptr;
  s.down = s.up = false;
  if (!in) return;
  Vector2 p;
  if (in->TouchCount() > 0) {
    Touch t = in->GetTouch(0);
    p = t.position;
    s.down = t.phase == TouchPhase::Began;
    s.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  } else {
    p = in->MousePosition();
    s.down = in->GetMouseButtonDown(0);
    s.up = in->GetMouseButtonUp(0);
  }
  s.pointer = {p.x, UIDisplay::Size().y - p.y};
}

void GUI::EndFrame() {
  GUIFrame& s = State();
  if (s.up) s.hotControl = 0;
}

void GUI::Reset() {
  State() = GUIFrame{};
  color = backgroundColor = contentColor = Color::white();
  enabled = true;
  skin = nullptr;
}

const std::vector<GUIDrawCommand>& GUI::DrawList() { return State().drawList; }

int GUI::hotControl() { return State().hotControl; }

void GUI::Record(GUIControlKind kind, Rect rect, const std::string& text, const GUIStyle& style,
                 GUIControlState state) {
  const GUIStyleState& look = state == GUIControlState::Active ? style.active
                              : state == GUIControlState::Hover ? style.hover
                                                                : style.normal;
  GUIDrawCommand c;
  c.kind = kind;
  c.rect = rect;
  c.contentRect = style.padding.Remove(rect);
  c.text = text;
  c.style = style;
  c.state = state;
  c.enabled = enabled;
  Color dim = enabled ? Color::white() : Color{1, 1, 1, 0.5f};
  c.background = Tint(Tint(Tint(color, backgroundColor), look.background), dim);
  c.textColor = Tint(Tint(Tint(color, contentColor), look.textColor), dim);
  State().drawList.push_back(std::move(c));
}

void GUI::Box(Rect rect, const std::string& text) { Box(rect, text, CurrentSkin().box); }

void GUI::Box(Rect rect, const std::string& text, const GUIStyle& style) {
  EnsureFrame();
  ++State().nextId;
  Record(GUIControlKind::Box, rect, text, style, GUIControlState::Normal);
}

void GUI::Label(Rect rect, const std::string& text) { Label(rect, text, CurrentSkin().label); }

void GUI::Label(Rect rect, const std::string& text, const GUIStyle& style) {
  EnsureFrame();
  ++State().nextId;
  Record(GUIControlKind::Label, rect, text, style, GUIControlState::Normal);
}

bool GUI::Button(Rect rect, const std::string& text) { return Button(rect, text, CurrentSkin().button); }

bool GUI::Button(Rect rect, const std::string& text, const GUIStyle& style) {
  EnsureFrame();
  GUIFrame& s = State();
  int id = ++s.nextId;
  bool inside = rect.Contains(s.pointer);
  bool clicked = false;
  if (enabled) {
    // A press and its release may arrive in one frame: the press is taken first.
    if (s.down && inside) s.hotControl = id;
    if (s.up && s.hotControl == id) {
      s.hotControl = 0;
      clicked = inside;
    }
  }
  GUIControlState state = GUIControlState::Normal;
  if (enabled && s.hotControl == id && inside) state = GUIControlState::Active;
  else if (enabled && inside && s.hotControl == 0) state = GUIControlState::Hover;
  Record(GUIControlKind::Button, rect, text, style, state);
  return clicked;
}

}  // namespace engine
