#include "platform/gfx/text/ui_render_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/media/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/ui_display.h"
#include "platform/gfx/render/quad_batch.h"
#include "platform/gfx/render/render_system.h"
#include "platform/gfx/render/renderer.h"
#include "platform/gfx/render/texture_cache.h"
#include "platform/gfx/text/camera_ui_adapter.h"
#include "platform/gfx/text/font.h"
#include "platform/gfx/text/font_text_metrics.h"
#include "platform/gfx/text/screen_ui_display.h"
#include "platform/gfx/text/ui_geometry.h"

namespace engine {
namespace {

// A nested canvas without its own sorting is not listed, as its graphics are collected with those
// of the canvas above it; listing it would draw them twice.
bool Shown(const Canvas* c) {
  return c->enabled() && c->gameObject() && c->gameObject()->activeInHierarchy() &&
         (c->isRootCanvas() || c->overrideSorting);
}

// Canvases drawn on their own (roots and those overriding sorting), in sorting order.
std::vector<const Canvas*> SortedCanvases() {
  std::vector<const Canvas*> out;
  for (const Canvas* c : Canvas::AllCanvases())
    if (Shown(c)) out.push_back(c);
  // The sort is stable, so canvases with equal order keep the sequence given by AllCanvases().
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->EffectiveSortingOrder() < b->EffectiveSortingOrder();
  });
  return out;
}

// A matrix from a screen-space-camera canvas's units (display pixels) to the world, on the
// plane planeDistance in front of the view (the camera's pose, or one of its eyes).
Matrix4x4 CanvasPlaneToWorld(const CameraView& view, const Camera& camera, float planeDistance) {
  const Vector2 display = UIDisplay::Size();
  const Quaternion rotation = camera.transform()->rotation();
  const float halfH =
      camera.orthographic ? camera.orthographicSize : planeDistance * std::tan(camera.fieldOfView * DEG2RAD * 0.5f);
  const float halfW = halfH * view.aspect;
  auto at = [&](float vx, float vy) {
    return view.position + rotation * Vector3{(vx * 2 - 1) * halfW, (vy * 2 - 1) * halfH, planeDistance};
  };
  const Vector3 o = at(0, 0);
  const Vector3 x = (at(1, 0) - o) / display.x;
  const Vector3 y = (at(0, 1) - o) / display.y;
  const Vector3 z = Vector3::Cross(x, y).Normalized();
  Matrix4x4 m;
  const Vector3 columns[4] = {x, y, z, o};
  for (int c = 0; c < 4; ++c) {
    m.At(0, c) = columns[c].x;
    m.At(1, c) = columns[c].y;
    m.At(2, c) = columns[c].z;
    m.At(3, c) = c == 3 ? 1.0f : 0.0f;
  }
  return m;
}

// Target pixels one world unit covers at `point`, as the view sees it.
float PixelsPerWorldUnit(const CameraView& view, const Camera& camera, Vector3 point) {
  const float height = static_cast<float>(view.viewport.height);
  if (camera.orthographic) return height / (2 * std::max(1e-4f, camera.orthographicSize));
  const float distance = Vector3::Dot(point - view.position, camera.transform()->forward());
  if (distance <= 1e-4f) return 1;
  return height / (2 * distance * std::tan(camera.fieldOfView * DEG2RAD / 2));
}

}  // namespace

UIRenderSystem& UIRenderSystem::Install(Engine& engine) {
  (void)engine.System<ScreenUIDisplay>();
  (void)engine.System<CameraUIAdapters>();
  (void)engine.System<GUISystem>();
  FontTextMetrics::InstallDefault();
  return engine.System<UIRenderSystem>();
}

// Takes the renderer that was set, then the engine's, then the current one. The first found is
// final: if it is not initialised the answer is null and the later choices are not tried.
Renderer* UIRenderSystem::ActiveRenderer() const {
  Renderer* r = renderer_;
  if (!r)
    if (Engine* e = Engine::CurrentOrNull())
      if (RenderSystem* rs = e->FindSystem<RenderSystem>()) r = &rs->renderer();
  if (!r) r = Renderer::Current();
  return r && r->IsInitialised() ? r : nullptr;
}

// Prefers the font behind the installed metrics, so text is drawn with the font those metrics use.
// The flag, not the pointer, records the lookup: a null result is kept too, and metrics installed
// later are not noticed.
const std::shared_ptr<Font>& UIRenderSystem::TextFont() {
  if (!fontLooked_) {
    const FontTextMetrics* metrics = FontTextMetrics::Installed();
    font_ = metrics ? metrics->font() : Font::Default();
    fontLooked_ = true;
  }
  return font_;
}

void UIRenderSystem::SetRenderer(Renderer* renderer) {
  renderer_ = renderer;
  if (Renderer* r = ActiveRenderer()) InstallCameraPass(*r);
}

