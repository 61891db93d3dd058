// Controls driven through the event system by a simulated mouse, touch and keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/ui/button.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/execute_events.h"
#include "platform/engine/ui/scrollbar.h"
#include "platform/engine/ui/slider.h"
#include "platform/engine/ui/toggle.h"
#include "platform/engine/ui/toggle_group.h"
#include "tests/platform/ui/ui_fixture.h"
#include "tests/support/scene_ref.h"

namespace uitest {
namespace {

/// Records the pointer events its object receives, as "enter", "exit", "down", "up", "click".
class Probe final : public Behaviour,
                    public IPointerEnterHandler,
                    public IPointerExitHandler,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
  void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
  void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
  // One list for all five kinds keeps the order between them, which the touch test compares as a
  // whole.
  std::vector<std::string> events;
};

/// Receives the button's wired scene event.
class Receiver final : public Behaviour {
 public:
  // Binds message names to methods. Wired calls name their target by string, so the name given to
  // AddCall must match an entry here.
  void DeclareMessages(MessageTable& t) override {
    t.On("OnClickOK", &Receiver::OnClickOK);
    t.On("SetVolume", &Receiver::SetVolume);
  }
  void OnClickOK() { ++clicks; }
  void SetVolume(float v) { volume = v; }
  int clicks = 0;
  float volume = -1;
};

class ControlsTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    es = MakeEventSystem();
    canvas = MakeCanvas("canvas");
    Step();
  }
  Button* MakeButton(const std::string& name, Vector2 center, Vector2 size = {100, 40}) {
    Button* b = Make<Image>(canvas, name, center, size)->gameObject()->AddComponent<Button>();
    return b;
  }
  veyra_test::SceneRef<EventSystem> es{"es"};
  veyra_test::SceneRef<GameObject> canvas{"canvas"};
};

TEST_F(ControlsTest, ButtonClicksOnPressAndReleaseOverIt) {
  Button* ok = MakeButton("OK", {0, 0});
  Receiver* receiver = GameObject::Create("receiver")->AddComponent<Receiver>();
  // The click goes out on two routes, a wired call found by object and message name and a listener
  // in code, and one click must reach both once.
  ok->onClick.persistent.AddCall(receiver->gameObject(), "OnClickOK");
  int codeClicks = 0;
  ok->onClick.AddListener([&] { ++codeClicks; });

  Click(Screen({10, 5}));
  EXPECT_EQ(receiver->clicks, 1);
  EXPECT_EQ(codeClicks, 1);
  EXPECT_EQ(es->currentSelectedGameObject(), ok->gameObject()) << "a press selects the button";

  // Pressed on the button, released elsewhere: no click.
  Press(Screen({0, 0}));
  // The button shows as pressed while held, yet the release at (300, 200) lies outside its 100 x
  // 40 px area and so completes no click.
  EXPECT_EQ(ok->currentSelectionState(), SelectionState::Pressed);
  Release(Screen({300, 200}));
  EXPECT_EQ(codeClicks, 1);

  // Pressed elsewhere, released on the button: no click either; the selection is cleared.
  Press(Screen({300, 200}));
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  Release(Screen({0, 0}));
  EXPECT_EQ(codeClicks, 1);

  // Not interactable: no click; a CanvasGroup above locks it the same way.
  ok->set_interactable(false);
  Click(Screen({0, 0}));
  EXPECT_EQ(codeClicks, 1);
  ok->set_interactable(true);
  // The button's own flag is true again here, so the group above it must be what blocks the click
  // and produces the Disabled state.
  canvas->AddComponent<CanvasGroup>()->interactable = false;
  Click(Screen({0, 0}));
  EXPECT_EQ(codeClicks, 1);
  EXPECT_EQ(ok->currentSelectionState(), SelectionState::Disabled);
}

