/*
 * Opens the renderer's frame in OnRender, draws the cameras if asked, then points the target and
 * pixel projection at the whole screen; OnFrameEnd closes a frame only if OnRender opened it.
 */
#include "platform/gfx/render/render_system.h"

#include "platform/gfx/render/quad_batch.h"

namespace engine {

void RenderSystem::OnRender() {
  if (!renderer_.IsInitialised()) return;
  renderer_.BeginFrame();
  frameOpen_ = true;
  if (drawCameras) renderer_.RenderCameras();
  // OnGUI drawing that follows goes to the whole screen.
  renderer_.SetRenderTarget(nullptr);
  renderer_.quads().SetProjection(
      QuadBatch::PixelProjection(static_cast<float>(renderer_.targetWidth()), static_cast<float>(renderer_.targetHeight())));
}

void RenderSystem::OnFrameEnd() {
  if (!frameOpen_ || !renderer_.IsInitialised()) return;
  renderer_.EndFrame();
  frameOpen_ = false;
}

}  // namespace engine
