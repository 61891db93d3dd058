// Textures that scenes name (a particle system's or a mesh renderer's "texture") come from
// content a user can damage or a hostile file can write: they obey the asset-path rules and
// are read only as regular files, so a FIFO cannot hang the game, /dev/zero cannot eat its
// memory and "../../../../etc/passwd" is never opened. What is refused is said, and the
// object is drawn without its texture.
#include <stb_image_write.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh_renderer.h"
#include "platform/engine/media/particle_system.h"
#include "platform/engine/media/texture2d.h"
#include "tests/support/bad_input.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class ContentTextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Paths::AssetsFolder();
    fs::create_directories(assets_.File("assets/textures/folder.png"));
    const unsigned char rgba[] = {10, 20, 30, 255, 40, 50, 60, 255};
    ASSERT_NE(stbi_write_png(assets_.File("assets/textures/good.png").c_str(), 2, 1, 4, rgba, 8), 0);
    // A real image outside the assets folder, reached by a link inside it.
    ASSERT_NE(stbi_write_png(assets_.File("outside.png").c_str(), 2, 1, 4, rgba, 8), 0);
    fs::create_symlink(assets_.File("outside.png"), assets_.File("assets/textures/out.png"));
    fs::create_symlink("/dev/zero", assets_.File("assets/textures/zero.png"));
    fs::create_symlink(assets_.File("nowhere.png"), assets_.File("assets/textures/dangling.png"));
    Paths::SetAssetsFolder(assets_.File("assets"));
    Log::BeginCapture();
  }
  void TearDown() override {
    Log::EndCapture();
    Paths::SetAssetsFolder(saved_);
  }

  /// The texture the component of `kind` ends up with once it has woken with `path`.
  std::shared_ptr<Texture> Wake(const std::string& kind, const std::string& path) {
    GameObject* go = GameObject::Create(kind + "-object");
    go->SetActive(false);
    std::function<std::shared_ptr<Texture>()> result;
    if (kind == "ParticleSystem") {
      auto* ps = go->AddComponent<ParticleSystem>();
      ps->texturePath = path;
      ps->playOnAwake = false;
      result = [ps] { return std::shared_ptr<Texture>(ps->texture); };
    } else {
      auto* renderer = go->AddComponent<MeshRenderer>();
      renderer->shaderName = "Unlit/Texture";
      renderer->texturePath = path;
      result = [renderer] {
        Material* m = renderer->material();
        return m ? m->mainTexture() : nullptr;
      };
    }
    go->SetActive(true);
    return result();
  }

  testing::TempFolder assets_;
  std::string saved_;
  Engine engine;
};

TEST_F(ContentTextureTest, AnImageInsideTheAssetsFolderIsUsed) {
  for (const char* kind : {"ParticleSystem", "MeshRenderer"}) {
    SCOPED_TRACE(kind);
    std::shared_ptr<Texture> t = Wake(kind, "textures/good.png");
    auto image = std::dynamic_pointer_cast<Texture2D>(t);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 2);
    EXPECT_EQ(image->GetPixel32(1, 0), (Color32{40, 50, 60, 255}));
    EXPECT_EQ(Wake(kind, "textures/good"), t) << "the extension may be left out; one image is shared";
  }
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Warning)) << "a good texture logs nothing";
}

TEST_F(ContentTextureTest, PathsOutOfTheAssetsFolderAndSpecialFilesAreRefusedUnopened) {
  testing::UnblockingFifo fifo(assets_.File("assets/textures/pipe.png"));  // a wrong open sees an empty file, never hangs
  ASSERT_TRUE(fifo.Made());
  struct Case {
    const char* path;
    const char* cause;  // in the error that names the refusal
  } cases[] = {
      {"../../../../etc/passwd", "'..' is not allowed"},
      {"textures/../../outside.png", "'..' is not allowed"},
      {"/etc/passwd", "absolute paths are not allowed"},
      {"textures/out.png", "it leads outside the assets folder"},
      {"textures/pipe.png", "'textures/pipe.png' is a pipe (FIFO), not a regular file"},
      {"textures/folder.png", "'textures/folder.png' is a folder, not a regular file"},
      {"textures/folder", "'textures/folder.png' is a folder, not a regular file"},
      {"textures/zero.png", "'textures/zero.png' is a link to a device, not a regular file"},
      {"textures/dangling.png", "'textures/dangling.png' is a link to nothing"},
  };
  for (const char* kind : {"ParticleSystem", "MeshRenderer"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind) + " " + c.path);
      Log::ClearCapture();
      EXPECT_EQ(Wake(kind, c.path), nullptr);
      EXPECT_TRUE(Log::CapturedContains(c.cause, LogLevel::Error)) << "expected '" << c.cause << "'";
      EXPECT_TRUE(Log::CapturedContains(std::string(kind) + " on '" + kind + "-object': no texture", LogLevel::Warning));
      EXPECT_FALSE(Log::CapturedContains("LoadImage")) << "nothing was read as an image";
    }
  }
}

TEST_F(ContentTextureTest, AMissingTextureIsSaidAndTheObjectStillDraws) {
  for (const char* kind : {"ParticleSystem", "MeshRenderer"}) {
    SCOPED_TRACE(kind);
    Log::ClearCapture();
    EXPECT_EQ(Wake(kind, "textures/none.png"), nullptr);
    EXPECT_TRUE(Log::CapturedContains("texture 'textures/none.png' not found", LogLevel::Warning));
  }
}

// Outside files named directly (tools, tests, a user's own file) skip the asset-path rules
// but still go through the checked reader.
TEST(Texture2DFile, SpecialAndOversizedFilesAreRefusedWithTheirCause) {
  testing::TempFolder folder;
  testing::SpecialFiles special(folder.Path());
  ASSERT_TRUE(special.Made());
  Log::BeginCapture();
  for (const testing::SpecialFile& f : special.All()) {
    SCOPED_TRACE(f.path);
    Log::ClearCapture();
    EXPECT_EQ(Texture2D::LoadFromFile(f.path), nullptr);
    EXPECT_TRUE(Log::CapturedContains("cannot open image: '" + f.path + "' " + f.cause, LogLevel::Error));
  }
  // Sparse, so nothing big is written: the reader stops at its limit.
  const std::string huge = folder.File("huge.png");
  testing::WriteFile(huge, "");
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(Texture2D::kMaxImageFileBytes) + 1), 0);
  Log::ClearCapture();
  EXPECT_EQ(Texture2D::LoadFromFile(huge), nullptr);
  EXPECT_TRUE(Log::CapturedContains("is larger than " + std::to_string(Texture2D::kMaxImageFileBytes) + " bytes",
                                    LogLevel::Error));
  Log::EndCapture();
}

}  // namespace
}  // namespace engine
