/*
 * Passes the texture and UV fields to a visitor, after those of Graphic.
 */
#include "platform/engine/ui/raw_image.h"

namespace engine {

void RawImage::VisitFields(FieldVisitor& v) {
  Graphic::VisitFields(v);
  v.Field("texture", texture);
  v.Field("uvRect", uvRect);
}

}  // namespace engine
