/*
 * Feeds the UI input module from the players' mapped actions. The module installs its own source
 * as the input override, and that source combines the chosen players each time it is asked. The
 * manager is looked up on each query; without an enabled one, axes read 0 and buttons read as not
 * pressed.
 */
#include "platform/sdk/input/player_input_module.h"

#include <algorithm>
#include <cmath>

#include "platform/sdk/input/input_manager.h"

namespace sdk::input {
namespace {

template <class Fn>
void ForEachPlayer(const PlayerInputModule& m, Fn fn) {
  InputManager* manager = InputManager::Find();
  if (!manager) return;
  if (m.useAllGamePlayers) {
    for (int id = 0; id < manager->PlayerCount(); ++id) fn(*manager->GetPlayer(id));
    return;
  }
  // Ids without a player are skipped, and a repeated id does not change the combined result.
  for (int id : m.playerIds)
    if (Player* p = manager->GetPlayer(id)) fn(*p);
}

}  // namespace

PlayerInputModule::PlayerInputModule() { inputOverride = &source_; }

bool PlayerInputModule::MappedSource::mousePresent() const {
  return owner_.allowMouseInputIfTouchSupported || !touchSupported();
}

float PlayerInputModule::MappedSource::GetAxisRaw(std::string_view axisName) const {
  float best = 0;
  ForEachPlayer(owner_, [&](const Player& p) {
    float v = p.GetAxis(axisName);
    // The largest magnitude wins with its sign; on a tie the player visited first keeps it.
    if (std::fabs(v) > std::fabs(best)) best = v;
  });
  return best;
}

bool PlayerInputModule::MappedSource::GetButtonDown(std::string_view buttonName) const {
  bool down = false;
  ForEachPlayer(owner_, [&](const Player& p) { down = down || p.GetButtonDown(buttonName); });
  return down;
}

bool PlayerInputModule::SendMoveEventToSelectedObject() {
  if (moveOneElementPerAxisPress) {
    engine::Vector2 move = GetRawMoveVector();
    bool idle = std::fabs(move.x) < 1e-3f && std::fabs(move.y) < 1e-3f;
    bool fresh = axisWasIdle_;
    // Updated before the early return, so a new move needs an idle frame first. For x = 0, 1, 1,
    // 0, 1 the third frame is held back and the fifth moves again; swinging straight from -1 to 1
    // is still the same press.
    axisWasIdle_ = idle;
    // Only the first frame of a press moves; the base still sees the idle frames.
    if (!idle && !fresh) return false;
  }
  return StandaloneInputModule::SendMoveEventToSelectedObject();
}

void PlayerInputModule::VisitFields(engine::FieldVisitor& v) {
  StandaloneInputModule::VisitFields(v);
  v.Field("useAllGamePlayers", useAllGamePlayers);
  v.Field("moveOneElementPerAxisPress", moveOneElementPerAxisPress);
  v.Field("allowMouseInputIfTouchSupported", allowMouseInputIfTouchSupported);
}

}  // namespace sdk::input
