/*
 * Swaps the global render settings for the water's own while enabled, and lets objects below look
 * up the track and player it names. OnEnable saves the settings before Apply overwrites them, and
 * OnDisable writes them back; savedAny_ tells whether saved_ holds values to restore.
 */
#include "game/look/underwater_look.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/media/camera.h"

engine::GameObject* UnderwaterLook::TrackAbove(const engine::GameObject& object) {
  const auto* water = object.GetComponentInParent<UnderwaterLook>();
  // The nearest component decides alone: if its track is null, the result is null even when one
  // further up names a track.
  return water ? water->track : nullptr;
}

engine::GameObject* UnderwaterLook::PlayerAbove(const engine::GameObject& object) {
  const auto* water = object.GetComponentInParent<UnderwaterLook>();
  return water ? water->player : nullptr;
}

void UnderwaterLook::OnEnable() {
  // Without this check, a second call before OnDisable would save the water's own fog as the
  // settings to restore.
  if (!savedAny_) {
    saved_ = engine::RenderSettings::Read();
    savedAny_ = true;
  }
  Apply();
}

// The scene's cameras may wake after this component: look for the main one again.
void UnderwaterLook::Start() { Apply(); }

void UnderwaterLook::Apply() {
  using engine::RenderSettings;
  RenderSettings::set_fog(true);
  RenderSettings::set_fogMode(engine::FogMode::Exponential);
  RenderSettings::set_fogColor(fogColor);
  RenderSettings::set_fogDensity(fogDensity);
  RenderSettings::set_ambientLight(ambientLight);
  RenderSettings::set_ambientIntensity(ambientIntensity);
  if (tintCamera)
    if (engine::Camera* cam = engine::Camera::main()) cam->backgroundColor = fogColor;
}

void UnderwaterLook::OnDisable() {
  if (!savedAny_) return;
  using engine::RenderSettings;
  RenderSettings::set_fog(saved_.fog);
  RenderSettings::set_fogMode(saved_.fogMode);
  RenderSettings::set_fogColor(saved_.fogColor);
  RenderSettings::set_fogDensity(saved_.fogDensity);
  RenderSettings::set_ambientLight(saved_.ambientLight);
  RenderSettings::set_ambientIntensity(saved_.ambientIntensity);
  // Lets the next OnEnable save the settings afresh.
  savedAny_ = false;
}

void UnderwaterLook::VisitFields(engine::FieldVisitor& v) {
  v.Field("fogColor", fogColor);
  v.Field("fogDensity", fogDensity);
  v.Field("ambientLight", ambientLight);
  v.Field("ambientIntensity", ambientIntensity);
  v.Field("tintCamera", tintCamera);
  v.Field("track", track);
  v.Field("player", player);
}
