// What cameras, lights, the screen, render settings and clip readers keep belongs to one
// engine: a second engine in the process starts from the usual values and empty lists, the
// first keeps its own, and nothing is left for the next engine after one ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/media/audio_clip.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/light.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/screen.h"

namespace engine {
namespace {

// Makes a clip without touching the disk, so music.ogg need not exist. The 10 frames are the mark
// by which ExpectChanged knows that this reader ran.
std::shared_ptr<AudioClip> ToneReader(const std::string& path) { return AudioClip::Create(path, 10, 1, 8000); }

// Sets everything the media module keeps to something other than its usual value.
void ChangeEverything() {
  // These calls are static and act on the engine that is current, so one must be alive; the
  // objects made here belong to it and end with it.
  GameObject* eye = GameObject::Create("Eye");
  eye->tag = "MainCamera";
  eye->AddComponent<Camera>();
  GameObject::Create("Sun")->AddComponent<Light>();
  Screen::SetResolution(1920, 1080);
  Screen::SetDpi(401);
  RenderSettings::set_fog(true);
  RenderSettings::set_fogDensity(0.2f);
  RenderSettings::set_ambientIntensity(0.25f);
  AudioClip::SetOggReader(&ToneReader);
}

// True when everything reads as a fresh engine (or no engine) sees it.
void ExpectUsual(const char* where) {
  // The trace adds where to a failure, since this helper runs at several points of a test.
  SCOPED_TRACE(where);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_TRUE(Camera::allCameras().empty());
  EXPECT_EQ(Camera::allCamerasCount(), 0);
  EXPECT_TRUE(Light::allLights().empty());
  EXPECT_EQ(Screen::width(), Screen::DEFAULT_WIDTH);
  EXPECT_EQ(Screen::height(), Screen::DEFAULT_HEIGHT);
  EXPECT_FLOAT_EQ(Screen::dpi(), Screen::DEFAULT_DPI);
  EXPECT_FALSE(RenderSettings::fog());
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.01f);
  EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity(), 1.0f);
  EXPECT_FLOAT_EQ(RenderSettings::FogFactor(100), 0.0f);
  // Load logs an error here, which the fixture's capture takes in.
  EXPECT_EQ(AudioClip::Load("music.ogg"), nullptr) << "no OGG reader";
}

void ExpectChanged(const char* where) {
  SCOPED_TRACE(where);
  // A failed ASSERT leaves just this helper, which is enough to protect the dereference below; the
  // calling test runs on.
  ASSERT_NE(Camera::main(), nullptr);
  EXPECT_EQ(Camera::main()->name(), "Eye");
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  ASSERT_EQ(Light::allLights().size(), 1u);
  EXPECT_EQ(Light::allLights()[0]->name(), "Sun");
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_EQ(Screen::height(), 1080);
  EXPECT_FLOAT_EQ(Screen::dpi(), 401);
  EXPECT_TRUE(RenderSettings::fog());
  EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.2f);
  // Density 0.2 at distance 100 gives an exponent of 20, or 400 when squared, so either
  // exponential mode puts the factor close to 1.
  EXPECT_GT(RenderSettings::FogFactor(100), 0.99f);
  auto clip = AudioClip::Load("music.ogg");
  ASSERT_NE(clip, nullptr) << "the engine's own OGG reader";
  EXPECT_EQ(clip->samples(), 10);
}

class MediaEngineStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::BeginCapture(); }
  void TearDown() override { Log::EndCapture(); }
};

TEST_F(MediaEngineStateTest, TwoEnginesInOneProcessKeepTheirOwn) {
  auto first = std::make_unique<Engine>();
  ChangeEverything();
  ExpectChanged("first engine");
  {
    Engine second;
    Engine::Scope inSecond(second);
    ExpectUsual("second engine, made while the first lives");
    GameObject::Create("Other eye")->AddComponent<Camera>();
    Screen::SetResolution(640, 480);
    RenderSettings::set_fog(false);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
  }
  ExpectChanged("first engine again, after the second ended");
  first.reset();
  ExpectUsual("no engine");
  Engine next;
  ExpectUsual("the next engine");
}

TEST_F(MediaEngineStateTest, WithoutAnEngineChangesAreIgnoredWithAWarning) {
  Screen::SetResolution(300, 200);
  Screen::SetDpi(100);
  RenderSettings::set_fog(true);
  RenderSettings::set_skybox(nullptr);
  AudioClip::SetOggReader(&ToneReader);
  Screen::Reset();
  RenderSettings::Reset();
  ExpectUsual("no engine");
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
  // The five setters above account for the 5 warnings; the two Reset calls and the reads add none.
  EXPECT_EQ(Log::CapturedCount("without an engine is ignored"), 5);
  Engine engine;
  ExpectUsual("an engine made afterwards");
}

TEST_F(MediaEngineStateTest, ADestroyedCameraOrLightLeavesItsEnginesList) {
  Engine engine;
  GameObject* eye = GameObject::Create("Eye");
  auto* camera = eye->AddComponent<Camera>();
  auto* light = eye->AddComponent<Light>();
  EXPECT_EQ(Camera::allCamerasCount(), 1);
  EXPECT_EQ(Light::allLights().size(), 1u);
  camera->set_enabled(false);
  light->set_enabled(false);
  EXPECT_EQ(Camera::allCamerasCount(), 0);
  EXPECT_TRUE(Light::allLights().empty());
  // Switched on again so that destroying the object has entries to remove; DestroyImmediate does
  // it without waiting for a step.
  camera->set_enabled(true);
  light->set_enabled(true);
  Object::DestroyImmediate(eye);
  EXPECT_EQ(Camera::allCamerasCount(), 0);
  EXPECT_TRUE(Light::allLights().empty());
}

}  // namespace
}  // namespace engine
