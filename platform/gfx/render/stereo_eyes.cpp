// An XR device's two eyes of one camera, side by side on the screen or in the eye texture,
// and the "cardboard" lens pass that composes the eye texture onto the screen.
#include <algorithm>

#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/lens_mesh.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/mesh.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/services/xr_settings.h"
#include "platform/gfx/render/camera_viewport.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {
namespace {

// Samples per pixel of the eye texture the "cardboard" device draws both eyes into.
constexpr int EYE_TEXTURE_SAMPLES = 4;

}  // namespace

void Renderer::RenderEyes(Camera& camera, bool intoEyeTexture) {
  Impl& r = *impl_;
  if (!SetRenderTarget(nullptr)) return;
  const int screenW = r.TargetWidth(), screenH = r.TargetHeight();
  const int leftW = screenW / 2;
  RenderTexture* target = nullptr;
  if (intoEyeTexture) {
    if (!r.eyeTexture) {
      r.eyeTexture = std::make_shared<RenderTexture>(std::max(screenW, 1), std::max(screenH, 1), 24);
      r.eyeTexture->name = "eye texture";
      r.eyeTexture->wrapMode = TextureWrapMode::Clamp;
      // Smooth edges on the panels and lines each eye sees, as the framework's own rig has.
      r.eyeTexture->antiAliasing = EYE_TEXTURE_SAMPLES;
    }
    if (!r.eyeTexture->SetSize(std::max(screenW, 1), std::max(screenH, 1))) return;
    target = r.eyeTexture.get();
    if (!SetRenderTarget(target)) return;
    if (!r.eyesDrawn) {
      // The eye texture's last contents were let go after composing: start each frame from
      // black, so a camera that clears nothing does not show undefined pixels.
      Clear(true, true, Color(0, 0, 0, 1));
    }
    r.eyesDrawn = true;
  }
  const Transform* t = camera.transform();
  const Vector3 right = t->right();
  const float halfSeparation = XRSettings::eyeSeparation() * 0.5f;
  CameraView views[2];
  for (int e = 0; e < 2; ++e) {
    const bool left = e == 0;
    // The camera's rect within this eye's half of the screen.
    const int halfX = left ? 0 : leftW, halfW = left ? leftW : screenW - leftW;
    CameraView& view = views[e];
    view.camera = &camera;
    view.eye = left ? CameraView::Eye::Left : CameraView::Eye::Right;
    view.target = target;
    PixelRect inHalf = ViewportOf(camera, halfW, screenH);
    view.viewport = {halfX + inHalf.x, inHalf.y, inHalf.width, inHalf.height};
    view.position = t->position() + right * (left ? -halfSeparation : halfSeparation);
    view.worldToCamera = Matrix4x4::TRS(view.position, t->rotation(), Vector3::one()).Inverse();
    view.aspect = view.viewport.empty() ? 1.0f : static_cast<float>(view.viewport.width) / static_cast<float>(view.viewport.height);
    view.projection = camera.ProjectionMatrix(view.aspect);
  }
  // The two eyes walk the scene once when their halves are alike (an odd screen width gives
  // the right one a column more, and another projection).
  bool alike = !views[0].viewport.empty() && !views[1].viewport.empty();
  for (int i = 0; alike && i < 16; ++i) alike = views[0].projection.m[i] == views[1].projection.m[i];
  if (alike) {
    r.pairedEyesOf = &camera;
    r.pairedRightEye = views[1].projection * views[1].worldToCamera;
  }
  for (const CameraView& view : views) {
    if (view.viewport.empty()) continue;
    if (!SetRenderTarget(target)) return;  // the previous eye's UI pass may have moved it
    RenderView(camera, view);
  }
  r.pairedEyesOf = nullptr;
}

void Renderer::ComposeThroughLens() {
  Impl& r = *impl_;
  if (!r.eyesDrawn || !r.eyeTexture) return;
  r.eyesDrawn = false;
  if (!r.lensMesh) r.lensMesh = MakeLensMesh(20, 20, CARDBOARD_LENS);
  if (!r.lensMaterial) {
    r.lensMaterial = std::make_shared<Material>("Hidden/LensDistortion");
    r.lensMaterial->name = "cardboard lens";
    r.lensMaterial->SetFloat("_AberrationOffset", CARDBOARD_LENS.chromaticAberration);
    r.lensMaterial->SetVector("_CONVERGE", {0, 0, 0, 0});
    r.lensMaterial->SetVector("_Center", {0.5f, 0.5f, 0, 0});
  }
  r.lensMaterial->set_mainTexture(r.eyeTexture);
  if (!SetRenderTarget(nullptr)) return;
  const int screenW = r.TargetWidth(), screenH = r.TargetHeight();
  const int leftW = screenW / 2;
  const CullMode savedCull = r.cull;
  const Matrix4x4 savedView = r.view, savedProjection = r.projection;
  SetCullMode(CullMode::Off);
  SetViewProjection(Matrix4x4::Identity(), Matrix4x4::Identity());
  for (int e = 0; e < 2; ++e) {
    const PixelRect half = e == 0 ? PixelRect{0, 0, leftW, screenH} : PixelRect{leftW, 0, screenW - leftW, screenH};
    if (half.empty()) continue;
    SetViewport(half);
    Clear(true, true, Color(0, 0, 0, 1));
    r.lensMaterial->SetVector("_SHIFT", {e == 0 ? 0.0f : 0.5f, 0, 0, 0});
    DrawMeshNow(*r.lensMesh, Matrix4x4::Identity(), *r.lensMaterial);
  }
  SetCullMode(savedCull);
  SetViewProjection(savedView, savedProjection);
  r.eyeTexture->DiscardContents();
}

std::shared_ptr<RenderTexture> Renderer::eyeTexture() const { return impl_->eyeTexture; }

}  // namespace engine