TEST_F(ControlsTest, PressAndReleaseBetweenTwoFramesStillClicks) {
  Button* ok = MakeButton("OK", {0, 0});
  int clicks = 0;
  ok->onClick.AddListener([&] { ++clicks; });
  MoveMouse(Screen({0, 0}));
  input.FeedMouseButton(0, true);
  input.FeedMouseButton(0, false);
  Step();  // the press
  EXPECT_EQ(ok->currentSelectionState(), SelectionState::Pressed);
  Step();  // the release, one frame later
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, TouchTapClicksAndLeavesNoHover) {
  Button* ok = MakeButton("OK", {0, 0});
  Probe* probe = ok->gameObject()->AddComponent<Probe>();
  int clicks = 0;
  ok->onClick.AddListener([&] { ++clicks; });
  input.FeedTouch(0, TouchPhase::Began, Screen({0, 0}));
  Step();
  // The touch's finger id serves as the pointer id in this query.
  EXPECT_TRUE(es->IsPointerOverGameObject(0));
  input.FeedTouch(0, TouchPhase::Ended, Screen({0, 0}));
  Step();
  EXPECT_EQ(clicks, 1);
  // The click follows the release, and the exit comes last because a lifted finger no longer
  // points at anything, unlike a mouse.
  EXPECT_EQ(probe->events, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
  EXPECT_FALSE(es->IsPointerOverGameObject(0));
}

TEST_F(ControlsTest, EnterAndExitFollowTheMouseThroughTheHierarchy) {
  Image* panel = Make(canvas, "panel", {0, 0}, {400, 400});
  Image* inner = Make(panel->gameObject(), "inner", {0, 0}, {100, 100});
  Probe* panelProbe = panel->gameObject()->AddComponent<Probe>();
  Probe* innerProbe = inner->gameObject()->AddComponent<Probe>();

  // The panel reaches 200 px from the centre and the inner image 50 px, so x = 150 is over the
  // panel alone.
  MoveMouse(Screen({150, 0}));
  EXPECT_EQ(panelProbe->events, (std::vector<std::string>{"enter"}));
  EXPECT_TRUE(es->IsPointerOverGameObject());
  MoveMouse(Screen({0, 0}));  // into the child: the parent stays entered
  EXPECT_EQ(innerProbe->events, (std::vector<std::string>{"enter"}));
  EXPECT_EQ(panelProbe->events, (std::vector<std::string>{"enter"}));
  // Leaving the child for its parent sends an exit to the child and no second enter to the panel,
  // which was entered the whole time.
  MoveMouse(Screen({150, 0}));
  EXPECT_EQ(innerProbe->events, (std::vector<std::string>{"enter", "exit"}));
  MoveMouse(Screen({350, 250}));  // off everything
  EXPECT_EQ(panelProbe->events, (std::vector<std::string>{"enter", "exit"}));
  EXPECT_FALSE(es->IsPointerOverGameObject());
}

TEST_F(ControlsTest, HoverAndSelectionTintTheTargetGraphic) {
  Button* b = MakeButton("b", {0, 0});
  // With no fade the tint lands at once, so the exact comparison after the move holds. The
  // duration is raised before the pointer leaves, so that the return to normal can be caught
  // partway.
  b->colors.fadeDuration = 0;
  Image* img = b->GetComponent<Image>();
  EXPECT_EQ(b->targetGraphic, img);
  MoveMouse(Screen({0, 0}));
  EXPECT_EQ(b->currentSelectionState(), SelectionState::Highlighted);
  EXPECT_EQ(img->tintColor, b->colors.highlightedColor);
  b->colors.fadeDuration = 0.5f;
  MoveMouse(Screen({300, 250}));
  EXPECT_EQ(b->currentSelectionState(), SelectionState::Normal);
  EXPECT_NE(img->tintColor, b->colors.normalColor) << "fading over half a second";
  // At 60 frames a second, 40 frames last about 0.67 s and outlast the fade of 0.5 s.
  Step(40);
  EXPECT_EQ(img->tintColor, b->colors.normalColor);
}

class SliderTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // A 200 px track centred on the screen; the handle lives in a handle area spanning it.
    slider = Make<Image>(canvas, "slider", {0, 0}, {200, 20})->gameObject()->AddComponent<Slider>();
    GameObject* area = GameObject::Create("handleArea", slider->gameObject());
    RectTransform* art = area->AddComponent<RectTransform>();
    art->anchorMin = {0, 0};
    art->anchorMax = {1, 1};
    art->sizeDelta = {0, 0};
    slider->handleRect = Make(area, "handle", {0, 0}, {10, 20})->rectTransform();
    slider->set_maxValue(10);
    slider->onValueChanged.AddListener([this](float v) { changes.push_back(v); });
  }
  veyra_test::SceneRef<Slider> slider{"slider"};
  std::vector<float> changes;
};

