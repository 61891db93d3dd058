#include "game/hud/hud_registry.h"

#include "game/hud/game_play_gameover_screen.h"
#include "game/hud/in_game_ui_manager.h"
#include "game/hud/view_effects.h"
#include "platform/engine/media/media_components.h"
#include "platform/engine/scene/component_registry.h"
#include "platform/engine/ui/ui_components.h"

void RegisterHudComponents() {
  using engine::ComponentRegistry;
  // The HUD and the game-over scene are made of the engine's UI, cameras and sounds.
  if (!ComponentRegistry::IsRegistered("Canvas")) engine::RegisterUIComponents();
  if (!ComponentRegistry::IsRegistered("Camera")) engine::RegisterMediaComponents();
  ComponentRegistry::Register<InGameUIManager>("InGameUIManager");
  ComponentRegistry::Register<GamePlayGameoverScreen>("GamePlayGameoverScreen");
  ComponentRegistry::Register<ViewEffects>("ViewEffects");
}

