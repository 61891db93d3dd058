#include <gtest/gtest.h>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/log.h"
#include "platform/engine/core/transform.h"

using namespace engine;

namespace {

struct Marker : Behaviour {
  int value = 0;
};
struct OtherMarker : Behaviour {};

// Kinds a component lookup must tell apart: a chain of subclasses, an interface beside the
// component base (its pointer differs from the component's), a class in a second branch.
struct Walker : Behaviour {};
struct Runner : Walker {};
struct Sprinter : Runner {};
struct Swimmer : Behaviour {};
struct Hearing {
  virtual ~Hearing() = default;
  virtual int Heard() const = 0;
};
struct Listener : Swimmer, Hearing {
  int Heard() const override { return 7; }
  int own = 3;
};

// Compares each axis on its own with an absolute tolerance, so a failure names the axis that is
// off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Objects, FindByNamePathAndTagSeesOnlyActiveObjects) {
  Engine engine;
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root);
  GameObject* b = GameObject::Create("B", a);
  b->tag = "Player";
  GameObject* hidden = GameObject::Create("Hidden", root);
  // Shares its tag with B, so a search that returned inactive objects would give two results
  // instead of one.
  hidden->tag = "Player";
  hidden->SetActive(false);

  EXPECT_EQ(GameObject::Find("B"), b);
  EXPECT_EQ(GameObject::Find("Root/A/B"), b);
  // Without the leading slash the path may begin at any depth: A is a child of Root and still
  // matches.
  EXPECT_EQ(GameObject::Find("A/B"), b);
  EXPECT_EQ(GameObject::Find("/A/B"), nullptr) << "a leading slash starts at a root";
  EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Player"), b);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(root->transform()->Find("Hidden")->gameObject(), hidden) << "Transform::Find sees inactive children";
  EXPECT_EQ(root->transform()->Find("A/B")->gameObject(), b);
  EXPECT_EQ(root->transform()->Find("A/X"), nullptr);
}

TEST(Objects, ComponentQueriesOnObjectChildrenAndParents) {
  Engine engine;
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject* leaf = GameObject::Create("Leaf", mid);
  auto* rootMarker = root->AddComponent<Marker>();
  auto* leafMarker = leaf->AddComponent<Marker>();
  leaf->AddComponent<OtherMarker>();

  EXPECT_EQ(root->GetComponent<Marker>(), rootMarker);
  // Mid has no Marker of its own, so the next two queries must find the leaf's below it and the
  // root's above it.
  EXPECT_EQ(mid->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(mid->GetComponentInChildren<Marker>(), leafMarker);
  EXPECT_EQ(mid->GetComponentInParent<Marker>(), rootMarker);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
  // Asking for the base type returns both Marker and OtherMarker; the Transform is not counted
  // among them.
  EXPECT_EQ(leaf->GetComponents<Behaviour>().size(), 2u);
  EXPECT_NE(leaf->GetComponent<Transform>(), nullptr);

  EXPECT_EQ(FindObjectOfType<OtherMarker>(), leaf->GetComponent<OtherMarker>());
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);

  // Switches off the leaf as well, through its parent. Of the two Markers only the root's stays
  // visible, unless a query asks for inactive ones by passing true.
  mid->SetActive(false);
  EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u) << "inactive objects are skipped";
  EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
  EXPECT_EQ(FindObjectOfType<OtherMarker>(), nullptr);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
}

// GetComponent and its kin find a component by its own class or any base class, by an
// interface it implements, and never by a sibling class; the answers a class keeps for one
// object hold for the next, also for components added as built instances.
TEST(Objects, ComponentQueriesFollowInheritance) {
  Engine engine;
  GameObject* a = GameObject::Create("a");
  auto* sprinter = a->AddComponent<Sprinter>();
  auto* listener = a->AddComponent<Listener>();
  auto* walker = a->AddComponent<Walker>();
  struct Case {
    const char* what;
    Component* got;
    Component* want;
  };
  for (int round = 0; round < 2; ++round) {  // the second round reads the kept answers
    SCOPED_TRACE(round);
    for (const Case& c : {Case{"own class", a->GetComponent<Sprinter>(), sprinter},
                          Case{"parent class", a->GetComponent<Runner>(), sprinter},
                          Case{"grandparent class", a->GetComponent<Walker>(), sprinter},
                          Case{"engine base", a->GetComponent<Behaviour>(), sprinter},
                          Case{"other branch", a->GetComponent<Swimmer>(), listener},
                          Case{"multiple bases", a->GetComponent<Listener>(), listener},
                          Case{"no such class", a->GetComponent<Marker>(), nullptr}})
      EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(a->GetComponents<Walker>(), (std::vector<Walker*>{sprinter, walker}));
    EXPECT_EQ(a->GetComponents<Runner>(), (std::vector<Runner*>{sprinter}));
    Hearing* hearing = a->GetComponent<Hearing>();
    ASSERT_NE(hearing, nullptr) << "an interface";
    EXPECT_EQ(hearing->Heard(), 7);
    EXPECT_EQ(a->GetComponent<Listener>()->own, 3) << "the pointer is adjusted to the class";
  }
  // A second object of the same classes, one added as a built instance of unknown type.
  GameObject* b = GameObject::Create("b");
  auto* built = static_cast<Runner*>(b->AddComponentInstance(std::make_unique<Runner>()));
  EXPECT_EQ(b->GetComponent<Walker>(), built);
  EXPECT_EQ(b->GetComponent<Sprinter>(), nullptr) << "a base is not a subclass";
  EXPECT_EQ(b->GetComponent<Swimmer>(), nullptr);
  EXPECT_EQ(FindObjectsOfType<Runner>(), (std::vector<Runner*>{sprinter, built}));
  Object::Destroy(sprinter);
  EXPECT_EQ(a->GetComponent<Walker>(), walker) << "one being destroyed is skipped";
}

