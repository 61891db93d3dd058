// The frame's walk over the cameras: each camera's pass (clear, skybox, scene, particles,
// its UI), the stereo eyes of a camera drawing to the screen, and OnPostRender after each.
#include <algorithm>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/media/material.h"
#include "platform/engine/media/render_settings.h"
#include "platform/engine/media/render_texture.h"
#include "platform/engine/media/shader.h"
#include "platform/engine/services/xr_settings.h"
#include "platform/gfx/render/camera_viewport.h"
#include "platform/gfx/render/renderer_impl.h"

namespace engine {

PixelRect ViewportOf(const Camera& camera, int targetWidth, int targetHeight) {
  float w = static_cast<float>(targetWidth), h = static_cast<float>(targetHeight);
  float x0 = Mathf::Clamp01(camera.rect.x), y0 = Mathf::Clamp01(camera.rect.y);
  float x1 = Mathf::Clamp01(camera.rect.xMax()), y1 = Mathf::Clamp01(camera.rect.yMax());
  return PixelRect::FromRect({x0 * w, y0 * h, std::max(x1 - x0, 0.0f) * w, std::max(y1 - y0, 0.0f) * h});
}

void Renderer::RenderCamera(Camera& camera) {
  Impl& r = *impl_;
  if (!r.initialised) return;
  if (!SetRenderTarget(camera.targetTexture)) return;
  CameraView view;
  view.camera = &camera;
  view.target = camera.targetTexture;
  view.viewport = ViewportOf(camera, r.TargetWidth(), r.TargetHeight());
  if (view.viewport.empty()) return;
  view.worldToCamera = camera.worldToCameraMatrix();
  view.projection = camera.projectionMatrix();
  view.position = camera.transform()->position();
  view.aspect = camera.aspect();
  RenderView(camera, view);
}

void Renderer::RenderView(Camera& camera, const CameraView& view) {
  Impl& r = *impl_;
  SetViewport(view.viewport);
  SetViewProjection(view.worldToCamera, view.projection);
  CullMode savedCull = r.cull;
  r.cull = CullMode::Back;
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox: {
      const Material* sky = RenderSettings::skybox().get();
      if (sky && sky->shader() && sky->shader()->name == "Skybox/Equirect") {
        Clear(false, true);
        DrawSkybox(*sky);
      } else {
        Clear(true, true, camera.backgroundColor);
      }
      break;
    }
    case CameraClearFlags::SolidColor: Clear(true, true, camera.backgroundColor); break;
    case CameraClearFlags::Depth: Clear(false, true); break;
    case CameraClearFlags::Nothing: break;
  }
  r.CollectScene(camera);
  r.DrawItems(r.opaque, false);
  r.DrawItems(r.transparent, true);
  r.DrawParticles(camera);
  r.cull = savedCull;
  ++r.frame.cameras;
  if (r.uiPass) {
    // A copy: the pass may install another while it runs.
    CameraUIPass pass = r.uiPass;
    pass(*this, view);
    r.quads->Flush();
  }
}

void Renderer::RenderCameras() {
  Impl& r = *impl_;
  if (!r.initialised) return;
  const XRStereoMode stereo = XRSettings::stereoMode();
  r.eyesDrawn = false;
  r.collectedFor = nullptr;
  // OnPostRender code may switch off or destroy cameras and components: every one is looked
  // up again before it is used.
  const std::vector<Camera*> cameras = Camera::allCameras();
  std::vector<WeakRef<Camera>> order(cameras.begin(), cameras.end());
  std::vector<WeakRef<Behaviour>> behaviours;
  for (const WeakRef<Camera>& ref : order) {
    Camera* c = ref.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (stereo != XRStereoMode::Mono && !c->targetTexture) RenderEyes(*c, stereo == XRStereoMode::SideBySideLens);
    else RenderCamera(*c);
    behaviours.clear();
    for (Behaviour* b : c->gameObject()->GetComponents<Behaviour>()) behaviours.emplace_back(b);
    for (const WeakRef<Behaviour>& b : behaviours)
      if (Behaviour* live = b.Get(); live && live->isActiveAndEnabled()) live->OnPostRender();
  }
  ComposeThroughLens();
  // Without the lens the eye texture's GPU memory (a screenful) goes back; it is remade on need.
  if (stereo != XRStereoMode::SideBySideLens && r.eyeTexture && r.textures.Contains(r.eyeTexture.get()))
    r.textures.Release(r.eyeTexture.get());
  SetRenderTarget(nullptr);
}

void Renderer::SetCameraUIPass(CameraUIPass pass) { impl_->uiPass = std::move(pass); }

}  // namespace engine
