#include "game/runner/module_controller.h"

#include "game/runner/player_controller.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/transform.h"

namespace {
constexpr const char* TAG = "runner";

// Active means active by its own flag and every flag up to the container: the module is
// waking while this runs, before its children are marked active in the hierarchy.
bool ActiveUpTo(const engine::GameObject* go, const engine::GameObject* container) {
  for (; go; go = go->parent()) {
    if (!go->activeSelf()) return false;
    if (go == container) return true;
  }
  return true;
}

std::vector<engine::Transform*> Markers(engine::GameObject* container) {
  std::vector<engine::Transform*> out;
  if (!container) return out;
  for (engine::Transform* t : container->GetComponentsInChildren<engine::Transform>(true))
    if (ActiveUpTo(t->gameObject(), container)) out.push_back(t);
  return out;
}

void Hide(engine::GameObject* go) {
  if (go) go->SetActive(false);
}
}  // namespace

void ModuleController::Awake() {
  engine::GameObject* go = gameObject();
  if (go->ChildCount() <= OBSTACLES_CHILD)
    engine::Log::Error(TAG, "module " + go->name + " has " + std::to_string(go->ChildCount()) +
                                " children; a module needs at least 7 (pick-ups, markers, obstacles)");
  oxygenPowerup = go->GetChild(0);
  oxygenPositions = Markers(go->GetChild(1));
  coinPowerup = go->GetChild(2);
  coinPositions = Markers(go->GetChild(3));
  magnetPowerup = go->GetChild(4);
  boostPowerup = go->GetChild(5);
}

void ModuleController::PlaceAtRandomMarker(engine::GameObject* pickup,
                                           const std::vector<engine::Transform*>& markers, const char* what) {
  if (!pickup) return;
  // Index 0 is the container itself; without a marker beside it there is no place to use.
  if (markers.size() < 2) {
    engine::Log::Error(TAG, "module " + gameObject()->name + " has no " + what +
                                " markers besides the container; the pick-up is not placed");
    return;
  }
  const int k = engine::Random::Range(1, static_cast<int>(markers.size()));
  pickup->transform()->set_position(markers[static_cast<size_t>(k)]->position());
  pickup->SetActive(true);
}

void ModuleController::PrepareOpen(engine::Vector3 coinAt, engine::Vector3 oxygenAt) {
  shownOpen = true;
  openCoinAt_ = coinAt;
  openOxygenAt_ = oxygenAt;
}

void ModuleController::PrepareWithMarkers() { shownOpen = false; }

void ModuleController::OnEnable() {
  shownFrame_ = engine::Time::frameCount();
  if (!player) {
    if (!reportedNoPlayer_) engine::Log::Warning(TAG, "module " + gameObject()->name + " has no player; no pick-ups");
    reportedNoPlayer_ = true;
    return;
  }
  auto placeAt = [](engine::GameObject* pickup, engine::Vector3 at) {
    if (!pickup) return;
    pickup->transform()->set_position(at);
    pickup->SetActive(true);
  };
  if (player->placeOxygen) {
    if (shownOpen)
      placeAt(oxygenPowerup, openOxygenAt_);
    else
      PlaceAtRandomMarker(oxygenPowerup, oxygenPositions, "oxygen");
  }
  player->placeOxygen = !player->placeOxygen;
  if (engine::Random::value() <= player->coinChance) {
    if (shownOpen)
      placeAt(coinPowerup, openCoinAt_);
    else
      PlaceAtRandomMarker(coinPowerup, coinPositions, "coin");
  }
  if (engine::Random::value() <= player->magnetChance) {
    if (magnetPowerup) magnetPowerup->SetActive(true);
    return;
  }
  if (engine::Random::value() <= player->boostChance && boostPowerup) boostPowerup->SetActive(true);
}

void ModuleController::OnDisable() {
  Hide(oxygenPowerup);
  Hide(coinPowerup);
  Hide(magnetPowerup);
  Hide(boostPowerup);
}

void ModuleController::Start() {
  // A module shown for the first time by a recycling contact starts only next frame and so
  // misses the Update of the frame it was shown in; catching up keeps the seam closed.
  if (shownFrame_ < engine::Time::frameCount()) Move();
}

void ModuleController::Update() { Move(); }

void ModuleController::Move() {
  if (!player) return;
  translationVector = {0, 0, -player->speed};
  engine::Transform* t = transform();
  t->set_position(t->position() + translationVector * engine::Time::deltaTime());
}

void ModuleController::VisitFields(engine::FieldVisitor& v) {
  v.Field("player", player);
  v.Field("obstacleLevel", obstacleLevel);
}