TEST_F(SliderTest, DraggingSetsTheValueFromThePointer) {
  Press(Screen({-100 + 50, 0}));  // a quarter along the track: the press alone sets it
  // 50 of 200 px is a quarter, and a quarter of 10 is 2.5.
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  MoveMouse(Screen({-100 + 150, 0}));
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  // The pointer has left the slider, but the drag began on it and keeps driving the value until
  // the release.
  MoveMouse(Screen({400, 0}));  // far past the end: clamped
  EXPECT_FLOAT_EQ(slider->value(), 10);
  Release(Screen({400, 0}));
  MoveMouse(Screen({-100 + 50, 0}));  // released: moving no longer changes it
  EXPECT_FLOAT_EQ(slider->value(), 10);
  // Three entries mean that neither the release nor the later move notified the listener.
  EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10}));
  // The handle follows: its anchors sit at the normalised value.
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 1);
}

TEST_F(SliderTest, WholeNumbersRoundAndDirectionReverses) {
  slider->set_wholeNumbers(true);
  Press(Screen({-100 + 47, 0}));  // 2.35 → 2
  EXPECT_FLOAT_EQ(slider->value(), 2);
  MoveMouse(Screen({-100 + 53, 0}));  // 2.65 → 3
  EXPECT_FLOAT_EQ(slider->value(), 3);
  Release(Screen({-100 + 53, 0}));

  slider->direction = Slider::Direction::RightToLeft;
  Click(Screen({-100 + 20, 0}));  // 10 % from the left is 90 % of a right-to-left slider
  EXPECT_FLOAT_EQ(slider->value(), 9);
  // Assigned values follow the same rules as dragged ones: 4.4 is rounded to 4, and -3 is clamped
  // to the minimum of 0.
  slider->set_value(4.4f);
  EXPECT_FLOAT_EQ(slider->value(), 4);
  slider->set_value(-3);
  EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(SliderTest, NavigationAlongTheSliderStepsTheValue) {
  // Selected from code because a click on the slider would also set its value.
  es->SetSelectedGameObject(slider->gameObject());
  Tap(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(slider->value(), 1) << "a tenth of the range";
  // A tenth of this range is 1, so the step has the same size after switching to whole numbers.
  slider->set_wholeNumbers(true);
  Tap(KeyCode::RightArrow);
  EXPECT_FLOAT_EQ(slider->value(), 2);
  Tap(KeyCode::LeftArrow);
  EXPECT_FLOAT_EQ(slider->value(), 1);
}

TEST_F(ControlsTest, ScrollbarSnapsToStepsAndFollowsADraggedHandle) {
  Scrollbar* bar = Make<Image>(canvas, "bar", {0, 0}, {200, 20})->gameObject()->AddComponent<Scrollbar>();
  GameObject* area = GameObject::Create("slidingArea", bar->gameObject());
  RectTransform* art = area->AddComponent<RectTransform>();
  art->anchorMin = {0, 0};
  art->anchorMax = {1, 1};
  art->sizeDelta = {0, 0};
  // The handle has no size of its own, so its extent comes entirely from the anchors the scrollbar
  // sets.
  RectTransform* handle = Make(area, "handle", {0, 0}, {0, 0})->rectTransform();
  bar->handleRect = handle;
  bar->set_size(0.2f);
  std::vector<float> changes;
  bar->onValueChanged.AddListener([&](float v) { changes.push_back(v); });

  struct StepCase { int steps; float in, expect; };
  // n steps leave n - 1 intervals, and the value goes to the nearest boundary. With 5 steps the
  // spacing is 0.25, so 0.33 is 1.32 intervals and becomes 0.25, while 0.4 is 1.6 intervals and
  // becomes 0.5. Zero steps leave the value continuous, and 1.7 is clamped to 1.
  for (StepCase c : {StepCase{0, 0.33f, 0.33f}, StepCase{5, 0.33f, 0.25f}, StepCase{5, 0.4f, 0.5f},
                     StepCase{3, 0.74f, 0.5f}, StepCase{2, 0.49f, 0.0f}, StepCase{5, 1.7f, 1.0f}}) {
    bar->set_numberOfSteps(c.steps);
    bar->set_value(c.in);
    EXPECT_FLOAT_EQ(bar->value(), c.expect) << c.steps << " steps, set " << c.in;
  }
  bar->set_numberOfSteps(0);
  bar->set_value(0);
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 0);
  // The handle starts at value * (1 - size) and ends one size further on: 0 to 0.2 for value 0,
  // and 0.4 to 0.6 for value 0.5.
  EXPECT_FLOAT_EQ(handle->anchorMax.x, 0.2f);

  // Grab the handle at its centre (x = -80 from the track centre) and drag it 80 px right.
  changes.clear();
  Press(Screen({-80, 0}));
  EXPECT_FLOAT_EQ(bar->value(), 0) << "a press on the handle does not page";
  // A handle of 40 px on a 200 px track has 160 px to travel, so a drag of 80 px is half the
  // range.
  MoveMouse(Screen({0, 0}));
  EXPECT_FLOAT_EQ(bar->value(), 0.5f) << "handle centre at the track centre";
  Release(Screen({0, 0}));
  EXPECT_FLOAT_EQ(handle->anchorMin.x, 0.4f);

  // A press beside the handle pages by its size; with steps, by one step.
  Click(Screen({90, 0}));
  // The handle now covers -20 to 20, so the press at 90 is beyond it and adds the size: 0.5 + 0.2
  // = 0.7.
  EXPECT_FLOAT_EQ(bar->value(), 0.7f);
  // Eleven steps are 0.1 apart and 0.7 already lies on one, so the page towards the start takes it
  // to 0.6.
  bar->set_numberOfSteps(11);
  Click(Screen({-90, 0}));
  EXPECT_FLOAT_EQ(bar->value(), 0.6f);
  EXPECT_EQ(changes.back(), 0.6f);
}

TEST_F(ControlsTest, ToggleGroupKeepsExactlyOneOn) {
  GameObject* groupGo = GameObject::Create("group", canvas);
  RectTransform* groupRect = groupGo->AddComponent<RectTransform>();
  groupRect->anchorMin = {0, 0};
  groupRect->anchorMax = {1, 1};
  groupRect->sizeDelta = {0, 0};
  ToggleGroup* group = groupGo->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  for (int i = 0; i < 3; ++i) {
    // The centres are at -120, 0 and 120 with a width of 60, so the toggles do not overlap and the
    // clicks at x = 120 reach the last one.
    Toggle* t = Make<Image>(groupGo, "t" + std::to_string(i), {-120.0f + 120 * i, 0}, {60, 60})
                    ->gameObject()->AddComponent<Toggle>();
    t->graphic = Make(t->gameObject(), "check", {0, 0}, {20, 20});
    t->set_group(group);
    // The index is captured by value because the loop variable is gone by the time the callback
    // runs; the log is shared by reference.
    t->onValueChanged.AddListener([&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Step();  // the group's Start turns the first on: one must be on
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_EQ(log, (std::vector<std::string>{"0+"}));

  Click(Screen({120, 0}));
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_FALSE(toggles[0]->graphic->enabled()) << "check mark hidden when off";
  EXPECT_TRUE(toggles[2]->graphic->enabled());
  // The old toggle reports off before the new one reports on, so a listener can rely on that
  // order.
  EXPECT_EQ(log, (std::vector<std::string>{"0+", "0-", "2+"}));

  Click(Screen({120, 0}));  // the only one on cannot switch itself off
  EXPECT_TRUE(toggles[2]->isOn());
  // The refused click must not notify either, not even with an off and on pair.
  EXPECT_EQ(log.size(), 3u);

  group->allowSwitchOff = true;
  Click(Screen({120, 0}));
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(log.back(), "2-");

  toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(group->GetFirstActiveToggle(), toggles[1]);
  EXPECT_EQ(log.back(), "2-") << "no callback without notify";

  // A toggle outside any group just flips.
  toggles[0]->set_group(nullptr);
  // Outside the group, turning this toggle on must leave the group's second toggle alone.
  toggles[0]->set_isOn(true);
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[1]->isOn());
}

TEST_F(ControlsTest, AxesMoveTheSelectionWithRepeatAndSubmitClicksIt) {
  // A grid: a b / c d, 150 px apart.
  Button* a = MakeButton("a", {-75, 75});
  Button* b = MakeButton("b", {75, 75});
  Button* c = MakeButton("c", {-75, -75});
  Button* d = MakeButton("d", {75, -75});
  int dClicks = 0;
  d->onClick.AddListener([&] { ++dClicks; });
  es->firstSelectedGameObject = a->gameObject();

  Tap(KeyCode::DownArrow);  // nothing selected yet: the first move selects the first object
  EXPECT_EQ(es->currentSelectedGameObject(), a->gameObject());
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), b->gameObject());
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), d->gameObject());
  EXPECT_EQ(d->currentSelectionState(), SelectionState::Selected);
  EXPECT_EQ(b->currentSelectionState(), SelectionState::Normal);
  Tap(KeyCode::Return);
  EXPECT_EQ(dClicks, 1);

  // Holding left: one move at once, then nothing until the repeat delay.
  Key(KeyCode::LeftArrow, true);
  // The selection was at d, so the immediate move to the left lands on c.
  EXPECT_EQ(es->currentSelectedGameObject(), c->gameObject());
  Step(20);  // a third of a second: below the half-second delay
  Key(KeyCode::LeftArrow, false);
  EXPECT_EQ(es->currentSelectedGameObject(), c->gameObject());

  // Explicit navigation goes only where wired; None refuses to be a target.
  c->navigation.mode = Navigation::Mode::Explicit;
  // Button a is directly above c, so going to b instead shows that the wired target replaces the
  // search by position.
  c->navigation.selectOnUp = b;
  Tap(KeyCode::UpArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), b->gameObject());
  a->navigation.mode = Navigation::Mode::None;
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), c->gameObject()) << "a takes no part: c is the only one leftward";
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), c->gameObject()) << "explicit, with nothing wired below";
  b->navigation.mode = Navigation::Mode::Horizontal;
  // Selecting b again from code gives its new mode a known starting point.
  b->Select();
  Tap(KeyCode::DownArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), b->gameObject()) << "horizontal-only refuses vertical moves";
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), b->gameObject()) << "nothing to the right of b";
  // The horizontal mode still searches by position, so it finds c diagonally to the lower left
  // while a takes no part.
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(es->currentSelectedGameObject(), c->gameObject());
}

