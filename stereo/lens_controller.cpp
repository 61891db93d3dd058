#include "stereo/lens_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/core/build_profile.h"
#include "framework/core/settings.h"
#include "framework/vr/gyro_camera.h"
#include "framework/vr/vr_system.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/layers.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/audio_listener.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/screen.h"
#include "platform/engine/scene/resources.h"
#include "platform/engine/services/system_info.h"
#include "platform/gfx/render/renderer.h"
#include "stereo/lens_accel_fall_back.h"
#include "stereo/lens_barrel_mesh.h"
#include "stereo/lens_camera.h"
#include "stereo/lens_crosshairs.h"
#include "stereo/lens_device.h"
#include "stereo/lens_gui.h"

namespace Veyra {

namespace {

constexpr const char* TAG = "stereo";
constexpr const char* LENS_SHADER = "Hidden/LensDistortion";

// The preset and eye texture scale rigs of one run start with, held by its engine.
struct StartDeviceChoice final : engine::EngineService {
  Device device = Device::DEFAULT;
  float eyeTextureScale = 1.0f;
};

StartDeviceChoice& StartOfRun() { return engine::Engine::Current().Service<StartDeviceChoice>(); }
Device& StartDeviceOfRun() { return StartOfRun().device; }

// The build profile's useAccelerometerNoGyro, read from the settings object when the
// framework runs (without asking VyApi, which would start the framework); usually true.
bool UseAccelerometerNoGyro() {
  if (auto* settings = engine::FindObjectOfType<Settings>(true))
    if (const BuildProfile* bp = settings->BuildProfile()) return bp->useAccelerometerNoGyro;
  return BuildProfile{}.useAccelerometerNoGyro;
}

engine::Camera* VRCamera(engine::GameObject* head) {
  if (auto* vr = engine::FindObjectOfType<VRSystem>(true))
    if (engine::Camera* cam = vr->GetVRCamera()) return cam;
  return head ? head->GetComponent<engine::Camera>() : nullptr;
}

engine::GameObject* MakeEye(const char* name, engine::GameObject* rig, bool leftEye,
                            const std::shared_ptr<LensConfig>& config) {
  engine::GameObject* eye = engine::GameObject::Create(name, rig);
  eye->layer = rig->layer;
  eye->transform()->set_localPosition(engine::Vector3::zero());
  eye->AddComponent<engine::Camera>();
  auto* lens = eye->AddComponent<LensCamera>();
  lens->leftEye = leftEye;
  lens->deviceConfig = config;
  return eye;
}

}  // namespace

LensController::LensController()
    : deviceConfig(std::make_shared<LensConfig>(LensDevice::GetConfig(StartDeviceOfRun()))),
      eyeTextureScale(StartOfRun().eyeTextureScale) {}

LensController::~LensController() = default;

Device LensController::StartDevice() { return StartDeviceOfRun(); }

void LensController::SetStartDevice(Device device) { StartDeviceOfRun() = device; }

float LensController::StartEyeTextureScale() { return StartOfRun().eyeTextureScale; }

void LensController::SetStartEyeTextureScale(float scale) { StartOfRun().eyeTextureScale = scale; }

void LensController::VisitFields(engine::FieldVisitor& v) {
  v.Field("crosshairsEnabled", crosshairsEnabled);
  v.Field("sourceMatchesLayout", sourceMatchesLayout);
  v.Field("antiAliasing", antiAliasing);
  v.Field("eyeTextureScale", eyeTextureScale);
}

void LensController::ShareConfig() {
  for (engine::GameObject* eye : {cameraLeft, cameraRight}) {
    if (!eye) continue;
    if (auto* lens = eye->GetComponent<LensCamera>()) lens->deviceConfig = deviceConfig;
    if (auto* cross = eye->GetComponent<LensCrosshairs>()) cross->deviceConfig = deviceConfig;
  }
}

void LensController::ReadScreenSize() {
  int w = engine::Screen::width(), h = engine::Screen::height();
  lastScreenWidth_ = w;
  lastScreenHeight_ = h;
  if (h > w) std::swap(w, h);  // the rig is laid out on its side, whatever the window says
  deviceConfig->screenWidthPix = w;
  deviceConfig->screenHeightPix = h;
}

void LensController::Init() {
  if (initialised_) return;
  initialised_ = true;
  engine::GameObject* rig = gameObject();

  // The menu talks to the rig built last.
  LensGUI::controller() = this;

  if (!head) {
    head = engine::GameObject::Create("LensHead", rig);
    head->transform()->set_localPosition(engine::Vector3::zero());
  }
  if (engine::SystemInfo::supportsGyroscope()) {
    if (!head->GetComponent<GyroCamera>()) head->AddComponent<GyroCamera>();
  } else if (UseAccelerometerNoGyro()) {
    if (!head->GetComponent<LensAccelFallBack>()) head->AddComponent<LensAccelFallBack>();
  }

  engine::Screen::set_sleepTimeout(engine::Screen::NEVER_SLEEP);
  // The density first, so everything built below (the crosshairs) lays out with it.
  DPI = engine::Screen::dpi();
  deviceConfig->DPI = DPI > 0.0f ? DPI : DEFAULT_DPI;
  ReadScreenSize();

  cameraLeft = MakeEye("CameraLeft", rig, true, deviceConfig);
  cameraRight = MakeEye("CameraRight", rig, false, deviceConfig);
  for (engine::GameObject* eye : {cameraLeft, cameraRight}) eye->GetComponent<LensCamera>()->Init();

  mat = engine::Resources::LoadMaterial(MATERIAL_RESOURCE);
  if (!mat) {
    engine::Log::Warning(TAG, std::string("the lens material ") + MATERIAL_RESOURCE + " did not load: the built-in " +
                                  LENS_SHADER + " is used as it is");
    mat = std::make_shared<engine::Material>(std::string(LENS_SHADER));
  }

  const auto [sourceWidth, sourceHeight] = SourceSize();
  srcTex = std::make_shared<engine::RenderTexture>(sourceWidth, sourceHeight, SOURCE_DEPTH_BITS);
  srcTex->antiAliasing = antiAliasing;
  srcTex->Create();
  auto* rigCam = GetComponent<engine::Camera>();
  if (!rigCam) rigCam = rig->AddComponent<engine::Camera>();
  destTex = rigCam->targetTexture;
  const std::array<engine::Camera*, 2> eyes = GetCameras();
  for (engine::Camera* eye : eyes) eye->targetTexture = srcTex.get();

  rigCam->set_aspect(1.0f);
  rigCam->backgroundColor = engine::Color::black();
  rigCam->clearFlags = engine::CameraClearFlags::Nothing;
  rigCam->cullingMask = engine::LayerMask::Nothing();
  rigCam->eventMask = engine::LayerMask::Nothing();
  rigCam->orthographic = true;
  rigCam->renderingPath = engine::RenderingPath::Forward;
  rigCam->useOcclusionCulling = false;
  eyes[0]->depth = 0.0f;
  eyes[1]->depth = 1.0f;
  rigCam->depth = std::max(eyes[0]->depth, eyes[1]->depth) + 1.0f;

  if (auto* headCam = head->GetComponent<engine::Camera>()) {
    for (engine::Camera* c : {rigCam, eyes[0], eyes[1]}) {
      c->nearClipPlane = headCam->nearClipPlane;
      c->farClipPlane = headCam->farClipPlane;
    }
    if (engine::Camera* vrCam = VRCamera(head)) {
      for (engine::Camera* eye : eyes) {
        eye->clearFlags = vrCam->clearFlags;
        eye->backgroundColor = vrCam->backgroundColor;
      }
    }
  }

  for (engine::GameObject* eye : {cameraLeft, cameraRight}) eye->AddComponent<LensCrosshairs>()->deviceConfig = deviceConfig;

  if (!engine::FindObjectOfType<engine::AudioListener>(true)) rig->AddComponent<engine::AudioListener>();

  ClearDirty();
  if (engine::Renderer* renderer = engine::Renderer::Current()) renderer->ShareCulling(eyes[0], eyes[1]);
}

std::pair<int, int> LensController::SourceSize() const {
  if (!sourceMatchesLayout) return {SOURCE_WIDTH, SOURCE_HEIGHT};
  const float s = eyeTextureScale;
  return {std::max(2, static_cast<int>(std::lround(static_cast<float>(deviceConfig->WidthPix()) * s))),
          std::max(1, static_cast<int>(std::lround(static_cast<float>(deviceConfig->HeightPix()) * s)))};
}

void LensController::ClearDirty() {
  deviceConfig->DPI = DPI > 0.0f ? DPI : DEFAULT_DPI;
  ReadScreenSize();
  ++layoutCount_;
  if (!(eyeTextureScale >= MIN_EYE_TEXTURE_SCALE && eyeTextureScale <= MAX_EYE_TEXTURE_SCALE)) {
    const float taken = eyeTextureScale > MAX_EYE_TEXTURE_SCALE ? MAX_EYE_TEXTURE_SCALE : MIN_EYE_TEXTURE_SCALE;
    if (!warnedScale_)
      engine::Log::Warning(TAG, "eyeTextureScale " + std::to_string(eyeTextureScale) + " is outside " +
                                    std::to_string(MIN_EYE_TEXTURE_SCALE) + ".." + std::to_string(MAX_EYE_TEXTURE_SCALE) +
                                    ": " + std::to_string(taken) + " is used");
    warnedScale_ = true;
    eyeTextureScale = taken;
  }
  const LensConfig& c = *deviceConfig;
  if (srcTex) {
    srcTex->antiAliasing = antiAliasing;  // the renderer makes its surfaces again on a change
    const auto [sourceWidth, sourceHeight] = SourceSize();
    if (srcTex->width() != sourceWidth || srcTex->height() != sourceHeight) {
      srcTex->SetSize(sourceWidth, sourceHeight);
      srcTex->Create();
    }
  }
  if (cameraLeft && cameraRight) {
    const float w = static_cast<float>(c.WidthPix()) * 0.5f, h = static_cast<float>(c.HeightPix());
    const float sw = static_cast<float>(c.screenWidthPix), sh = static_cast<float>(c.screenHeightPix);
    rectLeft = {sw * 0.5f - w, sh * 0.5f - h * 0.5f, w, h};
    rectRight = {sw * 0.5f, sh * 0.5f - h * 0.5f, w, h};
    const float half = c.ILD * 0.0005f;
    for (auto [eye, x] : {std::pair{cameraLeft, -half}, std::pair{cameraRight, half}}) {
      engine::Vector3 p = eye->transform()->localPosition();
      p.x = x;
      eye->transform()->set_localPosition(p);
      if (auto* cam = eye->GetComponent<engine::Camera>()) cam->fieldOfView = c.fieldOfView;
      if (auto* lens = eye->GetComponent<LensCamera>()) lens->UpdateMesh();
    }
  }
  for (LensCrosshairs* cross : gameObject()->GetComponentsInChildren<LensCrosshairs>(true)) {
    cross->UpdateCrosshairs();
    cross->set_enabled(crosshairsEnabled);
  }
}

void LensController::SetDevice(Device device) {
  auto next = std::make_shared<LensConfig>(LensDevice::GetConfig(device));
  next->screenWidthPix = deviceConfig->screenWidthPix;
  next->screenHeightPix = deviceConfig->screenHeightPix;
  deviceConfig = std::move(next);
  ShareConfig();
  ClearDirty();
}

void LensController::SetFixedSize(bool fixed) {
  if (deviceConfig->fixedSize == fixed) return;
  deviceConfig->fixedSize = fixed;
  ClearDirty();
}

void LensController::SetCameraSettings(const engine::Camera& cam) {
  for (engine::Camera* eye : GetCameras()) {
    if (!eye) continue;
    // What makes it an eye of this rig stays: its texture, its place in the drawing order
    // and the aspect of its image (a copied screen target would draw the eye over the screen).
    engine::RenderTexture* target = eye->targetTexture;
    const float depth = eye->depth;
    eye->CopyFrom(cam);
    eye->targetTexture = target;
    eye->depth = depth;
  }
  const std::array<engine::Camera*, 2> eyes = GetCameras();
  const float aspect = static_cast<float>(deviceConfig->Width()) * 0.5f / static_cast<float>(deviceConfig->Height());
  for (int i = 0; i < 2; ++i) {
    if (!eyes[i]) continue;
    eyes[i]->rect = {i == 0 ? 0.0f : 0.5f, 0.0f, 0.5f, 1.0f};
    eyes[i]->set_aspect(aspect);
  }
}

int LensController::SetStereoLayers(const std::string& leftLayer, const std::string& rightLayer) {
  const int left = engine::LayerMask::NameToLayer(leftLayer), right = engine::LayerMask::NameToLayer(rightLayer);
  if (left < 0 || right < 0) return -1;
  const std::array<engine::Camera*, 2> eyes = GetCameras();
  if (!eyes[0] || !eyes[1]) return -1;
  const uint32_t l = 1u << left, r = 1u << right;
  eyes[0]->cullingMask.value = (eyes[0]->cullingMask.value | l) & ~r;
  eyes[1]->cullingMask.value = (eyes[1]->cullingMask.value | r) & ~l;
  return 0;
}

engine::Vector3 LensController::PointOfView() const {
  return transform()->position() + engine::Vector3{0.0f, neckPivotToEye.y * 0.001f, neckPivotToEye.x * 0.001f};
}

engine::Vector3 LensController::ForwardDirection() const {
  return cameraLeft ? cameraLeft->transform()->forward() : transform()->forward();
}

std::array<engine::Camera*, 2> LensController::GetCameras() const {
  return {cameraLeft ? cameraLeft->GetComponent<engine::Camera>() : nullptr,
          cameraRight ? cameraRight->GetComponent<engine::Camera>() : nullptr};
}

void LensController::LateUpdate() {
  if (!initialised_) return;
  if (engine::Screen::width() != lastScreenWidth_ || engine::Screen::height() != lastScreenHeight_) ClearDirty();
}

int LensController::ConvergencePixels(bool leftEye) const {
  const LensConfig& c = *deviceConfig;
  const float widthMm = static_cast<float>(c.Width());
  if (!(widthMm > 0.0f)) return 0;
  const float s = leftEye ? 1.0f : -1.0f;
  const float eyePixels = std::round((leftEye ? rectLeft : rectRight).width);
  return static_cast<int>(std::lround(s * (widthMm * 0.5f - c.IPD) / widthMm * eyePixels));
}

namespace {

// Where an eye draws in the off-screen texture, in its pixels, as the renderer places it.
engine::PixelRect EyeViewport(const engine::RenderTexture& texture, bool leftEye) {
  const float w = static_cast<float>(texture.width()), h = static_cast<float>(texture.height());
  return engine::PixelRect::FromRect({leftEye ? 0.0f : 0.5f * w, 0.0f, 0.5f * w, h});
}

}  // namespace

bool LensController::CopiesEyesStraight() const {
  if (!copyEyesWhenFlat || !srcTex || copyRefused_ || !sourceMatchesLayout || eyeTextureScale != 1.0f) return false;
  const LensConfig& c = *deviceConfig;
  const bool bends = c.enableBarrelDistortion && (c.k1 != 0.0f || c.k2 != 0.0f);
  const bool spreads = c.enableChromaticCorrection && c.chromaticCorrection != 0.0f;
  if (bends || spreads) return false;
  for (bool left : {true, false}) {
    const engine::PixelRect eye = EyeViewport(*srcTex, left);
    const engine::PixelRect onScreen = engine::PixelRect::FromRect(left ? rectLeft : rectRight);
    if (eye.width != onScreen.width || eye.height != onScreen.height) return false;
  }
  return true;
}

bool LensController::CopyEye(bool leftEye) {
  engine::Renderer* renderer = engine::Renderer::Current();
  const engine::PixelRect eye = EyeViewport(*srcTex, leftEye);
  const engine::PixelRect onScreen = engine::PixelRect::FromRect(leftEye ? rectLeft : rectRight);
  // The picture moved by k pixels: what stays inside the rectangle; the rest stays black,
  // exactly the pixels the lens pass leaves black for the same k.
  const int k = std::clamp(ConvergencePixels(leftEye), -eye.width, eye.width);
  const engine::PixelRect from{eye.x + std::max(0, -k), eye.y, eye.width - std::abs(k), eye.height};
  return renderer->CopyFromTexture(*srcTex, from, onScreen.x + std::max(0, k), onScreen.y);
}

void LensController::ComposeEye(bool leftEye) {
  engine::GameObject* eye = leftEye ? cameraLeft : cameraRight;
  auto* lens = eye ? eye->GetComponent<LensCamera>() : nullptr;
  auto* rigCam = GetComponent<engine::Camera>();
  engine::Renderer* renderer = engine::Renderer::Current();
  if (!lens || !rigCam || !renderer) return;
  const LensConfig& c = *deviceConfig;
  mat->SetTexture("_MainTex", srcTex);
  mat->SetVector("_SHIFT", {leftEye ? 0.0f : 0.5f, 0.0f, 0.0f, 0.0f});
  // Each eye's picture moves so its centre, the eye camera's straight ahead, lies under the
  // eye's lens: towards the middle of the screen when the halves are wider than the IPD
  // (the left eye's to the right), outwards when they are narrower. In whole pixels of the
  // eye's rectangle, so the picture is never resampled between its texels.
  const float eyePixels = std::max(1.0f, std::round((leftEye ? rectLeft : rectRight).width));
  mat->SetVector("_CONVERGE", {static_cast<float>(ConvergencePixels(leftEye)) / eyePixels, 0.0f, 0.0f, 0.0f});
  mat->SetFloat("_AberrationOffset", c.enableChromaticCorrection ? c.chromaticCorrection : 0.0f);
  // Colours spread about the eye's own lens centre: the point the mesh bends round, in the
  // eye's texture coordinates, which is where the shader compares.
  const engine::Vector2 centre = LensBarrelMesh(c).LensCentre(leftEye);
  mat->SetVector("_Center", {centre.x, centre.y, 0.0f, 0.0f});
  renderer->SetViewport(engine::PixelRect::FromRect(leftEye ? rectLeft : rectRight));
  // The meshes lie in -1..1 (scaled to touch that edge), so the projection shows -1..1 onto
  // the eye's viewport: a projection of the unit square would show only a quarter of them.
  renderer->SetViewProjection(rigCam->worldToCameraMatrix(), engine::Matrix4x4::Orthographic(-1, 1, -1, 1, -1, 1));
  lens->Draw(*rigCam, *mat);
}

void LensController::OnPostRender() {
  if (!initialised_ || !mat || !srcTex) return;
  engine::Renderer* renderer = engine::Renderer::Current();
  if (!renderer) {
    if (!warnedNoRenderer_) engine::Log::Warning(TAG, "no renderer: the stereo frame is not composed");
    warnedNoRenderer_ = true;
    return;
  }
  // The eyes of the next frame walk the scene once for both.
  const std::array<engine::Camera*, 2> eyes = GetCameras();
  renderer->ShareCulling(eyes[0], eyes[1]);
  if (!renderer->SetRenderTarget(destTex)) return;
  // Depth too: the lens pass draws at one depth every frame, so last frame's depth left in
  // place would reject this frame's whole picture.
  renderer->Clear(true, true, engine::Color::black());
  lastCopied_ = false;
  if (CopiesEyesStraight()) {
    lastCopied_ = CopyEye(true) && CopyEye(false);
    if (!lastCopied_) copyRefused_ = true;  // drawn through the lens from now on
  }
  if (!lastCopied_) {
    const engine::CullMode cull = renderer->cullMode();
    renderer->SetCullMode(engine::CullMode::Off);  // the mesh's cells wind both ways
    ComposeEye(true);
    ComposeEye(false);
    renderer->SetCullMode(cull);
  }
  srcTex->DiscardContents();
}

}  // namespace Veyra
