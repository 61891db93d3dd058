#include "platform/engine/ui/vertical_layout_group.h"

#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/ui/rect_transform.h"

namespace engine {

void VerticalLayoutGroup::Arrange() {
  auto* own = GetComponent<RectTransform>();
  if (!own) return;
  struct Item {
    RectTransform* rt;
    float height;
  };
  std::vector<Item> items;
  Transform* t = transform();
  for (size_t i = 0; i < t->childCount(); ++i) {
    GameObject* child = t->GetChild(i)->gameObject();
    if (!child->activeSelf()) continue;
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* e = child->GetComponent<LayoutElement>(); e && e->enabled() && e->ignoreLayout) continue;
    items.push_back({rt, rt->rect().height});
  }
  if (items.empty()) return;
  float total = spacing * static_cast<float>(items.size() - 1);
  for (const Item& item : items) total += item.height;
  const int row = static_cast<int>(childAlignment) / 3;
  const float free = own->rect().height - total;
  float y = row == 0 ? 0.0f : row == 1 ? free * 0.5f : free;  // from the top edge, downwards
  for (const Item& item : items) {
    RectTransform* rt = item.rt;
    // Hung from the top edge by its own top: its height stays what it was.
    rt->anchorMin.y = rt->anchorMax.y = 1;
    rt->pivot.y = 1;
    rt->sizeDelta.y = item.height;
    rt->anchoredPosition.y = -y;
    y += item.height + spacing;
  }
}

void VerticalLayoutGroup::VisitFields(FieldVisitor& v) {
  v.Field("spacing", spacing);
  v.Field("childAlignment", childAlignment,
          {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight", "LowerLeft",
           "LowerCenter", "LowerRight"});
}

void LayoutElement::VisitFields(FieldVisitor& v) { v.Field("ignoreLayout", ignoreLayout); }

}  // namespace engine