TEST_F(ControlsTest, HeldAxisRepeatsAfterTheDelayAtTheActionRate) {
  std::vector<Button*> row;
  // Eight buttons 100 px apart leave plenty of targets to the right, so the row's end cannot be
  // what stops the repeats.
  for (int i = 0; i < 8; ++i) row.push_back(MakeButton("b" + std::to_string(i), {-350.0f + 100 * i, 0}, {60, 40}));
  es->SetSelectedGameObject(row[0]->gameObject());
  module->repeatDelay = 0.5f;
  module->inputActionsPerSecond = 10;
  // Turns the selected object into its place in the row, or -1 if the selection is empty or
  // elsewhere.
  auto index = [&] {
    for (size_t i = 0; i < row.size(); ++i)
      if (es->currentSelectedGameObject() == row[i]->gameObject()) return static_cast<int>(i);
    return -1;
  };
  Key(KeyCode::RightArrow, true);  // frame 1: immediate move
  EXPECT_EQ(index(), 1);
  // The press frame and these 29 make 30 frames, which ends just short of half a second after the
  // press at 60 frames a second.
  Step(29);  // up to 0.5 s: still one
  EXPECT_EQ(index(), 1);
  Step(2);  // past the delay: the first repeat
  EXPECT_EQ(index(), 2);
  // At 10 actions a second a repeat is due every six frames, so seven are enough for one more and
  // too few for two.
  Step(7);  // then one per 0.1 s
  EXPECT_EQ(index(), 3);
  Key(KeyCode::RightArrow, false);
  // Half a second without the key would have room for several repeats, so the unchanged index
  // shows that releasing ends them.
  Step(30);
  EXPECT_EQ(index(), 3);
}

