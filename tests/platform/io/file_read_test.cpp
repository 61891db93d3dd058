/*
 * Checks that ReadRegularFile returns a regular file's bytes unchanged, and that a refusal carries
 * a status, a readable cause and no bytes. The tests that need files build them in a TempFolder of
 * their own, mostly through WriteFile, then compare the result's fields. The refusals cover
 * missing paths, folders, pipes, devices, files over the limit and files without read permission.
 */
#include "platform/engine/io/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "tests/support/temp_folder.h"

namespace {

using engine::FileReadStatus;
using engine::ReadRegularFile;

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are on file before a
  // test reads them.
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FileReadTest, ReadsARegularFileWholeWithinItsLimit) {
  engine::testing::TempFolder dir;
  std::string bytes(100000, 'x');
  // An embedded NUL shows that the content is carried by length; C-string handling would stop
  // after five bytes.
  bytes[5] = '\0';
  WriteFile(dir.File("a.bin"), bytes);
  // The limit equals the file size, so the bound is inclusive.
  auto r = ReadRegularFile(dir.File("a.bin"), 100000);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.bytes, bytes);
  EXPECT_TRUE(r.error.empty());
}

TEST(FileReadTest, RefusesWhatIsNotAPlainReadableFileWithItsCause) {
  engine::testing::TempFolder dir;
  // One byte over the 2048 limit used below.
  WriteFile(dir.File("big.txt"), std::string(2049, 'y'));
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    size_t limit;
    FileReadStatus status;
    std::string fragment;
  } cases[] = {
      {dir.File("none.json"), 100, FileReadStatus::Missing, "does not exist"},
      {dir.Path(), 100, FileReadStatus::NotRegular, "is a folder"},
      {dir.File("fifo"), 100, FileReadStatus::NotRegular, "is a pipe"},  // would block for ever if opened
      {"/dev/zero", 4096, FileReadStatus::NotRegular, "is a device"},   // would grow without end
      {dir.File("big.txt"), 2048, FileReadStatus::TooLarge, "larger than 2048 bytes"},
      {"", 100, FileReadStatus::Missing, "no file name"},
  };
  for (const auto& c : cases) {
    auto r = ReadRegularFile(c.path, c.limit);
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.path << ": " << r.error;
    EXPECT_TRUE(r.bytes.empty()) << c.path;
  }
}

TEST(FileReadTest, AFileWithoutReadPermissionIsUnreadableNotMissing) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  engine::testing::TempFolder dir;
  WriteFile(dir.File("secret.json"), "{}");
  ::chmod(dir.File("secret.json").c_str(), 0);
  auto r = ReadRegularFile(dir.File("secret.json"));
  EXPECT_EQ(r.status, FileReadStatus::Unreadable);
  EXPECT_NE(r.error.find("Permission denied"), std::string::npos) << r.error;
}

}  // namespace
