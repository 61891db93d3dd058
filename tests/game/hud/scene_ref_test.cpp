// The fixture's scene references: a scene load frees the HUD and the player the fixture
// holds, and a test that still uses them fails with the member's name instead of reading
// freed memory and taking the whole test program down.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/engine/scene/scene_manager.h"
#include "tests/game/hud/hud_fixture.h"
#include "tests/support/scene_ref.h"

namespace hud_test {
namespace {

using SceneRefTest = HudFixture;

TEST_F(SceneRefTest, UseAfterASceneLoadFailsTheTestInsteadOfCrashing) {
  StartFramework();
  MakeHud(false);
  ASSERT_TRUE(hud.Alive());
  ASSERT_NE(hud, nullptr);
  TestHud* before = hud;
  EXPECT_EQ(before->player, player);
  // Never set: reads as null and fails nothing, but "->" on it fails.
  EXPECT_EQ(screen, nullptr);
  EXPECT_FALSE(screen.Freed());
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW((void)screen->summaryScore, veyra_test::SceneRefGone),
                          "`screen` was never set");

  ASSERT_TRUE(SceneManager::LoadScene("MainMenu"));
  engine->Step();
  engine->Step();
  ASSERT_EQ(ActiveScene(), "MainMenu");
  EXPECT_TRUE(hud.Freed());
  EXPECT_TRUE(player.Freed());
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW((void)hud->vr, veyra_test::SceneRefGone), "`hud` was freed");
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW((void)static_cast<PlayerController*>(player), veyra_test::SceneRefGone),
                          "`player` was freed");
  // Set again, it works again.
  MakeHud(true);
  EXPECT_TRUE(hud.Alive());
  EXPECT_TRUE(hud->vr);
}

}  // namespace
}  // namespace hud_test
