/*
 * Each Update writes the followed transform's position plus offset to its own transform, leaving
 * the rotation alone.
 */
#include "game/misc/transform_follow.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/transform.h"

void TransformFollow::Update() {
  if (transformToFollow) transform()->set_position(transformToFollow->position() + offset);
}

void TransformFollow::VisitFields(engine::FieldVisitor& v) {
  v.Field("transformToFollow", transformToFollow);
  v.Field("offset", offset);
}
