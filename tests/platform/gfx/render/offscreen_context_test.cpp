// The offscreen context: a GL 3.3 core context with no X server, and a clean failure
// when the video driver has no GL.
#include "platform/gfx/render/offscreen_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/engine/core/log.h"

namespace engine {
namespace {

TEST(OffscreenContextTest, MakesACurrentCoreContextOfTheAskedSize) {
  OffscreenContext ctx;
  ASSERT_TRUE(ctx.Create(40, 30)) << ctx.error();
  EXPECT_TRUE(ctx.IsValid());
  EXPECT_EQ(ctx.width(), 40);
  EXPECT_EQ(ctx.height(), 30);
  EXPECT_TRUE(ctx.MakeCurrent());
  EXPECT_NE(ctx.Description().find(", "), std::string::npos) << ctx.Description();
  ctx.Destroy();
  EXPECT_FALSE(ctx.IsValid());
  EXPECT_FALSE(ctx.MakeCurrent());
  EXPECT_EQ(ctx.Description(), "");
}

TEST(OffscreenContextTest, NoGlDriverFailsWithAReasonInsteadOfCrashing) {
  std::string previous = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // SDL's dummy video has no OpenGL
  Log::BeginCapture();
  OffscreenContext ctx;
  EXPECT_FALSE(ctx.Create(16, 16));
  EXPECT_FALSE(ctx.IsValid());
  EXPECT_FALSE(ctx.error().empty());
  EXPECT_TRUE(Log::CapturedContains("no GL context", LogLevel::Error));
  Log::EndCapture();
  setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
  OffscreenContext again;
  EXPECT_TRUE(again.Create(16, 16)) << "the usual driver works again afterwards: " << again.error();
}

}  // namespace
}  // namespace engine
