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
#include "platform/engine/ui/ui_display.h"

namespace engine {
namespace {

// Graphics of a hierarchy in draw order; numbers their depth. Notes what else a raycast
// reads there: rect layouts, canvas groups and nested canvases.
void CollectGraphics(GameObject* go, std::vector<Graphic*>& out, std::vector<RectTransform*>& rects,
                     std::vector<CanvasGroup*>& groups, std::vector<Canvas*>& canvases) {
  if (!go->activeInHierarchy()) return;
  for (const auto& owned : go->Components()) {
    Component* c = owned.get();
    if (!c->IsAlive()) continue;
    if (Graphic* g = GameObject::As<Graphic>(c)) {
      if (g->enabled()) {
        g->set_depth(static_cast<int>(out.size()));
        out.push_back(g);
      }
    } else if (RectTransform* rt = GameObject::As<RectTransform>(c)) {
      rects.push_back(rt);
    } else if (CanvasGroup* cg = GameObject::As<CanvasGroup>(c)) {
      groups.push_back(cg);
    } else if (Canvas* cv = GameObject::As<Canvas>(c)) {
      canvases.push_back(cv);
    }
  }
  for (size_t i = 0; i < go->ChildCount(); ++i) CollectGraphics(go->GetChild(i), out, rects, groups, canvases);
}

void Put(std::vector<float>& out, float v) { out.push_back(v); }
void Put(std::vector<float>& out, Vector2 v) {
  out.push_back(v.x);
  out.push_back(v.y);
}
void Put(std::vector<float>& out, Vector3 v) {
  out.push_back(v.x);
  out.push_back(v.y);
  out.push_back(v.z);
}
void Put(std::vector<float>& out, const void* p) {
  const auto bits = reinterpret_cast<uintptr_t>(p);
  out.push_back(static_cast<float>(bits & 0xFFFFFFu));
  out.push_back(static_cast<float>((bits >> 24) & 0xFFFFFFu));
  out.push_back(static_cast<float>(bits >> 48));
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

UICamera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->EventCamera() : nullptr;
}

void GraphicRaycaster::Fingerprint(const Canvas& c, const UIRay& ray, std::vector<float>& out) const {
  out.clear();
  Put(out, ray.origin);
  Put(out, ray.direction);
  Put(out, UIDisplay::Size());
  Put(out, c.scaleFactor());
  Put(out, static_cast<float>(c.renderMode));
  Put(out, static_cast<const void*>(c.worldCamera));
  Put(out, c.planeDistance);
  Put(out, static_cast<float>(c.sortingOrder));
  Put(out, static_cast<float>(c.gameObject()->layer));
  Put(out, ignoreReversedGraphics ? 1.0f : 0.0f);
  for (const RectTransform* rt : rects_) {
    Put(out, rt->anchorMin);
    Put(out, rt->anchorMax);
    Put(out, rt->pivot);
    Put(out, rt->anchoredPosition);
    Put(out, rt->sizeDelta);
  }
  for (const Graphic* g : graphics_) Put(out, g->raycastTarget ? 1.0f : 0.0f);
  for (const CanvasGroup* g : groups_) Put(out, (g->blocksRaycasts ? 1.0f : 0.0f) + (g->ignoreParentGroups ? 2.0f : 0.0f));
  for (const Canvas* n : canvases_) Put(out, static_cast<float>(n->sortingOrder) * 2 + (n->overrideSorting ? 1.0f : 0.0f));
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) {
    kept_ = false;
    return;
  }

  // A canvas seen through a camera takes events only as that camera does (its eventMask).
  if (c->renderMode != RenderMode::ScreenSpaceOverlay && c->worldCamera &&
      !c->worldCamera->TakesEventsOn(c->gameObject()->layer))
    return;

  UIRay ray;
  bool world = c->renderMode == RenderMode::WorldSpace;
  if (world) {
    if (!c->worldCamera) {
      kept_ = false;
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

  // The same ray into the same UI: the same hits. The hierarchy's change stamp covers
  // everything from its top object down (poses, objects and components coming and going,
  // enabled or disabled); the fingerprint the fields a raycast reads.
  Transform* top = c->transform()->root();
  if (kept_ && top->SubtreeChangeStamp() <= keptAt_) {
    Fingerprint(*c, ray, inputs_);
    if (inputs_ == keptInputs_) {
      for (const RaycastResult& r : keptHits_) {
        results.push_back(r);
        results.back().index = static_cast<int>(results.size()) - 1;
      }
      return;
    }
  }
  ++raycastsMade_;

  std::vector<Graphic*>& graphics = graphics_;
  graphics.clear();
  rects_.clear();
  groups_.clear();
  canvases_.clear();
  CollectGraphics(c->gameObject(), graphics, rects_, groups_, canvases_);
  // Canvas groups above the canvas decide too.
  for (GameObject* p = c->gameObject()->parent(); p; p = p->parent())
    for (CanvasGroup* g : p->GetComponents<CanvasGroup>()) groups_.push_back(g);

  std::vector<RaycastResult>& hits = keptHits_;
  hits.clear();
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
  // Layout applied above may have moved things: the snapshot comes after it.
  keptAt_ = Transform::TakeChangeSnapshot();
  Fingerprint(*c, ray, keptInputs_);
  kept_ = true;
}

void GraphicRaycaster::VisitFields(FieldVisitor& v) { v.Field("ignoreReversedGraphics", ignoreReversedGraphics); }

}  // namespace engine
