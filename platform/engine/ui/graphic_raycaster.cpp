#include "platform/engine/ui/graphic_raycaster.h"

#include <algorithm>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/canvas_group.h"
#include "platform/engine/ui/graphic.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_camera.h"

namespace engine {
namespace {

// Graphics of a hierarchy in draw order; numbers their depth.
void CollectGraphics(GameObject* go, std::vector<Graphic*>& out) {
  if (!go->activeInHierarchy()) return;
  for (Graphic* g : go->GetComponents<Graphic>())
    if (g->enabled()) {
      g->set_depth(static_cast<int>(out.size()));
      out.push_back(g);
    }
  for (size_t i = 0; i < go->ChildCount(); ++i) CollectGraphics(go->GetChild(i), out);
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

UICamera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->EventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) return;

  // A canvas seen through a camera takes events only as that camera does (its eventMask).
  if (c->renderMode != RenderMode::ScreenSpaceOverlay && c->worldCamera &&
      !c->worldCamera->TakesEventsOn(c->gameObject()->layer))
    return;

  UIRay ray;
  bool world = c->renderMode == RenderMode::WorldSpace;
  if (world) {
    if (!c->worldCamera) {
      if (warnedNoCamera_) return;
      warnedNoCamera_ = true;
      Log::Warning("ui", "world-space canvas '" + c->name() + "' has no event camera; it cannot be hit");
      return;
    }
    ray = c->worldCamera->ScreenPointToRay(eventData.position);
  } else {
    // Screen-space canvases are laid out in screen pixels: cast straight along +z.
    ray.origin = {eventData.position.x, eventData.position.y, -1.0e5f};
    ray.direction = {0, 0, 1};
  }

  std::vector<Graphic*> graphics;
  CollectGraphics(c->gameObject(), graphics);

  std::vector<RaycastResult> hits;
  for (Graphic* g : graphics) {
    if (!g->raycastTarget || !CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    rt->ApplyLayout();
    Transform* t = g->transform();
    Vector3 normal = t->forward();
    float facing = Vector3::Dot(ray.direction, normal);
    if (std::fabs(facing) < 1e-6f) continue;
    if (ignoreReversedGraphics && facing < 0) continue;
    float distance = Vector3::Dot(t->position() - ray.origin, normal) / facing;
    if (distance < 0) continue;
    Vector3 hit = ray.GetPoint(distance);
    Vector3 local = t->InverseTransformPoint(hit);
    if (!g->Raycast({local.x, local.y})) continue;

    RaycastResult r;
    r.gameObject = g->gameObject();
    r.graphic = g;
    r.module = this;
    r.distance = world ? distance : (c->renderMode == RenderMode::ScreenSpaceCamera ? c->planeDistance : 0.0f);
    r.depth = g->depth();
    Canvas* own = g->canvas();
    r.sortingOrder = own ? own->EffectiveSortingOrder() : c->sortingOrder;
    r.overlay = c->renderMode == RenderMode::ScreenSpaceOverlay;
    r.worldPosition = hit;
    r.worldNormal = -normal;
    r.screenPosition = eventData.position;
    hits.push_back(r);
  }
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
  });
  for (size_t i = 0; i < hits.size(); ++i) {
    hits[i].index = static_cast<int>(results.size());
    results.push_back(hits[i]);
  }
}

void GraphicRaycaster::VisitFields(FieldVisitor& v) { v.Field("ignoreReversedGraphics", ignoreReversedGraphics); }

}  // namespace engine