void UIRenderSystem::InstallCameraPass(Renderer& renderer) {
  std::weak_ptr<UIRenderSystem*> self = self_;
  renderer.SetCameraUIPass([self](Renderer& r, const CameraView& view) {
    if (auto system = self.lock()) (*system)->DrawCameraUI(r, view);
  });
}

void UIRenderSystem::OnFrameBegin() {
  if (Renderer* r = ActiveRenderer()) InstallCameraPass(*r);
}

void UIRenderSystem::OnRender() {
  if (!drawCanvases) return;
  if (Renderer* r = ActiveRenderer()) DrawOverlays(*r);
}

void UIRenderSystem::OnGUIEnd() {
  if (!drawGUI || GUI::DrawList().empty()) return;
  if (Renderer* r = ActiveRenderer()) DrawGUI(*r, GUI::DrawList());
}

// The batch is given raw pointers, so the flush has to come while the geometry still holds its
// textures. The cache lookup is skipped within a run of quads that share a texture.
void UIRenderSystem::Submit(Renderer& renderer, const UIGeometry& geometry) {
  QuadBatch& batch = renderer.quads();
  const Texture* last = nullptr;
  for (const UIQuad& q : geometry.quads()) {
    // Seen through its shared_ptr, the cache frees a texture's GPU side once it dies.
    if (q.texture && q.texture.get() != last) (void)renderer.textures().Get(q.texture);
    last = q.texture.get();
    batch.DrawQuad(q.corners, q.texture.get());
  }
  batch.Flush();
}

void UIRenderSystem::DrawThroughView(Renderer& renderer, const CameraView& view, const Canvas& canvas) {
  const Camera& camera = *view.camera;
  Matrix4x4 viewProjection = view.projection * view.worldToCamera;
  float pixelsPerUnit;
  if (canvas.renderMode == RenderMode::ScreenSpaceCamera) {
    viewProjection = viewProjection * CanvasPlaneToWorld(view, camera, canvas.planeDistance);
    pixelsPerUnit = static_cast<float>(view.viewport.height) / UIDisplay::Size().y;
  } else {
    pixelsPerUnit = PixelsPerWorldUnit(view, camera, canvas.transform()->position());
  }
  if (!renderer.SetRenderTarget(view.target)) return;
  renderer.SetViewport(view.viewport);
  QuadBatch& batch = renderer.quads();
  batch.SetProjection(viewProjection);
  batch.SetDepthTest(true);
  UIGeometry geometry(sprites_, TextFont());
  geometry.AddCanvas(canvas, pixelsPerUnit);
  Submit(renderer, geometry);
}

void UIRenderSystem::DrawCameraUI(Renderer& renderer, const CameraView& view) {
  if (!drawCanvases || !view.camera || view.viewport.empty()) return;
  Camera* camera = view.camera;
  bool any = false;
  for (const Canvas* c : SortedCanvases()) {
    const bool world = c->renderMode == RenderMode::WorldSpace && camera->cullingMask.Contains(c->gameObject()->layer);
    const bool onPlane =
        c->renderMode == RenderMode::ScreenSpaceCamera && CameraUIAdapters::CameraOf(c->worldCamera) == camera;
    if (!world && !onPlane) continue;
    if (!any) renderer.quads().Flush();
    any = true;
    DrawThroughView(renderer, view, *c);
  }
}

void UIRenderSystem::DrawOverlays(Renderer& renderer) {
  const std::vector<const Canvas*> canvases = SortedCanvases();
  if (canvases.empty()) return;
  QuadBatch& batch = renderer.quads();
  batch.Flush();
  renderer.SetRenderTarget(nullptr);
  const Vector2 display = UIDisplay::Size();
  batch.SetProjection(QuadBatch::PixelProjection(display.x, display.y));
  batch.SetDepthTest(false);
  for (const Canvas* c : canvases) {
    const bool overlay = c->renderMode == RenderMode::ScreenSpaceOverlay ||
                         (c->renderMode == RenderMode::ScreenSpaceCamera && !CameraUIAdapters::CameraOf(c->worldCamera));
    if (!overlay) continue;
    UIGeometry geometry(sprites_, TextFont());
    geometry.AddCanvas(*c);
    Submit(renderer, geometry);
  }
}

void UIRenderSystem::DrawGUI(Renderer& renderer, const std::vector<GUIDrawCommand>& commands) {
  QuadBatch& batch = renderer.quads();
  batch.Flush();
  renderer.SetRenderTarget(nullptr);
  // One display size feeds both the projection and the flip from top-down GUI coordinates; with
  // two different sizes the controls would shift.
  const Vector2 display = UIDisplay::Size();
  batch.SetProjection(QuadBatch::PixelProjection(display.x, display.y));
  batch.SetDepthTest(false);
  UIGeometry geometry(sprites_, TextFont());
  geometry.AddGUI(commands, display);
  Submit(renderer, geometry);
}

}  // namespace engine
