// ButtonClickSound: plays a short click whenever a button of its own scene is clicked or
// submitted, so every menu answers a press the same way without wiring each button.
// Buttons of other scenes (those kept across loads) are left alone, so nothing piles up on
// them from one scene load to the next.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/core/component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class ButtonClickSound : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(ButtonClickSound)

  /// Asset path of the click (usually "sounds/ui-click.wav").
  std::string clip = "sounds/ui-click.wav";
  /// Volume of the click, 0..1 (usually 0.6).
  float volume = 0.6f;

  void Start() override;
  void VisitFields(engine::FieldVisitor& v) override;

  /// Clicks heard so far (for tests and tools).
  [[nodiscard]] int ClicksPlayed() const { return clicks_; }

 private:
  void Play();
  std::shared_ptr<engine::AudioClip> clip_;
  engine::AudioSource* source_ = nullptr;
  int clicks_ = 0;
};