TEST_F(ControlsTest, SubmitAndCancelGoOnlyToTheSelectedObject) {
  Button* a = MakeButton("a", {-100, 0});
  Button* b = MakeButton("b", {100, 0});
  int aClicks = 0, bClicks = 0;
  a->onClick.AddListener([&] { ++aClicks; });
  b->onClick.AddListener([&] { ++bClicks; });
  Tap(KeyCode::Return);
  EXPECT_EQ(aClicks + bClicks, 0) << "nothing selected";
  b->Select();
  Tap(KeyCode::Return);
  EXPECT_EQ(bClicks, 1);
  // Button b stays selected, so the flag alone explains why Return has no effect.
  es->sendNavigationEvents = false;
  Tap(KeyCode::Return);
  EXPECT_EQ(bClicks, 1) << "navigation events switched off";
  EXPECT_EQ(aClicks, 0);
}

TEST_F(ControlsTest, DestroyedSelectionAndHoverAreForgotten) {
  Button* a = MakeButton("a", {0, 0});
  MoveMouse(Screen({0, 0}));
  a->Select();
  EXPECT_TRUE(es->IsPointerOverGameObject());
  Object::Destroy(a->gameObject());
  // The mouse stays where it was, so the event system has to drop the destroyed object by itself.
  // The selection is checked after one frame and the hover after a second.
  Step();
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  Step();
  EXPECT_FALSE(es->IsPointerOverGameObject());
}

}  // namespace
}  // namespace uitest
