// StartupUI: the optional start-up screen of the first scene. While the framework starts it
// can show a loading indicator; at the end of start-up (TryActivateMessage, called by the
// framework root) it shows the message configured by the settings variables "vy_msg_*"
// with an OK button and an optional second button that opens a page, or, without a
// message, performs the root's ready action at once. OK counts itself in the preference
// "[veyra].msg-ok-count", performs the ready action and removes the screen. In VR start-up
// the screen moves in front of the VR viewer so it can be read in the headset. Back
// (Escape) released while the message shows quits the app. The screen destroys itself
// when a scene other than the first finishes loading.
#pragma once
#include <string>

#include "framework/input/gaze_camera.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/routine.h"

namespace engine {
class Animator;
class Button;
class Canvas;
class EventSystem;
class GameObject;
class Scene;
class Text;
}  // namespace engine

namespace Veyra {

class StartupUI : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(StartupUI)

  // The settings variables of the message, and their defaults.
  static constexpr const char* VAR_TEXT = "vy_msg_text";            ///< "" or missing: no message
  static constexpr const char* VAR_STYLE = "vy_msg_style";          ///< "update" swaps the buttons' colours
  static constexpr const char* VAR_OK_LABEL = "vy_msg_oklabel";
  static constexpr const char* VAR_MORE_LABEL = "vy_msg_morelabel";
  static constexpr const char* VAR_MORE_URL = "vy_msg_moreurl";     ///< "" or missing: no second button
  static constexpr const char* VAR_FONT_SIZE = "vy_msg_fontsize";
  static constexpr const char* DEFAULT_STYLE = "terms";
  static constexpr const char* DEFAULT_OK_LABEL = "OK";
  static constexpr const char* DEFAULT_MORE_LABEL = "privacy policy";
  static constexpr int DEFAULT_FONT_SIZE = 14;
  /// Preference counting the OK presses.
  static constexpr const char* PREF_OK_COUNT = "[veyra].msg-ok-count";
  /// Animator state of a button's idle animation.
  static constexpr const char* IDLE_STATE = "Idle";

  engine::GameObject* loadingRoot = nullptr;  ///< loading indicator
  engine::GameObject* msgRoot = nullptr;      ///< message panel
  engine::Text* uiTxtMsg = nullptr;           ///< message text
  engine::Button* buttonOK = nullptr;
  engine::Text* uiTxtOK = nullptr;
  engine::Button* buttonMore = nullptr;
  engine::Text* uiTxtMore = nullptr;
  engine::EventSystem* eventSystem = nullptr;  ///< the screen's UI event system
  engine::Canvas* canvas = nullptr;            ///< the screen's canvas

  /// The screen was placed for VR.
  bool _vrEnabled = false;
  /// Set by the framework root; not used.
  std::string gotoScene;

  /// Stops both buttons' idle animations, hides the loading indicator and the message panel.
  virtual void Init();
  /// Shows or hides the loading indicator.
  virtual void ActiveLoading(bool active);
  /// Makes the canvas world-space and puts the screen in front of the VR viewer.
  virtual void EnterVRMode();
  /// At the end of start-up: shows the configured message, or performs the ready action.
  virtual void TryActivateMessage();
  /// Counts the press, hides the message and, at the end of the frame, performs the ready action and closes.
  void OnClickOK();
  /// Opens the page of "vy_msg_moreurl"; the screen stays.
  void OnClickMore();
  /// Destroys the screen after `delay` seconds; with a delay, the event system goes at once.
  void Close(float delay = 0);

  /// The font size a "vy_msg_fontsize" value gives: a positive whole number, else 14.
  [[nodiscard]] static int ParseFontSize(const std::string& value);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void VisitFields(engine::FieldVisitor& v) override;
  void DeclareMessages(engine::MessageTable& table) override;

 private:
  engine::Routine FinishAfterFrame();
  void OnSceneLoaded(engine::Scene* scene);
  void UseStandardInputModule();
  static void PlayIdle(engine::Button* button);
  static void StopIdle(engine::Button* button);

  int _sceneLoadedId = 0;
  bool _finishing = false;
  // The world-space screen is pointed at through the viewer's camera.
  GazeUICamera _eventCamera;
};

}  // namespace Veyra
