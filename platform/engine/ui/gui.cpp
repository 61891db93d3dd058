#include "platform/engine/ui/gui.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/ui_display.h"

namespace engine {

// Each engine has its own immediate-mode GUI: the frame's draw list, the pointer's hold and
// the tints and skin set for it.
struct GUIState final : EngineSystem {
  // Last: made in the middle of a frame, it shifts no other system in the frame loop.
  [[nodiscard]] int Order() const override { return std::numeric_limits<int>::max(); }
  std::vector<GUIDrawCommand> drawList;
  int64_t frame = -1;    // frame latched, -1 before the first
  int nextId = 0;
  int hotControl = 0;
  Vector2 pointer;       // top-left origin
  bool down = false, up = false;
  Color color = Color::white(), backgroundColor = Color::white(), contentColor = Color::white();
  bool enabled = true;
  GUISkin* skin = nullptr;
};

namespace {

// The current engine's GUI, or null with no engine or before it drew or set anything.
GUIState* Find() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->FindSystem<GUIState>() : nullptr;
}

// The current engine's GUI, made on first use; null with no engine (nothing is drawn then).
GUIState* Get() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &e->System<GUIState>() : nullptr;
}

// The current engine's GUI to change; null (logged) with no engine.
GUIState* Change(const char* what) {
  GUIState* s = Get();
  if (!s) Log::Warning("gui", std::string("GUI.") + what + " set without an engine is ignored");
  return s;
}

const GUIState& Read() {
  static const GUIState usual;
  const GUIState* s = Find();
  return s ? *s : usual;
}

int64_t CurrentFrame() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->clock().FrameCount() : 0;
}

// A control called before GUISystem began this frame (no system installed) starts it.
// Null with no engine: controls then draw nothing and no button is clicked.
GUIState* Frame() {
  GUIState* s = Get();
  if (s && s->frame != CurrentFrame()) GUI::BeginFrame();
  return s;
}

Color Tint(Color a, Color b) { return a * b; }

}  // namespace

Color GUI::color() { return Read().color; }
void GUI::set_color(Color value) {
  if (GUIState* s = Change("color")) s->color = value;
}
Color GUI::backgroundColor() { return Read().backgroundColor; }
void GUI::set_backgroundColor(Color value) {
  if (GUIState* s = Change("backgroundColor")) s->backgroundColor = value;
}
Color GUI::contentColor() { return Read().contentColor; }
void GUI::set_contentColor(Color value) {
  if (GUIState* s = Change("contentColor")) s->contentColor = value;
}
bool GUI::enabled() { return Read().enabled; }
void GUI::set_enabled(bool value) {
  if (GUIState* s = Change("enabled")) s->enabled = value;
}
GUISkin* GUI::skin() { return Read().skin; }
void GUI::set_skin(GUISkin* value) {
  if (GUIState* s = Change("skin")) s->skin = value;
}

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
  GUISkin* own = skin();
  return own ? *own : builtIn;
}

void GUI::BeginFrame() {
  GUIState* state = Get();
  if (!state) return;
  GUIState& s = *state;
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
  GUIState* s = Find();
  if (s && s->up) s->hotControl = 0;
}

void GUI::Reset() {
  if (GUIState* s = Find()) *s = GUIState{};
}

const std::vector<GUIDrawCommand>& GUI::DrawList() { return Read().drawList; }

int GUI::hotControl() { return Read().hotControl; }

void GUI::Record(GUIState& s, GUIControlKind kind, Rect rect, const std::string& text, const GUIStyle& style,
                 GUIControlState state) {
  const GUIStyleState& look = state == GUIControlState::Active ? style.active
                              : state == GUIControlState::Hover ? style.hover
                                                                : style.normal;
  GUIDrawCommand c;
  c.kind = kind;
  const RectOffset& o = style.overflow;
  c.rect = {rect.x - static_cast<float>(o.left), rect.y - static_cast<float>(o.top),
            std::max(0.0f, rect.width + static_cast<float>(o.left + o.right)),
            std::max(0.0f, rect.height + static_cast<float>(o.top + o.bottom))};
  c.contentRect = style.padding.Remove(rect);
  c.contentRect.x += style.contentOffset.x;
  c.contentRect.y += style.contentOffset.y;
  c.text = text;
  c.style = style;
  c.state = state;
  c.enabled = s.enabled;
  Color dim = s.enabled ? Color::white() : Color{1, 1, 1, 0.5f};
  c.background = Tint(Tint(Tint(s.color, s.backgroundColor), look.background), dim);
  c.textColor = Tint(Tint(Tint(s.color, s.contentColor), look.textColor), dim);
  s.drawList.push_back(std::move(c));
}

void GUI::Box(Rect rect, const std::string& text) { Box(rect, text, CurrentSkin().box); }

void GUI::Box(Rect rect, const std::string& text, const GUIStyle& style) {
  GUIState* s = Frame();
  if (!s) return;
  ++s->nextId;
  Record(*s, GUIControlKind::Box, rect, text, style, GUIControlState::Normal);
}

void GUI::Label(Rect rect, const std::string& text) { Label(rect, text, CurrentSkin().label); }

void GUI::Label(Rect rect, const std::string& text, const GUIStyle& style) {
  GUIState* s = Frame();
  if (!s) return;
  ++s->nextId;
  Record(*s, GUIControlKind::Label, rect, text, style, GUIControlState::Normal);
}

bool GUI::Button(Rect rect, const std::string& text) { return Button(rect, text, CurrentSkin().button); }

bool GUI::Button(Rect rect, const std::string& text, const GUIStyle& style) {
  GUIState* frame = Frame();
  if (!frame) return false;
  GUIState& s = *frame;
  int id = ++s.nextId;
  bool inside = rect.Contains(s.pointer);
  bool clicked = false;
  if (s.enabled) {
    // A press and its release may arrive in one frame: the press is taken first.
    if (s.down && inside) s.hotControl = id;
    if (s.up && s.hotControl == id) {
      s.hotControl = 0;
      clicked = inside;
    }
  }
  GUIControlState state = GUIControlState::Normal;
  if (s.enabled && s.hotControl == id && inside) state = GUIControlState::Active;
  else if (s.enabled && inside && s.hotControl == 0) state = GUIControlState::Hover;
  Record(s, GUIControlKind::Button, rect, text, style, state);
  return clicked;
}

}  // namespace engine
