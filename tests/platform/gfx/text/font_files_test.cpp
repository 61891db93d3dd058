// The font file may be anything a user names in VEYRA_FONT: a folder, a FIFO, a device or a
// huge file is refused at once with an error, and the game falls back to DejaVu Sans with
// a warning saying so. Each case runs in a bounded child: a reader that blocks on the FIFO
// or reads /dev/zero without end fails instead of hanging the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/core/log.h"
#include "platform/gfx/text/font.h"
#include "tests/support/bounded_child.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ChildEnd;
using testing::RunBoundedChild;

struct BadFont {
  std::string path, cause;
};

class FontFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_.File("folder.ttf"));
    ASSERT_EQ(::mkfifo(folder_.File("pipe.ttf").c_str(), 0600), 0);  // no writer ever comes
    fs::create_symlink("/dev/zero", folder_.File("zero.ttf"));
    {
      std::ofstream big(folder_.File("big.ttf"), std::ios::binary);
      big << "\0\1\0\0";
    }
    fs::resize_file(folder_.File("big.ttf"), Font::MAX_FILE_BYTES + 1);  // sparse: no disk used
    {
      std::ofstream text(folder_.File("notes.ttf"));
      text << "not a font at all, just some words in a file named like one\n";
    }
    bad_ = {
        {folder_.File("folder.ttf"), "is a folder, not a regular file"},
        {folder_.File("pipe.ttf"), "is a pipe (FIFO), not a regular file"},
        {folder_.File("zero.ttf"), "is a device, not a regular file"},
        {folder_.File("big.ttf"), "is larger than " + std::to_string(Font::MAX_FILE_BYTES) + " bytes"},
        {folder_.File("notes.ttf"), "not a usable TrueType font"},
    };
  }

  testing::TempFolder folder_;
  std::vector<BadFont> bad_;
};

TEST_F(FontFilesTest, SpecialAndHugeFilesAreRefusedAtOnce) {
  for (const BadFont& bad : bad_) {
    SCOPED_TRACE(bad.path);
    const ChildEnd end = RunBoundedChild([&] {
      Log::BeginCapture();
      const bool refused = Font::LoadFromFile(bad.path) == nullptr;
      return refused && Log::CapturedContains(bad.cause, LogLevel::Error);
    });
    EXPECT_EQ(end, ChildEnd::Passed) << testing::ChildEndName(end);
  }
}

TEST_F(FontFilesTest, AnUnusableVeyraFontFallsBackToDejaVuWithAWarning) {
  for (const BadFont& bad : bad_) {
    SCOPED_TRACE(bad.path);
    const ChildEnd end = RunBoundedChild([&] {
      Log::BeginCapture();
      Font::SetDefaultPath("");
      setenv(Font::PATH_VARIABLE, bad.path.c_str(), 1);
      const std::shared_ptr<Font> font = Font::Default();
      const bool fellBack = font && font->name() == Font::DEJAVU_SANS_PATH && font->Width("Dive", 20) > 0;
      const std::string warning = std::string("VEYRA_FONT names ") + bad.path + ", which is not a usable font; using " +
                                  Font::DEJAVU_SANS_PATH + " instead";
      const bool warned = Log::CapturedCount(warning) == 1 && Log::CapturedContains(bad.cause, LogLevel::Error);
      (void)Font::Default();
      return fellBack && warned && Log::CapturedCount(warning) == 1;  // said once, not every frame
    });
    EXPECT_EQ(end, ChildEnd::Passed) << testing::ChildEndName(end);
  }
  // A good VEYRA_FONT is used as it is, without a warning.
  const ChildEnd end = RunBoundedChild([] {
    Log::BeginCapture();
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    setenv(Font::PATH_VARIABLE, bold.c_str(), 1);
    const std::shared_ptr<Font> font = Font::Default();
    return font && font->name() == bold && !Log::CapturedContains("not a usable font");
  });
  EXPECT_EQ(end, ChildEnd::Passed) << testing::ChildEndName(end);
}

}  // namespace
}  // namespace engine
