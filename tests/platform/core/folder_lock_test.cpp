// One process at a time on a folder: the lock is refused while held (naming the holder),
// free again once its holder lets go or dies, and an unusable lock file is said, never
// followed or waited on.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/engine/core/folder_lock.h"
#include "platform/engine/core/paths.h"
#include "tests/support/temp_folder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Two descriptors of one file exclude each other as two processes do.
TEST(FolderLockTest, ASecondTakerIsRefusedWithTheHoldersIdUntilTheHolderLetsGo) {
  engine::testing::TempFolder folder;
  {
    FolderLock first;
    ASSERT_EQ(first.Take(folder.Path()), FolderLockResult::Taken) << first.error();
    EXPECT_TRUE(first.held());
    EXPECT_EQ(first.path(), folder.File(FolderLock::FILE_NAME));
    EXPECT_EQ(ReadFile(first.path()), std::to_string(::getpid()) + "\n");

    FolderLock second;
    EXPECT_EQ(second.Take(folder.Path()), FolderLockResult::InUse);
    EXPECT_FALSE(second.held());
    EXPECT_EQ(second.ownerPid(), ::getpid());
    FolderLock moved = std::move(first);  // a move hands the lock on, it does not drop it
    EXPECT_EQ(second.Take(folder.Path() + "/"), FolderLockResult::InUse);
  }
  FolderLock again;
  EXPECT_EQ(again.Take(folder.Path()), FolderLockResult::Taken) << again.error();
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{FolderLock::FILE_NAME}) << "the file stays, only the lock goes";
}

// A holder that dies without a word (kill -9) leaves no lock behind, only its stale id.
TEST(FolderLockTest, ALockDiesWithItsProcess) {
  engine::testing::TempFolder folder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FolderLock lock;
    const char ok = lock.Take(folder.Path()) == FolderLockResult::Taken ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(ok, 'y');
  FolderLock mine;
  EXPECT_EQ(mine.Take(folder.Path()), FolderLockResult::InUse);
  EXPECT_EQ(mine.ownerPid(), child);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(ReadFile(folder.File(FolderLock::FILE_NAME)), std::to_string(child) + "\n");
  ASSERT_EQ(mine.Take(folder.Path()), FolderLockResult::Taken) << mine.error();
  EXPECT_EQ(ReadFile(folder.File(FolderLock::FILE_NAME)), std::to_string(::getpid()) + "\n");
}

// KeepUntilExit holds the lock past the object: the holder's way out may still store things.
TEST(FolderLockTest, KeptUntilExitTheLockOutlivesItsObject) {
  engine::testing::TempFolder folder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      FolderLock lock;
      if (lock.Take(folder.Path()) != FolderLockResult::Taken) ::_exit(1);
      lock.KeepUntilExit();
    }
    FolderLock other;
    const char result = other.Take(folder.Path()) == FolderLockResult::InUse ? 'y' : 'n';
    (void)!::write(ready[1], &result, 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char result = 0;
  ASSERT_EQ(::read(ready[0], &result, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(result, 'y') << "the lock was dropped with its object";
  FolderLock mine;
  EXPECT_EQ(mine.Take(folder.Path()), FolderLockResult::InUse);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(mine.Take(folder.Path()), FolderLockResult::Taken) << mine.error();
}

// A lock file that is a link, a FIFO or a folder is never followed or opened for reading a
// pid (a FIFO would block); a folder nothing can be created in needs no lock.
TEST(FolderLockTest, AnUnusableLockFileIsSaidAndAFolderWithoutWritesGoesUnlocked) {
  engine::testing::TempFolder folder;
  const std::string lockFile = folder.File(FolderLock::FILE_NAME);
  std::ofstream(folder.File("elsewhere")) << "12\n";
  struct Case {
    const char* name;
    void (*make)(const std::string& path, const std::string& target);
    const char* cause;
  } cases[] = {
      {"link", [](const std::string& p, const std::string& t) { fs::create_symlink(t, p); }, "Too many levels of symbolic links"},
      {"fifo", [](const std::string& p, const std::string&) { ::mkfifo(p.c_str(), 0600); }, "is not a regular file"},
      {"folder", [](const std::string& p, const std::string&) { fs::create_directory(p); }, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(lockFile);
    c.make(lockFile, folder.File("elsewhere"));
    FolderLock lock;
    EXPECT_EQ(lock.Take(folder.Path()), FolderLockResult::Failed);
    EXPECT_FALSE(lock.held());
    EXPECT_NE(lock.error().find(lockFile), std::string::npos) << lock.error();
    EXPECT_NE(lock.error().find(c.cause), std::string::npos) << lock.error();
  }
  EXPECT_EQ(ReadFile(folder.File("elsewhere")), "12\n") << "the link's target is untouched";

  // Nobody, root included, can create files in /proc/self.
  FolderLock none;
  EXPECT_EQ(none.Take("/proc/self"), FolderLockResult::Unlocked);
  EXPECT_FALSE(none.held());
  EXPECT_NE(none.error().find("/proc/self/veyra-runner.lock"), std::string::npos) << none.error();
}
