// VEYRA_ASSERT stops debug and sanitizer builds on a broken invariant and costs nothing in
// release builds, where its condition is not even evaluated.
#include "platform/engine/core/assert.h"

#include <gtest/gtest.h>

namespace {

bool Counted(int& calls, bool result) {
  ++calls;
  return result;
}

TEST(Assert, AHeldConditionGoesOn) {
  int calls = 0;
  VEYRA_ASSERT(Counted(calls, true), "holds");
  EXPECT_EQ(calls, engine::kAssertsEnabled ? 1 : 0);
}

#if VEYRA_ASSERTS_ENABLED
TEST(AssertDeathTest, ABrokenInvariantStopsWithFileLineConditionAndMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int slots = 2;
  EXPECT_DEATH(VEYRA_ASSERT(slots == 3, "three slots"),
               "assert_test\\.cpp:[0-9]+: assertion failed: slots == 3: three slots");
}
#else
TEST(Assert, ReleaseBuildsDoNotEvaluateTheCondition) {
  int calls = 0;
  VEYRA_ASSERT(Counted(calls, false), "never checked");
  VEYRA_ASSERT(++calls > 100, "never checked");
  EXPECT_EQ(calls, 0);
}
#endif

}  // namespace
