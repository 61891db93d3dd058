// Components the scene tests build from files: one with every field kind, a message
// target, and a recorder of lifecycle calls.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/scene/component_registry.h"

namespace scenetest {

using namespace engine;

// An inline variable gives the program one shared list, whichever test source includes this
// header. Nothing here empties it, so a test that compares the whole list has to clear it first or
// it also sees the calls of earlier tests.
inline std::vector<std::string> g_events;

class Target : public Behaviour {
 public:
  ENGINE_COMPONENT(Target)
  int hits = 0;
  std::vector<std::string> received;
  void Hit() { ++hits; }
  // Turns the argument into "type:value" text so that a test can check both which alternative
  // arrived and what it held. Floats go through std::to_string and so carry six decimals: 1.5f is
  // recorded as "float:1.500000". An object pointer that is null is recorded as "object:null",
  // which differs from "none" for an argument of another kind.
  void HitWith(const MessageArg& arg) {
    if (auto* i = std::get_if<int>(&arg)) received.push_back("int:" + std::to_string(*i));
    else if (auto* f = std::get_if<float>(&arg)) received.push_back("float:" + std::to_string(*f));
    else if (auto* s = std::get_if<std::string>(&arg)) received.push_back("string:" + *s);
    else if (auto* o = std::get_if<Object*>(&arg)) received.push_back("object:" + (*o ? dynamic_cast<GameObject*>(*o)->name : std::string("null")));
    else received.push_back("none");
  }
  // The strings are the names a sender uses, so renaming a method leaves messages working while
  // changing a string breaks them. One handler takes no argument and the other takes the
  // MessageArg, which covers both signatures.
  void DeclareMessages(MessageTable& t) override {
    t.On("Hit", &Target::Hit);
    t.On("HitWith", &Target::HitWith);
  }
};

enum class Mode { Idle, Run, Swim };

// A plain struct, not a component: it has no registry entry and is described by its own
// VisitFields. Kitchen holds a vector of these, so a single field can cover nested numbers, text
// and an object reference at once.
struct Wave {
  int count = 0;
  float delay = 0;
  std::string label;
  GameObject* spawn = nullptr;
  void VisitFields(FieldVisitor& v) {
    v.Field("count", count);
    v.Field("delay", delay);
    v.Field("label", label);
    v.Field("spawn", spawn);
  }
};

// Kitchen visits this one through Struct with a callback, while Wave goes through Field as a
// vector element; together they cover both ways of nesting.
struct Tuning {
  float speed = 1;
  Vector2 bounds{};
  Target* focus = nullptr;
  void VisitFields(FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("bounds", bounds);
    v.Field("focus", focus);
  }
};

// Every kind of field a scene file can set.
class Kitchen : public Behaviour {
 public:
  ENGINE_COMPONENT(Kitchen)
  bool b = false;
  int i = 0;
  float f = 0;
  double d = 0;
  std::string s;
  Vector2 v2{};
  Vector3 v3{};
  Vector4 v4{};
  Quaternion q{};
  Color color{};
  Color colorHex{};
  Rect rect{};
  std::vector<int> ints;
  std::vector<float> floats;
  std::vector<std::string> strings;
  std::vector<Vector3> points;
  GameObject* object = nullptr;
  std::vector<GameObject*> objects;
  SceneEvent event;
  Mode mode = Mode::Idle;
  // Same enum and same name table as mode, kept as a second field so that one object can carry two
  // separately written values.
  Mode modeNumber = Mode::Idle;
  Target* target = nullptr;
  Target* targetByType = nullptr;
  std::vector<Target*> targets;
  Transform* transformRef = nullptr;
  std::vector<Wave> waves;
  Tuning tuning;

  void VisitFields(FieldVisitor& v) override {
    // The position in this table stands for the enum value, so the order must match Mode: Idle is
    // 0, Run is 1 and Swim is 2. A new Mode value needs its name added at the same position. Being
    // static, the table is built once and outlives the visit.
    static const std::vector<std::string> MODES = {"Idle", "Run", "Swim"};
    v.Field("b", b);
    v.Field("i", i);
    v.Field("f", f);
    v.Field("d", d);
    v.Field("s", s);
    v.Field("v2", v2);
    v.Field("v3", v3);
    v.Field("v4", v4);
    v.Field("q", q);
    v.Field("color", color);
    v.Field("colorHex", colorHex);
    v.Field("rect", rect);
    v.Field("ints", ints);
    v.Field("floats", floats);
    v.Field("strings", strings);
    v.Field("points", points);
    v.Field("object", object);
    v.Field("objects", objects);
    v.Field("event", event);
    v.Field("mode", mode, MODES);
    v.Field("modeNumber", modeNumber, MODES);
    v.Field("target", target);
    v.Field("targetByType", targetByType);
    v.Field("targets", targets);
    v.Field("transformRef", transformRef);
    v.Field("waves", waves);
    // The nested fields must go to n, the visitor handed to the callback, and not to the outer v;
    // otherwise speed, bounds and focus would be visited as fields of Kitchen itself.
    v.Struct("tuning", [this](FieldVisitor& n) { tuning.VisitFields(n); });
  }
};

// Records lifecycle calls as "label:Call" in g_events; notes in Awake whether its peer is wired.
class Recorder : public Behaviour {
 public:
  ENGINE_COMPONENT(Recorder)
  std::string label = "r";
  Recorder* peer = nullptr;
  void VisitFields(FieldVisitor& v) override {
    v.Field("label", label);
    v.Field("peer", peer);
  }
  // With label "a" and a peer labelled "b" this records "a:Awake(peer b)", and without a peer
  // "a:Awake". The peer's label is read at this moment, so a peer whose own fields had not been
  // set yet would show up with the default "r".
  void Awake() override { g_events.push_back(label + (peer ? ":Awake(peer " + peer->label + ")" : ":Awake")); }
  void OnEnable() override { g_events.push_back(label + ":OnEnable"); }
  void Start() override { g_events.push_back(label + ":Start"); }
  void OnDisable() override { g_events.push_back(label + ":OnDisable"); }
  void OnDestroy() override { g_events.push_back(label + ":OnDestroy"); }
};

// A type the registry does not know (clones must skip it and say so).
class Unlisted : public Behaviour {
 public:
  ENGINE_COMPONENT(Unlisted)
};

// Has to run before a test builds these components by name. Unlisted is left out on purpose:
// registering it would remove the unknown-type case it exists for.
inline void RegisterTestComponents() {
  ComponentRegistry::Register<Target>("Target");
  ComponentRegistry::Register<Kitchen>("Kitchen");
  ComponentRegistry::Register<Recorder>("Recorder");
}

// Without the environment variable the path is "./tests/platform/scene/data", which resolves only
// when the tests are started from the source root.
inline std::string DataFolder() {
  const char* src = std::getenv("VEYRA_SOURCE_DIR");
  return std::string(src ? src : ".") + "/tests/platform/scene/data";
}

// True when the captured log has an error line containing `fragment`.
inline bool HasError(const std::string& fragment) { return Log::CapturedContains(fragment, LogLevel::Error); }

}  // namespace scenetest
