#include "platform/engine/media/texture2d.h"

#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "tests/platform/media/temp_file.h"

namespace engine {
namespace {

// 3 x 2 image: top row red, bottom row blue, the top-right pixel half transparent green.
std::string WritePng(const TempFolder& folder, const std::string& name) {
  const uint8_t rgba[] = {255, 0, 0, 255, 255, 0, 0, 255, 0,   255, 0, 128,
                          0,   0, 255, 255, 0, 0, 255, 255, 0, 0,   255, 255};
  std::string path = folder.File(name);
  EXPECT_NE(stbi_write_png(path.c_str(), 3, 2, 4, rgba, 3 * 4), 0);
  return path;
}

TEST(Texture2D, LoadsAPngWithRowZeroAtTheBottom) {
  TempFolder folder;
  auto t = Texture2D::LoadFromFile(WritePng(folder, "flag.png"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "flag");
  EXPECT_EQ(t->width(), 3);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->GetPixel32(0, 0), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(t->GetPixel32(0, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(t->GetPixel32(2, 1), (Color32{0, 255, 0, 128}));
  EXPECT_NEAR(t->GetPixel(2, 1).a, 128 / 255.0f, 1e-6f);
}

TEST(Texture2D, BadImagesAreRefusedAndLeaveTheTextureAlone) {
  TempFolder folder;
  Log::BeginCapture();
  EXPECT_EQ(Texture2D::LoadFromFile(folder.File("missing.png")), nullptr);
  EXPECT_TRUE(Log::CapturedContains("cannot open image", LogLevel::Error));
  std::string junk = folder.Write("junk.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  EXPECT_EQ(Texture2D::LoadFromFile(junk), nullptr);
  EXPECT_TRUE(Log::CapturedContains("LoadImage failed", LogLevel::Error));
  Texture2D t(2, 2);
  const uint8_t bytes[] = {1, 2, 3};
  EXPECT_FALSE(t.LoadImage(bytes, sizeof bytes));
  EXPECT_EQ(t.width(), 2);
  EXPECT_EQ(t.GetPixel32(1, 1), (Color32{255, 255, 255, 255}));
  Log::EndCapture();
}

TEST(Texture2D, WrapModesDecideReadsOutsideTheImage) {
  Texture2D t(4, 1);
  for (int x = 0; x < 4; ++x) t.SetPixel(x, 0, Color(x / 4.0f, 0, 0, 1));
  struct Case {
    TextureWrapMode mode;
    int x;
    int expected;
  };
  const Case cases[] = {{TextureWrapMode::Clamp, -3, 0},  {TextureWrapMode::Clamp, 9, 3},
                        {TextureWrapMode::Repeat, 5, 1},  {TextureWrapMode::Repeat, -1, 3},
                        {TextureWrapMode::Mirror, 4, 3},  {TextureWrapMode::Mirror, 6, 1},
                        {TextureWrapMode::Mirror, -1, 0}};
  for (const Case& c : cases) {
    t.wrapMode = c.mode;
    EXPECT_EQ(t.GetPixel32(c.x, 0), t.GetPixels32()[static_cast<size_t>(c.expected)])
        << "mode " << static_cast<int>(c.mode) << " x " << c.x;
  }
}

TEST(Texture2D, SetPixelsAndBilinearReads) {
  Texture2D t(2, 1);
  t.wrapMode = TextureWrapMode::Clamp;
  t.SetPixel(0, 0, Color::black());
  t.SetPixel(1, 0, Color::white());
  t.SetPixel(5, 5, Color::red());  // outside: ignored
  uint64_t before = t.updateCount();
  t.Apply();
  EXPECT_GT(t.updateCount(), before);
  EXPECT_NEAR(t.GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 1e-6f) << "half way between the texel centres";
  EXPECT_NEAR(t.GetPixelBilinear(0.25f, 0.5f).r, 0.0f, 1e-6f);
  Log::BeginCapture();
  EXPECT_FALSE(t.SetPixels32({Color32{}}));
  Log::EndCapture();
  EXPECT_TRUE(t.SetPixels32({Color32{1, 2, 3, 4}, Color32{5, 6, 7, 8}}));
  EXPECT_EQ(t.GetPixel32(1, 0), (Color32{5, 6, 7, 8}));
}

}  // namespace
}  // namespace engine
