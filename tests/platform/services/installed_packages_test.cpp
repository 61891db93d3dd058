#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/services/installed_packages.h"

namespace {

using engine::InstalledPackages;

class InstalledPackagesTest : public ::testing::Test {
 protected:
  void SetUp() override { InstalledPackages::Reset(); }
  void TearDown() override { InstalledPackages::Reset(); }
};

TEST_F(InstalledPackagesTest, NothingIsInstalledOnTheDesktop) {
  for (const char* p : {"com.veyra.runner", "com.android.vending", "", " "}) EXPECT_FALSE(InstalledPackages::IsInstalled(p)) << p;
  EXPECT_TRUE(InstalledPackages::All().empty());
}

TEST_F(InstalledPackagesTest, ASetOfNamesCountsExactlyAsGiven) {
  InstalledPackages::Set({"com.example.game", "com.example.other", ""});
  EXPECT_TRUE(InstalledPackages::IsInstalled("com.example.game"));
  EXPECT_TRUE(InstalledPackages::IsInstalled("com.example.other"));
  // Names match whole and in their case: no prefix, suffix or case-folded match.
  for (const char* p : {"com.example", "com.example.game2", "COM.EXAMPLE.GAME", " com.example.game", ""})
    EXPECT_FALSE(InstalledPackages::IsInstalled(p)) << p;
  EXPECT_EQ(InstalledPackages::All(), (std::set<std::string>{"com.example.game", "com.example.other"}));

  InstalledPackages::Remove("com.example.game");
  InstalledPackages::Add("com.example.third");
  InstalledPackages::Add("");
  EXPECT_FALSE(InstalledPackages::IsInstalled("com.example.game"));
  EXPECT_TRUE(InstalledPackages::IsInstalled("com.example.third"));
  EXPECT_EQ(InstalledPackages::All().size(), 2u);

  InstalledPackages::Reset();
  EXPECT_FALSE(InstalledPackages::IsInstalled("com.example.other"));
}

TEST_F(InstalledPackagesTest, AskedFromManyThreadsWhileChanged) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      const std::string name = "com.example.t" + std::to_string(t);
      for (int i = 0; i < 500; ++i) {
        InstalledPackages::Add(name);
        EXPECT_TRUE(InstalledPackages::IsInstalled(name));
        InstalledPackages::Remove(name);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(InstalledPackages::All().empty());
}

}  // namespace
