// FieldPeek: named fields read through a component's field list, of each kind the autopilot
// reads, and nothing for a wrong name or a wrong kind.
#include "game/pilot/field_peek.h"

#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/field.h"
#include "platform/engine/core/game_object.h"

namespace {

// One field of each kind the peek functions read. The values differ from zero, false and empty, so
// a read that fell back to a default would not pass.
class Fields final : public engine::Behaviour {
 public:
  ENGINE_COMPONENT(Fields)
  float speed = 2.5f;
  int level = 3;
  bool reversed = true;
  engine::Vector2 minBounds{-6, 0.5f};
  std::string levelId = "GameplayMode";
  engine::Behaviour* other = nullptr;
  void VisitFields(engine::FieldVisitor& v) override {
    v.Field("speed", speed);
    v.Field("level", level);
    v.Field("reversed", reversed);
    v.Field("minBounds", minBounds);
    v.Field("levelId", levelId);
    v.Field("other", other);
  }
};

}  // namespace

TEST(FieldPeek, ReadsEachKindByNameAndNothingForAWrongNameOrKind) {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::Create("Thing");
  Fields* f = go->AddComponent<Fields>();
  // Pointing the field at its own component gives a known, non-null result without a second
  // object.
  f->other = f;
  EXPECT_EQ(PeekFloat(*f, "speed"), 2.5f);
  EXPECT_EQ(PeekFloat(*f, "level"), 3.0f) << "whole numbers read as numbers";
  EXPECT_EQ(PeekBool(*f, "reversed"), true);
  EXPECT_EQ(PeekVector2(*f, "minBounds"), (engine::Vector2{-6, 0.5f}));
  EXPECT_EQ(PeekString(*f, "levelId"), "GameplayMode");
  EXPECT_EQ(PeekComponent(*f, "other"), f);
  // A missing name and a wrong kind give the same empty result, so a caller cannot tell them
  // apart. For components that result is a null pointer.
  EXPECT_FALSE(PeekFloat(*f, "oxygen").has_value()) << "not a field";
  EXPECT_FALSE(PeekFloat(*f, "levelId").has_value()) << "a string is no number";
  EXPECT_EQ(PeekComponent(*f, "speed"), nullptr);
  EXPECT_EQ(f->speed, 2.5f) << "reading changes nothing";
  EXPECT_EQ(ComponentNamed(*go, "Fields"), f);
  // The lookup goes by the component's type name, not by the object's name, which is "Thing" here.
  EXPECT_EQ(ComponentNamed(*go, "PlayerController"), nullptr);
}