TEST(Objects, ReparentingKeepsWorldPoseAndRefusesCycles) {
  Engine engine;
  GameObject* a = GameObject::Create("A");
  a->transform()->set_position({10, 0, 0});
  a->transform()->set_localEulerAngles({0, 90, 0});
  a->transform()->set_localScale({2, 2, 2});
  GameObject* b = GameObject::Create("B");
  b->transform()->set_position({10, 0, 5});
  // B lies (0, 0, 5) from A in world space. Undoing A's 90 degree yaw turns that into (-5, 0, 0),
  // and dividing by its scale of 2 gives the local position (-2.5, 0, 0). The world scale stays 1
  // under a parent of scale 2, so the local scale must become a half.
  b->transform()->SetParent(a->transform());
  ExpectNear(b->transform()->position(), {10, 0, 5});
  ExpectNear(b->transform()->localPosition(), {-2.5f, 0, 0});
  ExpectNear(b->transform()->lossyScale(), {1, 1, 1});

  Log::BeginCapture();
  // B is already below A, so this would close a loop. The call is refused with an error, and both
  // parent links stay as they were.
  a->transform()->SetParent(b->transform());
  EXPECT_TRUE(Log::CapturedContains("descendant", LogLevel::Error));
  Log::EndCapture();
  EXPECT_EQ(a->parent(), nullptr);
  EXPECT_EQ(b->parent(), a);
}

TEST(Transform, EulerAnglesFollowTheLeftHandedZxyConvention) {
  struct Case {
    Vector3 euler;
    Vector3 forward;
  };
  // Each forward is +z turned by the angles. A pitch of -45 looks up, which gives y = sin 45 and z
  // = cos 45, both about 0.7071.
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // yaw right turns +z toward +x
      {{0, -90, 0}, {-1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}},   // pitch down
      {{-45, 0, 0}, {0, 0.7071068f, 0.7071068f}},
      {{0, 0, 90}, {0, 0, 1}},    // roll keeps forward
  };
  Engine engine;
  GameObject* go = GameObject::Create("T");
  for (const Case& c : cases) {
    go->transform()->set_localEulerAngles(c.euler);
    ExpectNear(go->transform()->forward(), c.forward);
  }
  go->transform()->set_localEulerAngles({0, 0, 90});
  // Forward cannot show a roll, as it is the roll's own axis, so the direction is checked on +x,
  // which turns to +y.
  ExpectNear(go->transform()->right(), {0, 1, 0});

  // Includes negative angles and a value close to a full turn, because the getter must give each
  // angle in the range from 0 up to but not including 360.
  const Vector3 roundTrips[] = {{10, 20, 30}, {350, 10, 5}, {30, 270, 180}, {0, 359, 0}, {-30, -60, -90}};
  for (Vector3 e : roundTrips) {
    go->transform()->set_localEulerAngles(e);
    Vector3 back = go->transform()->localEulerAngles();
    for (float v : {back.x, back.y, back.z}) {
      EXPECT_GE(v, 0.0f);
      EXPECT_LT(v, 360.0f);
    }
    // Compares the rotations and not the numbers, since different angle triples can mean the same
    // rotation: -30 may come back as 330.
    float angle = Quaternion::Angle(Quaternion::Euler(back), Quaternion::Euler(e));
    EXPECT_LT(angle, 0.01f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Transform, ChildPoseComposesParentRotationScaleAndPosition) {
  Engine engine;
  GameObject* parent = GameObject::Create("P");
  parent->transform()->set_localPosition({1, 2, 3});
  parent->transform()->set_localEulerAngles({0, 90, 0});
  parent->transform()->set_localScale({2, 1, 1});
  GameObject* child = GameObject::Create("C", parent);
  child->transform()->set_localPosition({1, 0, 0});
  // The child's (1, 0, 0) is scaled to (2, 0, 0), turned by the 90 degree yaw to (0, 0, -2), then
  // moved by (1, 2, 3), which gives (1, 2, 1).
  ExpectNear(child->transform()->position(), {1, 2, 1});
  ExpectNear(parent->transform()->TransformPoint({1, 0, 0}), child->transform()->position());
  ExpectNear(parent->transform()->InverseTransformPoint(child->transform()->position()), {1, 0, 0});
  child->transform()->set_position({0, 0, 0});
  ExpectNear(child->transform()->position(), {0, 0, 0});
  // The child now sits at the world origin, so the target lies along +z. The parent's yaw must be
  // cancelled out for the world forward to come out as +z.
  child->transform()->LookAt({0, 0, 10});
  ExpectNear(child->transform()->forward(), {0, 0, 1});
}

TEST(Transform, SiblingOrderCanBeChanged) {
  Engine engine;
  GameObject* parent = GameObject::Create("P");
  GameObject* a = GameObject::Create("A", parent);
  GameObject* b = GameObject::Create("B", parent);
  GameObject* c = GameObject::Create("C", parent);
  // The order goes from A, B, C to C, A, B here, and to C, B, A after the next call.
  c->transform()->SetAsFirstSibling();
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(parent->GetChild(0), c);
  EXPECT_EQ(parent->GetChild(1), b);
  EXPECT_EQ(parent->GetChild(2), a);
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
}
