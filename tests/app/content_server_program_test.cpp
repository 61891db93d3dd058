// The program against the dev content server serving devcontent/: with --content-server the
// menu shows the sponsored native tile and a promotion tile with our own pictures, the
// server sees the feed, the pictures and the impression beacons, and the analytics log holds
// the impressions; with no server the menu shows no tile and no error.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/app/run_command.h"
#include "tests/support/temp_folder.h"
#include "tools/devserver/dev_server.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgba;
  explicit Picture(const std::string& path) {
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &width, &height, &n, 4);
    if (px) rgba.assign(px, px + static_cast<size_t>(width) * height * 4);
    stbi_image_free(px);
  }
  [[nodiscard]] const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Mean colour difference between the screen's rect (x, y, w, h; top left) and `source`'s
// centre 3:2 crop scaled into it, sampled on a grid.
double Difference(const Picture& screen, int x0, int y0, int w, int h, const Picture& source) {
  const double cropW = std::min<double>(source.width, source.height * 1.5);
  const double cropH = cropW / 1.5;
  const double cx = (source.width - cropW) / 2, cy = (source.height - cropH) / 2;
  double sum = 0;
  int n = 0;
  for (int j = 8; j < h - 8; j += 9)
    for (int i = 8; i < w - 8; i += 9) {
      const unsigned char* s = screen.At(x0 + i, y0 + j);
      const unsigned char* p = source.At(static_cast<int>(cx + (i + 0.5) * cropW / w), static_cast<int>(cy + (j + 0.5) * cropH / h));
      for (int c = 0; c < 3; ++c) sum += std::abs(int(s[c]) - int(p[c]));
      n += 3;
    }
  return sum / n;
}

std::string Source() {
  const char* src = std::getenv("VEYRA_SOURCE_DIR");
  return src ? src : ".";
}

TEST(ContentServerProgram, TheMenuShowsOurPromotionTilesAndTheServerSeesEveryRequest) {
  engine::testing::TempFolder data;
  devserver::DevServer server(devserver::DevServerOptions{Source() + "/devcontent"});
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  const std::string shot = data.File("menu.png");
  app::testing::RunResult r = app::testing::RunCommand(
      "'" + app::testing::Binary() + "' --headless --frames 240 --screenshot-at 200 --screenshot '" + shot +
      "' --content-server '" + server.Url("/") + "' --data-dir '" + data.File("d") + "' --log '" + data.File("run.log") + "'");
  server.Stop();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(server.RequestCount("/cp/feed.xml"), 1);
  EXPECT_EQ(server.RequestCount("/native/ad.json"), 1);
  EXPECT_EQ(server.RequestCount("/native/img/tide-pool-tycoon.png"), 1);
  EXPECT_EQ(server.RequestCount("/cp/img/sky-glider.png"), 1);
  EXPECT_EQ(server.RequestCount("/native/beacon/impression-1.gif"), 1);
  EXPECT_EQ(server.RequestCount("/native/beacon/impression-2.gif"), 1);
  const std::string analytics = engine::testing::ReadFile(data.File("d/analytics.jsonl"));
  size_t impressions = 0;
  for (size_t at = analytics.find("kestrel_impression"); at != std::string::npos; at = analytics.find("kestrel_impression", at + 1))
    ++impressions;
  EXPECT_EQ(impressions, 2u);
  EXPECT_EQ(engine::testing::ReadFile(data.File("run.log")).find("E ["), std::string::npos) << "no error";

  // The pictures on the screen: the sponsored banner in the upper tile, the first promoted
  // app in the lower one, each cropped to the tile (270 x 180 at the right of a 1280 x 720 menu).
  Picture screen(shot);
  ASSERT_EQ(screen.width, 1280);
  const Picture banner(Source() + "/devcontent/native/img/tide-pool-tycoon.png");
  const Picture sky(Source() + "/devcontent/cp/img/sky-glider.png");
  ASSERT_GT(banner.width, 0);
  ASSERT_GT(sky.width, 0);
  EXPECT_LT(Difference(screen, 960, 145, 270, 180, banner), 12.0);
  EXPECT_LT(Difference(screen, 960, 395, 270, 180, sky), 12.0);
  EXPECT_GT(Difference(screen, 960, 145, 270, 180, sky), 30.0) << "the comparison tells pictures apart";

  // With no server: no tile, nothing asked, no error.
  app::testing::RunResult none = app::testing::RunCommand(
      "'" + app::testing::Binary() + "' --headless --frames 240 --screenshot-at 200 --screenshot '" + data.File("plain.png") +
      "' --data-dir '" + data.File("e") + "' --log '" + data.File("plain.log") + "'");
  ASSERT_EQ(none.exitCode, 0) << none.output;
  EXPECT_EQ(engine::testing::ReadFile(data.File("plain.log")).find("E ["), std::string::npos);
  Picture plain(data.File("plain.png"));
  EXPECT_GT(Difference(plain, 960, 145, 270, 180, banner), 30.0) << "no tile where the banner was";
}

}  // namespace
