#include "game/flow/exit_screen_manager.h"

#include "framework/core/vy_api.h"
#include "game/flow/flow_input.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/scene/scene_manager.h"

void ExitScreenManager::Start() {
  // The question may come from a paused game: time and sound run again here.
  engine::Time::set_timeScale(1);
  engine::AudioListener::set_pause(false);
}

void ExitScreenManager::Update() {
  if (BackPressedThisFrame()) OnNoClicked();
}

void ExitScreenManager::OnYesClicked() { Veyra::VyApi::QuitApp(); }

void ExitScreenManager::OnNoClicked() {
  if (returning_) return;  // a second click must not queue the menu again
  returning_ = true;
  if (loadingScreen) loadingScreen->SetActive(true);
  (void)engine::SceneManager::LoadScene("MainMenu");
}

void ExitScreenManager::VisitFields(engine::FieldVisitor& v) { v.Field("loadingScreen", loadingScreen); }

void ExitScreenManager::DeclareMessages(engine::MessageTable& table) {
  Behaviour::DeclareMessages(table);
  table.On("OnYesClicked", &ExitScreenManager::OnYesClicked);
  table.On("OnNoClicked", &ExitScreenManager::OnNoClicked);
}
