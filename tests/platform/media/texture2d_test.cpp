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

// The PNG signature and an IHDR chunk declaring `w` x `h` 8-bit grey, with a valid CRC and
// no pixel data: what a decoder reads before it allocates the picture.
std::vector<uint8_t> PngHeaderOnly(uint32_t w, uint32_t h) {
  std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  auto be32 = [&b](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  };
  be32(w);
  be32(h);
  for (uint8_t v : {8, 0, 0, 0, 0}) b.push_back(v);  // depth 8, grey, deflate, no filter, no interlace
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 12; i < b.size(); ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  be32(crc ^ 0xFFFFFFFFu);
  return b;
}

// A small file may declare a huge picture (a 1 MB PNG of 16383 x 16383 decodes to 1 GB):
// the size is read from the header and refused before anything is decoded, with an error
// naming the declared size and the limit. A real image just over the limit is refused too.
TEST(Texture2D, ImagesOverThePixelLimitAreRefusedBeforeDecoding) {
  TempFolder folder;
  Log::BeginCapture();
  Texture2D t(2, 2);
  const std::vector<uint8_t> bomb = PngHeaderOnly(16383, 16383);
  EXPECT_FALSE(t.LoadImage(bomb.data(), bomb.size()));
  EXPECT_TRUE(Log::CapturedContains("16383 x 16383", LogLevel::Error));
  EXPECT_TRUE(Log::CapturedContains("limit", LogLevel::Error));
  const std::vector<uint8_t> wide = PngHeaderOnly(Texture2D::kMaxImageSide + 1, 1);
  EXPECT_FALSE(t.LoadImage(wide.data(), wide.size()));
  EXPECT_TRUE(Log::CapturedContains(std::to_string(Texture2D::kMaxImageSide + 1) + " x 1", LogLevel::Error));
  EXPECT_EQ(t.width(), 2) << "the texture is left alone";

  // 4097 x 4096 grey decodes fine without a limit; with it, it is refused by name.
  const int w = 4097, h = static_cast<int>(Texture2D::kMaxImagePixels / 4096);
  std::vector<uint8_t> grey(static_cast<size_t>(w) * static_cast<size_t>(h), 7);
  stbi_write_png_compression_level = 1;
  std::string path = folder.File("big.png");
  ASSERT_NE(stbi_write_png(path.c_str(), w, h, 1, grey.data(), w), 0);
  grey = {};
  EXPECT_EQ(Texture2D::LoadFromFile(path), nullptr);
  EXPECT_TRUE(Log::CapturedContains("4097 x 4096", LogLevel::Error));
  EXPECT_TRUE(Log::CapturedContains("big.png", LogLevel::Error));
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
