// ButtonClickSound: every button of its scene clicks, buttons kept from other scenes do not
// gain a listener per load, and a click after the sound's object is gone is harmless.
#include "game/misc/button_click_sound.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/ui/button.h"

namespace {

using namespace engine;

TEST(ButtonClickSoundTest, ButtonsOfItsSceneClickAndKeptButtonsDoNot) {
  Engine engine;
  GameObject* kept = GameObject::Create("Kept");
  Button* keptButton = kept->AddComponent<Button>();
  engine.DontDestroyOnLoad(kept);
  Button* play = GameObject::Create("Play")->AddComponent<Button>();
  GameObject* hidden = GameObject::Create("Hidden");
  Button* later = hidden->AddComponent<Button>();
  hidden->SetActive(false);  // a panel shown later still clicks
  GameObject* soundObject = GameObject::Create("Sound");
  auto* sound = soundObject->AddComponent<ButtonClickSound>();
  engine.Step();

  play->Press();
  hidden->SetActive(true);
  later->Press();
  keptButton->Press();
  EXPECT_EQ(sound->ClicksPlayed(), 2);

  Object::Destroy(soundObject);
  engine.Step();
  play->Press();  // the listener outlives the sound's object and must find it gone
}

}  // namespace
