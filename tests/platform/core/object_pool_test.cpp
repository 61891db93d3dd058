/*
 * Checks the pool that backs engine objects, first through raw Allocate and Free calls and then
 * through components created on a GameObject. Both tests compare BlocksInUse with a count taken at
 * the start, because the counter is static and shared by everything in the process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object_pool.h"

using namespace engine;

namespace {

struct Small : Behaviour {
  int value = 0;
};
struct alignas(64) Wide : Behaviour {
  float lanes[16] = {};
};
struct Huge : Behaviour {
  char bytes[4096] = {};
};

bool AlignedTo(const void* p, size_t a) { return reinterpret_cast<uintptr_t>(p) % a == 0; }

}  // namespace

TEST(ObjectPool, BlocksOfEverySizeAreAlignedDistinctAndGivenBack) {
  const size_t before = ObjectPool::BlocksInUse();
  std::vector<std::pair<void*, size_t>> blocks;
  std::set<void*> seen;
  // Sizes sit on and around 16 and 512, and one is far larger. Eight sizes of 50 blocks keep 400
  // blocks alive together, so a repeated address means a real overlap.
  for (size_t size : {1u, 15u, 16u, 17u, 100u, 512u, 513u, 5000u})
    for (int i = 0; i < 50; ++i) {
      void* b = ObjectPool::Allocate(size);
      ASSERT_NE(b, nullptr);
      EXPECT_TRUE(AlignedTo(b, 16)) << size;
      EXPECT_TRUE(seen.insert(b).second) << "a block handed out twice";
      std::memset(b, 0xab, size);  // the whole block is usable
      blocks.emplace_back(b, size);
    }
  EXPECT_EQ(ObjectPool::BlocksInUse(), before + blocks.size());
  // Free is given the same size that was passed to Allocate.
  for (auto& [b, size] : blocks) ObjectPool::Free(b, size);
  EXPECT_EQ(ObjectPool::BlocksInUse(), before);
}

TEST(ObjectPool, ObjectsOfAnySizeAndAlignmentLiveAndLeaveThePool) {
  Engine engine;
  // Read after the engine is built, so blocks it may hold itself are part of the baseline.
  const size_t before = ObjectPool::BlocksInUse();
  GameObject* go = GameObject::Create("Host");
  auto* small = go->AddComponent<Small>();
  auto* wide = go->AddComponent<Wide>();
  auto* huge = go->AddComponent<Huge>();
  EXPECT_TRUE(AlignedTo(wide, 64)) << "over-aligned components keep their alignment";
  small->value = 7;
  wide->lanes[15] = 1.5f;
  // Like the writes above, this touches the last part of the component's storage.
  huge->bytes[4095] = 'x';
  engine.Step();
  EXPECT_EQ(ObjectPool::BlocksInUse(), before + 4) << "the object, its Transform, Small and Huge (Wide: the heap)";
  Object::DestroyImmediate(go);
  EXPECT_EQ(ObjectPool::BlocksInUse(), before);
}
