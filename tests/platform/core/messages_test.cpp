/*
 * Sends messages by name to game objects and checks which handlers run, in what order and with
 * what argument. Receiver registers its handlers in a MessageTable, and each handler appends a
 * line of text to got, so a test reads the calls back from that vector. Failures show up in two
 * other places: the bool returned by the send, and the log, which the fixture captures around each
 * test. Later tests widen the reach from one object to descendants, ancestors and the stored calls
 * of a SceneEvent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"

using namespace engine;

namespace {

struct Receiver : Behaviour {
  ENGINE_COMPONENT(Receiver)
  std::vector<std::string> got;
  void Ping() { got.push_back("Ping"); }
  void TakeInt(int v) { got.push_back("int " + std::to_string(v)); }
  // The value is multiplied by ten and cut to an int, so 2.5f is noted as "float 25" and the text
  // does not depend on how floats are printed.
  void TakeFloat(float v) { got.push_back("float " + std::to_string(static_cast<int>(v * 10))); }
  void TakeString(const std::string& s) { got.push_back("string " + s); }
  // A null object is noted as text instead of being dereferenced.
  void TakeObject(GameObject* o) { got.push_back("object " + (o ? o->name : std::string("null"))); }
  void DeclareMessages(MessageTable& t) override {
    t.On("Ping", &Receiver::Ping);
    t.On("TakeInt", &Receiver::TakeInt);
    t.On("TakeFloat", &Receiver::TakeFloat);
    t.On("TakeString", &Receiver::TakeString);
    t.On("TakeObject", &Receiver::TakeObject);
  }
};

struct DerivedReceiver : Receiver {
  void Extra() { got.push_back("Extra"); }
  void DeclareMessages(MessageTable& t) override {
    // Adds the inherited handlers to the same table. Without this call the derived type would
    // register Extra alone, and the Ping broadcast would not reach it.
    Receiver::DeclareMessages(t);
    t.On("Extra", &DerivedReceiver::Extra);
  }
};

class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::BeginCapture(); }
  void TearDown() override { Log::EndCapture(); }
  Engine engine;
};

}  // namespace

TEST_F(MessagesTest, ArgumentsOfEveryKindReachTheirHandlers) {
  GameObject* go = GameObject::Create("Target");
  auto* r = go->AddComponent<Receiver>();
  GameObject* other = GameObject::Create("Other");
  EXPECT_TRUE(go->SendMessage("Ping"));
  EXPECT_TRUE(go->SendMessage("TakeInt", 7));
  EXPECT_TRUE(go->SendMessage("TakeFloat", 2.5f));
  EXPECT_TRUE(go->SendMessage("TakeFloat", 3)) << "an int fits a float handler";
  EXPECT_TRUE(go->SendMessage("TakeString", std::string("hi")));
  // The argument travels as Object* while TakeObject takes GameObject*, so the match has to go by
  // what the pointer really refers to.
  EXPECT_TRUE(go->SendMessage("TakeObject", static_cast<Object*>(other)));
  EXPECT_EQ(r->got, (std::vector<std::string>{"Ping", "int 7", "float 25", "float 30", "string hi", "object Other"}));
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Error));
}

TEST_F(MessagesTest, MissingReceiverIsAnErrorOnlyWhenRequired) {
  GameObject* go = GameObject::Create("Target");
  go->AddComponent<Receiver>();
  // The quiet send comes first, while the capture holds no such error. After the default send
  // below, the check for absence would fail.
  EXPECT_FALSE(go->SendMessage("Nobody", {}, SendMessageOptions::DontRequireReceiver));
  EXPECT_FALSE(Log::CapturedContains("has no receiver", LogLevel::Error));
  EXPECT_FALSE(go->SendMessage("Nobody"));
  EXPECT_TRUE(Log::CapturedContains("SendMessage Nobody has no receiver!", LogLevel::Error));
}

TEST_F(MessagesTest, WrongArgumentTypeIsReportedNotCalled) {
  GameObject* go = GameObject::Create("Target");
  auto* r = go->AddComponent<Receiver>();
  // The handler exists under this name, so this is a type mismatch and not a missing receiver.
  go->SendMessage("TakeInt", std::string("seven"));
  EXPECT_TRUE(r->got.empty());
  EXPECT_TRUE(Log::CapturedContains("argument type", LogLevel::Error));
}

TEST_F(MessagesTest, BroadcastReachesActiveDescendantsAndInheritedHandlers) {
  GameObject* root = GameObject::Create("Root");
  auto* a = root->AddComponent<Receiver>();
  GameObject* child = GameObject::Create("Child", root);
  auto* b = child->AddComponent<DerivedReceiver>();
  GameObject* off = GameObject::Create("Off", root);
  auto* c = off->AddComponent<Receiver>();
  off->SetActive(false);
  auto* disabled = GameObject::Create("Disabled", root)->AddComponent<Receiver>();
  disabled->set_enabled(false);

  EXPECT_TRUE(root->BroadcastMessage("Ping"));
  EXPECT_EQ(a->got.size(), 1u);
  EXPECT_EQ(b->got.size(), 1u) << "inherited handler";
  EXPECT_TRUE(c->got.empty()) << "inactive objects receive nothing";
  EXPECT_EQ(disabled->got.size(), 1u) << "a disabled behaviour on an active object still receives";
  EXPECT_TRUE(child->SendMessage("Extra"));
  EXPECT_EQ(b->got.back(), "Extra");
  // Only the child has an Extra handler; root's own Receiver does not register it.
  EXPECT_FALSE(root->SendMessage("Extra", {}, SendMessageOptions::DontRequireReceiver)) << "send does not descend";
  EXPECT_FALSE(off->SendMessage("Ping", {}, SendMessageOptions::DontRequireReceiver));
  // The child handles TakeInt itself through its base class, yet the root gets the call too: the
  // climb does not stop at the first receiver.
  EXPECT_TRUE(child->SendMessageUpwards("TakeInt", 1));
  EXPECT_EQ(a->got.back(), "int 1");
}

TEST_F(MessagesTest, SceneEventCallsEachTargetAndSurvivesAMissingOne) {
  GameObject* go = GameObject::Create("Target");
  auto* r = go->AddComponent<Receiver>();
  SceneEvent ev;
  ev.AddCall(go, "Ping");
  // Placed between two good calls, so the expected log shows that the one after it still runs.
  ev.AddCall(nullptr, "Ping");
  ev.AddCall(go, "TakeInt", 3);
  ev.Invoke();
  EXPECT_EQ(r->got, (std::vector<std::string>{"Ping", "int 3"}));
  EXPECT_TRUE(Log::CapturedContains("has no target", LogLevel::Warning));
}
