// LensController: the framework's own stereo rig. On the rig's root (which has a camera) it
// builds two eye cameras a few centimetres apart that render the scene into the halves of
// one off-screen texture; after the rig's own camera has drawn (nothing: it only orders the
// frame) it composes the screen, drawing each half of the texture onto its half of the
// screen through the eye's barrel mesh and the lens material. Headset presets set the lens
// constants; the layout follows the preset, the fixed-size option and the screen's size.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/vr/lens_rig.h"
#include "platform/engine/core/math.h"
#include "stereo/lens_config.h"

namespace engine {
class Camera;
class GameObject;
class Material;
class RenderTexture;
}  // namespace engine

namespace Veyra {

class LensController : public LensRig {
 public:
  ENGINE_COMPONENT(LensController)
  LensController();
  ~LensController() override;

  /// Usual size of the off-screen texture both eyes render into (each eye its half).
  static constexpr int SOURCE_WIDTH = 2048, SOURCE_HEIGHT = 1024, SOURCE_DEPTH_BITS = 16;
  /// Resource of the lens material.
  static constexpr const char* MATERIAL_RESOURCE = "Materials/LensDistortion";

  /// The active preset, shared with the eye cameras, meshes and crosshairs (DEFAULT at
  /// construction, or the start headset).
  std::shared_ptr<LensConfig> deviceConfig;
  /// The eye cameras' objects, made by Init.
  engine::GameObject* cameraLeft = nullptr;
  engine::GameObject* cameraRight = nullptr;
  /// Both eyes render into it; its contents are discarded after each composition.
  std::shared_ptr<engine::RenderTexture> srcTex;
  /// The rig camera's own target; null means the screen.
  engine::RenderTexture* destTex = nullptr;
  /// The lens material.
  std::shared_ptr<engine::Material> mat;
  /// Enables the per-eye crosshair overlays (usually false).
  bool crosshairsEnabled = false;
  /// Size the off-screen texture to the eye images on the screen (both eyes' pixels, one
  /// texel each) instead of SOURCE_WIDTH x SOURCE_HEIGHT, and follow layout changes. Usually
  /// false; the shipped rig sets it: on a 1280x720 screen the fixed texture has 2.3 times
  /// the pixels to draw for a sharpness the lens pass mostly gives away.
  bool sourceMatchesLayout = false;
  /// Samples per pixel of the off-screen texture (1, 2, 4 or 8; usually 1). Above 1 the
  /// eyes draw multisampled, so the edges of world-space panels and thin lines come out
  /// smooth instead of stepped; the shipped rig takes 4 (its cost: docs/performance.md).
  int antiAliasing = 1;
  /// With sourceMatchesLayout: texels of the off-screen texture per pixel of the eye images
  /// on the screen, across and down (usually 1; MIN_EYE_TEXTURE_SCALE..MAX_EYE_TEXTURE_SCALE,
  /// others are taken to the nearer end). Below 1 the eyes draw fewer pixels and the lens
  /// pass stretches them over the screen: cheaper, softer. The start value is the
  /// command line's (--eye-scale).
  float eyeTextureScale = 1.0f;
  static constexpr float MIN_EYE_TEXTURE_SCALE = 0.25f, MAX_EYE_TEXTURE_SCALE = 2.0f;
  /// Copy the eyes straight onto the screen when the lens does nothing (CopiesEyesStraight;
  /// usually true). False composes every frame through the lens pass (the same picture:
  /// for comparisons and the benchmark).
  bool copyEyesWhenFlat = true;
  /// Where each eye image goes on the screen, pixels from the bottom left.
  engine::Rect rectLeft, rectRight;
  /// The screen's dots per inch, read at Init.
  float DPI = 0.0f;

  /// The preset a rig starts with (DEFAULT unless the command line or the device menu chose
  /// another); kept per run by the engine.
  [[nodiscard]] static Device StartDevice();
  static void SetStartDevice(Device device);
  /// The eyeTextureScale a rig starts with (usually 1); process-wide like the preset.
  [[nodiscard]] static float StartEyeTextureScale();
  static void SetStartEyeTextureScale(float scale);

  /// Builds the rig once: head, head tracking, eye cameras, texture, material, layout.
  void Init() override;
  /// Recomputes the layout: rectangles, eye separation and field of view, meshes, crosshairs.
  void ClearDirty();
  /// Takes the preset of `device` and lays out again.
  void SetDevice(Device device);
  /// Lays the eye images out at the preset's physical size (true) or full screen.
  void SetFixedSize(bool fixed);
  /// Copies every setting of `cam` onto both eyes, then gives them their halves of the texture.
  void SetCameraSettings(const engine::Camera& cam);
  /// The left eye renders `leftLayer` and not `rightLayer`, the right eye the reverse: 0;
  /// -1 (nothing changed) when either names no layer.
  int SetStereoLayers(const std::string& leftLayer, const std::string& rightLayer);
  /// Where the eyes are: the rig's position, neckPivotToEye up and forward (world axes).
  [[nodiscard]] engine::Vector3 PointOfView() const;
  /// The left eye's forward direction (the rig's forward before Init).
  [[nodiscard]] engine::Vector3 ForwardDirection() const;
  /// Left eye camera, right eye camera (null before Init).
  [[nodiscard]] std::array<engine::Camera*, 2> GetCameras() const;
  /// True once Init has run.
  [[nodiscard]] bool IsInitialised() const { return initialised_; }
  /// How many times the layout was computed (tests, the layout benchmark).
  [[nodiscard]] int LayoutCount() const { return layoutCount_; }
  /// Pixels an eye's picture moves across its rectangle so its centre lies under its lens
  /// (positive: to the right): (Width / 2 - IPD) / Width of the rectangle's width, towards
  /// the middle of the screen, rounded to whole pixels.
  [[nodiscard]] int ConvergencePixels(bool leftEye) const;
  /// True when the preset's lens does nothing (no distortion, no colour spread, as DEFAULT)
  /// and the eye texture has the eye images' own pixels (sourceMatchesLayout, scale 1):
  /// then the composition copies each eye's picture onto its rectangle, moved by the
  /// convergence, with no lens pass (its samples averaged on the way when it multisamples).
  /// copyEyesWhenFlat must be set too.
  [[nodiscard]] bool CopiesEyesStraight() const;
  /// How the last composition went: true when it copied the eyes straight.
  [[nodiscard]] bool LastCompositionCopied() const { return lastCopied_; }

  /// Composes the screen after the rig camera has drawn.
  void OnPostRender() override;
  /// Lays out again when the screen's size changed (a window resize).
  void LateUpdate() override;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  void ShareConfig();
  void ReadScreenSize();
  void ComposeEye(bool leftEye);
  /// Copies an eye's picture onto its rectangle; false when the GPU refused.
  bool CopyEye(bool leftEye);
  /// The off-screen texture's size for the current layout.
  [[nodiscard]] std::pair<int, int> SourceSize() const;
  bool initialised_ = false;
  int layoutCount_ = 0;
  int lastScreenWidth_ = 0, lastScreenHeight_ = 0;
  bool warnedNoRenderer_ = false;
  bool lastCopied_ = false;
  bool copyRefused_ = false;
  bool warnedScale_ = false;
};

}  // namespace Veyra
