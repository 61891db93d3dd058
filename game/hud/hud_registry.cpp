#include "game/hud/hud_registry.h"

#include "game/hud/game_play_gameover_screen.h"
#include "game/hud/in_game_ui_manager.h"
#include "platform/engine/scene/component_registry.h"

void RegisterHudComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<InGameUIManager>("InGameUIManager");
  ComponentRegistry::Register<GamePlayGameoverScreen>("GamePlayGameoverScreen");
}

void ResetHudProcessState() { GamePlayGameoverScreen::ResetProcessState(); }
