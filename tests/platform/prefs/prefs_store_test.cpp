#include "platform/engine/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/core/log.h"
#include "tests/platform/prefs/fifo_guard.h"
#include "tests/support/temp_folder.h"

using engine::Log;
using engine::LogLevel;
using engine::PrefsProblem;
using engine::PrefsStore;
using engine::PrefsType;
using engine::testing::FifoGuard;
using engine::testing::ReadFile;
using engine::testing::TempFolder;
using engine::testing::WriteFile;

namespace {

// Capture starts before each test body, so the messages a store logs while loading can be checked
// too. Tests that loop over cases clear it again for each case, or a message from an earlier case
// could satisfy a later check.
class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty()) << "no temporary folder";
    Log::BeginCapture();
  }
  void TearDown() override { Log::EndCapture(); }

  [[nodiscard]] std::string PrefsFile() const { return folder.File("prefs.json"); }

  TempFolder folder;
};

using Stored = std::variant<int, float, std::string>;

// The type held by value selects the setter, the getter and the expected PrefsType, so a table
// entry needs no separate type field.
struct RoundTripCase {
  std::string key;
  Stored value;
};

// Floats compare by bits so -0.0 and NaN are checked exactly.
void ExpectStored(const PrefsStore& store, const RoundTripCase& c) {
  if (const int* i = std::get_if<int>(&c.value)) {
    EXPECT_EQ(store.TypeOf(c.key), PrefsType::Int);
    // The default is chosen to differ from the expected value: 42 is read with default 1, and a
    // stored 1 would be read with default 2. A lost key therefore cannot pass by luck.
    EXPECT_EQ(store.GetInt(c.key, *i == 1 ? 2 : 1), *i);
  } else if (const float* f = std::get_if<float>(&c.value)) {
    EXPECT_EQ(store.TypeOf(c.key), PrefsType::Float);
    // No table entry holds 12345, so getting it back means the key was missing or had another
    // type. The comparison needs the bits because NaN is not equal to itself and -0.0 equals 0.0.
    float got = store.GetFloat(c.key, 12345.0f);
    EXPECT_EQ(std::memcmp(&got, f, sizeof(float)), 0) << got << " vs " << *f;
  } else {
    EXPECT_EQ(store.TypeOf(c.key), PrefsType::String);
    EXPECT_EQ(store.GetString(c.key, "<default>"), std::get<std::string>(c.value));
  }
}

// Passes on the setter's result, which is false when the store refuses the key or the value.
bool Put(PrefsStore& store, const RoundTripCase& c) {
  if (const int* i = std::get_if<int>(&c.value)) return store.SetInt(c.key, *i);
  if (const float* f = std::get_if<float>(&c.value)) return store.SetFloat(c.key, *f);
  return store.SetString(c.key, std::get<std::string>(c.value));
}

// The edges of each type and of text. The keys must differ from one another, because the test
// compares Count() with the size of this table. The strings with a NUL inside give their length
// (10 for the key, 3 for the value), as a plain literal would end at the NUL.
std::vector<RoundTripCase> RoundTripCases() {
  return {
      {"score", 42},
      {"int min", INT_MIN},
      {"int max", INT_MAX},
      {"zero", 0},
      {"volume", 0.1f},
      {"negative zero", -0.0f},
      {"float max", FLT_MAX},
      {"float lowest", -FLT_MAX},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"not a number", std::numeric_limits<float>::quiet_NaN()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"minus infinity", -std::numeric_limits<float>::infinity()},
      {"name", std::string("Diver")},
      {"empty string", std::string()},
      {"[veyra].ab", std::string("dotted and bracketed key")},
      {"quote\" and \\ backslash", std::string("say \"hi\" \\ there")},
      {"line\nbreak\ttab", std::string("two\nlines\r\nand a tab\t")},
      {"", std::string("the empty key")},
      {"ünïcødé 🐟 鱼", std::string("Grüße, 🌊 海")},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
      {"long", std::string(100000, 'x')},
  };
}

TEST_F(PrefsStoreTest, EveryTypeRoundTripsInMemoryAndThroughTheFile) {
  const auto cases = RoundTripCases();
  {
    PrefsStore store(PrefsFile());
    // All values go in before the first is checked, so a later Put() that disturbed an earlier
    // entry would show.
    for (const auto& c : cases) ASSERT_TRUE(Put(store, c)) << c.key;
    for (const auto& c : cases) {
      SCOPED_TRACE("in memory: " + c.key);
      ExpectStored(store, c);
    }
    EXPECT_EQ(store.Count(), cases.size());
    ASSERT_TRUE(store.Save());
  }
  // The first store is out of scope by now, so these values can come from nowhere but the file.
  PrefsStore fresh(PrefsFile());
  EXPECT_EQ(fresh.Count(), cases.size());
  for (const auto& c : cases) {
    SCOPED_TRACE("after reload: " + c.key);
    ExpectStored(fresh, c);
  }
  EXPECT_FALSE(Log::CapturedContains("", LogLevel::Warning)) << "a clean round trip logs no warning";
}

TEST_F(PrefsStoreTest, ReadingAnotherTypeGivesTheDefault) {
  PrefsStore store(PrefsFile());
  store.SetInt("i", 5);
  store.SetFloat("f", 2.5f);
  store.SetString("s", "7");  // a numeric string is still a string

  EXPECT_FLOAT_EQ(store.GetFloat("i", 9.5f), 9.5f);
  EXPECT_EQ(store.GetString("i", "dflt"), "dflt");
  EXPECT_EQ(store.GetInt("f", 3), 3);
  EXPECT_EQ(store.GetString("f", "dflt"), "dflt");
  EXPECT_EQ(store.GetInt("s", 4), 4);
  EXPECT_FLOAT_EQ(store.GetFloat("s", 1.5f), 1.5f);
  // Missing keys give the usual defaults.
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.0f);
  EXPECT_EQ(store.GetString("missing"), "");

  // Setting another type replaces the value and its type.
  store.SetString("i", "now text");
  EXPECT_EQ(store.TypeOf("i"), PrefsType::String);
  EXPECT_EQ(store.GetInt("i", -1), -1);
  EXPECT_EQ(store.GetString("i"), "now text");
  // The three keys set at the start are still the whole content: reading "missing" added no entry,
  // and setting "i" to a string replaced the int instead of standing beside it.
  EXPECT_EQ(store.Count(), 3u);
}

TEST_F(PrefsStoreTest, HasKeyDeleteKeyAndDeleteAllAlsoHoldAfterSaving) {
  {
    PrefsStore store(PrefsFile());
    EXPECT_FALSE(store.HasKey("a"));
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "three");
    EXPECT_TRUE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    EXPECT_TRUE(store.HasKey("c"));
    EXPECT_FALSE(store.HasKey("A")) << "keys are case-sensitive";

    store.DeleteKey("b");
    store.DeleteKey("never there");
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_EQ(store.GetFloat("b", -1.0f), -1.0f);
    // Keys() is compared as an ordered list. The keys were also set in alphabetical order, so this
    // does not tell sorted order from insertion order.
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"}));
    ASSERT_TRUE(store.Save());
  }
  {
    PrefsStore store(PrefsFile());
    EXPECT_EQ(store.Keys(), (std::vector<std::string>{"a", "c"})) << "a deleted key stays deleted";
    store.DeleteAll();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_TRUE(store.Save());
  }
  // A third store is needed because the second one was emptied in memory. This shows that saving
  // an empty store overwrites the old values instead of leaving the file as it was.
  PrefsStore store(PrefsFile());
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PrefsStoreTest, ChangesStayInMemoryUntilSave) {
  PrefsStore store(PrefsFile());
  store.SetInt("coins", 10);
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_FALSE(std::filesystem::exists(PrefsFile())) << "nothing is written before Save";
  // A second store on the same path sees just what is on disk. With no file there it starts empty
  // rather than failing.
  EXPECT_FALSE(PrefsStore(PrefsFile()).HasKey("coins"));

  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(store.HasUnsavedChanges());
  store.SetInt("coins", 20);
  EXPECT_EQ(PrefsStore(PrefsFile()).GetInt("coins"), 10) << "the file holds the last saved value";

  store.Reload();
  EXPECT_EQ(store.GetInt("coins"), 10) << "Reload drops unsaved values";
  EXPECT_FALSE(store.HasUnsavedChanges());
}

TEST_F(PrefsStoreTest, SaveWithoutChangesLeavesTheFileAlone) {
  {
    PrefsStore store(PrefsFile());
    store.SetInt("a", 1);
    store.SetFloat("zero", 0.0f);
    ASSERT_TRUE(store.Save());
  }
  // The inode number tells a replaced file from an untouched one even when the contents are equal.
  // A save that renames a new file into place changes it, because the old file still holds its own
  // number while the new one is written.
  auto inode = [&] {
    struct stat st {};
    ::stat(PrefsFile().c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  PrefsStore store(PrefsFile());
  // The store was just loaded from the file, so this compares a new value with one read from disk,
  // not with one set earlier in the same run.
  store.SetInt("a", 1);  // the same value is no change
  EXPECT_FALSE(store.HasUnsavedChanges());
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(inode(), before) << "an unchanged store does not rewrite the file";

  // A store that compared floats with == would see no change here, skip the save and lose the
  // sign.
  store.SetFloat("zero", -0.0f);  // compares equal as a float, but is a different value
  EXPECT_TRUE(store.HasUnsavedChanges());
  ASSERT_TRUE(store.Save());
  EXPECT_NE(inode(), before) << "a save replaces the file by rename";
  EXPECT_TRUE(std::signbit(PrefsStore(PrefsFile()).GetFloat("zero", 1.0f)));
}

TEST_F(PrefsStoreTest, TheFileIsPrivateReadableJson) {
  PrefsStore store(PrefsFile());
  store.SetInt("score", 5);
  store.SetFloat("volume", 0.5f);
  store.SetString("name", "Diver");
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  ASSERT_TRUE(store.Save());

  // With exceptions turned off, a parse error gives a discarded value. That is not an object, so
  // the assertion below reports it before any member is read.
  nlohmann::json root = nlohmann::json::parse(ReadFile(PrefsFile()), nullptr, false);
  ASSERT_TRUE(root.is_object());
  EXPECT_EQ(root["format"], "veyra-prefs");
  EXPECT_EQ(root["version"], 1);
  // Comparing the whole object also shows that a value has exactly one member, named after its
  // type.
  EXPECT_EQ(root["values"]["score"], nlohmann::json({{"int", 5}}));
  // 0.5 has an exact binary form, so the float and the double parsed from the text are equal. A
  // value such as 0.1f would not compare equal to the double 0.1.
  EXPECT_EQ(root["values"]["volume"], nlohmann::json({{"float", 0.5}}));
  EXPECT_EQ(root["values"]["name"], nlohmann::json({{"string", "Diver"}}));
  // JSON has no number for NaN, so it is stored as text under the float member, which keeps its
  // type for the next load.
  EXPECT_EQ(root["values"]["nan"], nlohmann::json({{"float", "nan"}}));

  struct stat st {};
  ASSERT_EQ(::stat(PrefsFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "preferences are the user's own";
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"prefs.json"}) << "no temporary file stays behind";
}

TEST_F(PrefsStoreTest, InvalidUtf8IsRefusedAndNeverReachesTheFile) {
  const std::vector<std::string> bad = {
      "\xff",              // never a UTF-8 byte
      "\xc0\x80",          // overlong NUL
      "\xe0\x80\xaf",      // overlong slash
      "\xed\xa0\x80",      // surrogate half
      "\xf4\x90\x80\x80",  // above U+10FFFF
      "\xe2\x82",          // cut short
      "ok\x80",            // stray continuation byte
  };
  PrefsStore store(PrefsFile());
  store.SetInt("good", 1);
  for (const auto& text : bad) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_FALSE(store.SetInt(text, 1));
    EXPECT_FALSE(store.SetFloat(text, 1.0f));
    EXPECT_FALSE(store.SetString(text, "v"));
    // Here the key is fine and the value is bad. The refusal must not leave an empty entry behind,
    // which the comparison of Keys() after the loop checks.
    EXPECT_FALSE(store.SetString("value is bad", text));
    EXPECT_FALSE(store.HasKey(text));
  }
  EXPECT_EQ(store.Keys(), std::vector<std::string>{"good"});
  EXPECT_TRUE(Log::CapturedContains("not valid UTF-8", LogLevel::Warning));
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PrefsStore(PrefsFile()).GetInt("good"), 1);
}

// Here content is the complete file, byte for byte, and the test later compares the file kept
// aside with it.
struct DamagedCase {
  const char* name;
  std::string content;
};

// Lets the store write the text itself, so the truncated cases are cut from the real format and
// stay right if its layout changes. The scratch folder keeps this apart from the folder of the
// running test.
std::string ValidFileText() {
  TempFolder scratch;
  PrefsStore store(scratch.File("prefs.json"));
  for (int i = 0; i < 20; ++i) store.SetString("key " + std::to_string(i), "value " + std::to_string(i));
  store.SetInt("a", 1);
  (void)store.Save();
  return ReadFile(scratch.File("prefs.json"));
}

// The "values" object of `count` int keys "k0", "k1", ... with `extra` members after them.
std::string ManyKeys(int count, const std::string& extra = "") {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": {\"int\": " + std::to_string(i) + "}";
  return text + extra + "}";
}

std::vector<DamagedCase> DamagedCases() {
  const std::string valid = ValidFileText();
  const std::string head = R"({"format": "veyra-prefs", "version": 1, "values": )";
  return {
      {"empty file", ""},
      {"garbage", "\x01\x02 not json at all \xff"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"truncated by one byte", valid.substr(0, valid.size() - 2)},  // drops the newline and the last brace
      {"array at the top", "[1, 2, 3]"},
      {"plain number", "7"},
      {"no format", R"({"version": 1, "values": {}})"},
      {"another format", R"({"format": "other", "version": 1, "values": {}})"},
      {"newer version", R"({"format": "veyra-prefs", "version": 2, "values": {}})"},
      {"values not an object", head + "[]}"},
      {"int holding a string", head + R"({"a": {"int": "five"}}})"},
      {"int holding a fraction", head + R"({"a": {"int": 1.5}}})"},
      {"int beyond 32 bits", head + R"({"a": {"int": 4294967296}}})"},
      {"float holding text", head + R"({"a": {"float": "abc"}}})"},
      {"float beyond range", head + R"({"a": {"float": 1e300}}})"},
      {"string holding a number", head + R"({"a": {"string": 3}}})"},
      {"untyped value", head + R"({"a": 3}})"},
      {"two typed members", head + R"({"a": {"int": 1, "string": "x"}}})"},
      {"unknown type", head + R"({"a": {"bool": true}}})"},
      {"values twice", R"({"format": "veyra-prefs", "version": 1, "values": {"a": {"int": 1}}, "values": {}})"},
      {"a key twice", head + R"({"a": {"int": 1}, "a": {"int": 2}}})"},
      {"a key twice, far apart among many", head + ManyKeys(20000, R"(, "k0": {"int": 5})") + "}"},
      {"a key twice, side by side among many", head + ManyKeys(20000, R"(, "k19999": {"int": 5})") + "}"},
      {"a key twice inside a value among many", head + ManyKeys(20000, R"(, "z": {"int": 1, "int": 2})") + "}"},
      {"nested too deep", head + R"({"a": {"string": )" + std::string(200, '[') + std::string(200, ']') + "}}}"},
  };
}

TEST_F(PrefsStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  for (const auto& c : DamagedCases()) {
    SCOPED_TRACE(c.name);
    // A new folder for each case means the first free name is ".damaged-1" every time.
    TempFolder caseFolder;
    const std::string file = caseFolder.File("prefs.json");
    WriteFile(file, c.content);
    Log::ClearCapture();

    PrefsStore store(file);
    // The damaged texts hold 1, 2 or 3 under "a" where they hold a plain number, so 42 can come
    // from nothing but the default.
    EXPECT_EQ(store.GetInt("a", 42), 42);
    EXPECT_EQ(store.Count(), 0u);

    EXPECT_FALSE(std::filesystem::exists(file));
    const std::string aside = file + ".damaged-1";
    ASSERT_TRUE(std::filesystem::exists(aside));
    EXPECT_EQ(ReadFile(aside), c.content) << "the damaged file is kept as it was";

    bool warned = false;
    for (const auto& e : Log::Captured())
      warned |= e.level == LogLevel::Warning && e.tag == "prefs" && e.text.find(file) != std::string::npos &&
                e.text.find("damaged") != std::string::npos;
    EXPECT_TRUE(warned) << "a warning tagged prefs names the file";
    EXPECT_EQ(store.Problem(), PrefsProblem::KeptAside);

    // The game carries on: it saves, and the next start loads cleanly.
    store.SetInt("a", 7);
    // Moving the damaged file away has freed the name, so this save creates a new file and does
    // not touch the one kept aside.
    ASSERT_TRUE(store.Save());
    Log::ClearCapture();
    EXPECT_EQ(PrefsStore(file).GetInt("a"), 7);
    EXPECT_FALSE(Log::CapturedContains("damaged"));
  }
}

// A file of many keys loads whole (and quickly: the benchmark prefs_load has the figures).
TEST_F(PrefsStoreTest, AFileOfManyKeysLoadsEveryKey) {
  const int count = 20000;
  WriteFile(PrefsFile(), R"({"format": "veyra-prefs", "version": 1, "values": )" + ManyKeys(count) + "}\n");
  PrefsStore store(PrefsFile());
  EXPECT_EQ(store.Count(), static_cast<std::size_t>(count));
  EXPECT_EQ(store.GetInt("k0", -1), 0);
  EXPECT_EQ(store.GetInt("k12345", -1), 12345);
  EXPECT_EQ(store.GetInt("k19999", -1), 19999);
  EXPECT_EQ(store.Problem(), PrefsProblem::None);
}

// A read-only store changes nothing on disk: a damaged file reads as empty and stays as it
// is, the leftover of an interrupted save stays, and a save is refused.
TEST_F(PrefsStoreTest, AReadOnlyStoreLeavesEveryFileAsItIs) {
  for (const auto& c : DamagedCases()) {
    SCOPED_TRACE(c.name);
    TempFolder caseFolder;
    const std::string file = caseFolder.File("prefs.json");
    WriteFile(file, c.content);
    WriteFile(file + ".tmp-999999999", "half a save");
    Log::ClearCapture();

    PrefsStore store(file, engine::PrefsAccess::ReadOnly);
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_TRUE(Log::CapturedContains(file, LogLevel::Warning)) << "the damage is named";
    EXPECT_EQ(store.Problem(), PrefsProblem::SaveRefused);
    store.SetInt("a", 7);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(caseFolder.Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.tmp-999999999"}));
    EXPECT_EQ(ReadFile(file), c.content);
  }
  // A good file reads whole; changes stay in memory and never reach it.
  const std::string good = ValidFileText();
  WriteFile(PrefsFile(), good);
  PrefsStore store(PrefsFile(), engine::PrefsAccess::ReadOnly);
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_EQ(store.GetString("key 3"), "value 3");
  EXPECT_EQ(store.Problem(), PrefsProblem::None);
  EXPECT_TRUE(store.Save()) << "nothing changed: nothing to refuse";
  store.SetInt("a", 2);
  Log::ClearCapture();
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(Log::CapturedContains("read-only", LogLevel::Error));
  EXPECT_EQ(store.GetInt("a"), 2);
  EXPECT_EQ(ReadFile(PrefsFile()), good);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"prefs.json"}));
}

TEST_F(PrefsStoreTest, EachDamagedFileGetsItsOwnName) {
  // Each pass finds the names of the earlier passes taken: "broken 1" goes to .damaged-1, "broken
  // 2" to .damaged-2 and "broken 3" to .damaged-3. Nothing is saved in between, so prefs.json
  // itself is absent from the listing at the end.
  for (int n = 1; n <= 3; ++n) {
    WriteFile(PrefsFile(), "broken " + std::to_string(n));
    EXPECT_EQ(PrefsStore(PrefsFile()).Count(), 0u);
  }
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"prefs.json.damaged-1", "prefs.json.damaged-2",
                                                        "prefs.json.damaged-3"}));
  EXPECT_EQ(ReadFile(PrefsFile() + ".damaged-1"), "broken 1");
  EXPECT_EQ(ReadFile(PrefsFile() + ".damaged-3"), "broken 3");
}

TEST_F(PrefsStoreTest, LeftoversOfAnInterruptedSaveAreIgnoredAndCleaned) {
  {
    PrefsStore store(PrefsFile());
    store.SetInt("coins", 3);
    ASSERT_TRUE(store.Save());
  }
  // A child that exits at once gives a process id that belonged to a real process. It must be
  // reaped with waitpid() before the id is used, because an unreaped child still counts as
  // existing.
  pid_t deadPid = ::fork();
  // _exit() ends the child without running the exit handlers or flushing the buffers it inherited
  // from the test program.
  if (deadPid == 0) ::_exit(0);
  ASSERT_GT(deadPid, 0);
  ::waitpid(deadPid, nullptr, 0);

  const std::string deadWriter = PrefsFile() + ".tmp-" + std::to_string(deadPid);
  // This process has no save under way, so a temporary file with its own id can only be left from
  // an earlier process that had the same id.
  const std::string ownWriter = PrefsFile() + ".tmp-" + std::to_string(::getpid());
  const std::string liveWriter = PrefsFile() + ".tmp-1";  // pid 1 is always running
  const std::string otherFile = folder.File("other.json.tmp-" + std::to_string(deadPid));
  WriteFile(deadWriter, R"({"format": "veyra-prefs", "version": 1, "val)");
  WriteFile(ownWriter, "garbage");
  WriteFile(liveWriter, "{}");
  WriteFile(otherFile, "not ours");

  PrefsStore store(PrefsFile());
  EXPECT_EQ(store.GetInt("coins"), 3) << "the last complete save wins";
  EXPECT_FALSE(std::filesystem::exists(deadWriter));
  EXPECT_FALSE(std::filesystem::exists(ownWriter));
  EXPECT_TRUE(std::filesystem::exists(liveWriter)) << "a running program's save is left alone";
  EXPECT_TRUE(std::filesystem::exists(otherFile)) << "only this store's temporary files are touched";
  EXPECT_FALSE(Log::CapturedContains("damaged"));
}

// Whether a warning or error tagged prefs names `file` and holds `text`.
bool LoggedAbout(const std::string& file, const std::string& text, LogLevel level) {
  // Level, tag, file and text must all match in one and the same entry; two entries that each hold
  // half do not count. The first argument is a plain substring search, so a test can also pass a
  // quoted key instead of a path.
  for (const auto& e : Log::Captured())
    if (e.level == level && e.tag == "prefs" && e.text.find(file) != std::string::npos &&
        e.text.find(text) != std::string::npos)
      return true;
  return false;
}

// Looks at the path with lstat(), which does not open it. Opening a FIFO to read would block until
// a writer came.
bool IsFifo(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

TEST_F(PrefsStoreTest, AFileThatCannotBeReadIsKeptAsideNeverSavedOver) {
  // The two callbacks take the path as an argument because intact is called on the new name, after
  // the store has moved the thing there.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;    // puts the unreadable thing in place
    std::function<bool(const std::string&)> intact;  // it is still what was made
    const char* cause;
  };
  const std::vector<Case> cases = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, IsFifo, "FIFO"},
      {"a folder",
       [](const std::string& p) {
         std::filesystem::create_directory(p);
         WriteFile(p + "/inside.txt", "kept");
       },
       [](const std::string& p) { return ReadFile(p + "/inside.txt") == "kept"; }, "folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder caseFolder;
    const std::string file = caseFolder.File("prefs.json");
    c.make(file);
    // Built after make(), so the FIFO is there if the grace period runs out. It lives until the
    // end of the case and so covers both the load and the save.
    FifoGuard guard(file);
    Log::ClearCapture();

    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("boots", 9), 9) << "nothing could be read";
    const std::string aside = file + ".damaged-1";
    EXPECT_TRUE(c.intact(aside)) << "what could not be read is kept aside as it was";
    EXPECT_TRUE(LoggedAbout(file, c.cause, LogLevel::Warning)) << "a warning names the file and the cause";
    EXPECT_TRUE(LoggedAbout(file, "kept aside as " + aside, LogLevel::Warning));
    EXPECT_EQ(store.Problem(), PrefsProblem::KeptAside);
    EXPECT_NE(store.ProblemText().find("kept aside as " + aside), std::string::npos) << store.ProblemText();

    // The game carries on with a fresh file; what was kept aside stays untouched.
    store.SetInt("boots", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(c.intact(aside));
    // A successful save does not clear this problem, unlike SaveFailed, which the next working
    // save resets to None. The earlier values are still missing from the new file.
    EXPECT_EQ(store.Problem(), PrefsProblem::KeptAside) << "the run still lost what was kept aside";
    EXPECT_EQ(PrefsStore(file).GetInt("boots"), 1);
    EXPECT_FALSE(guard.Fired()) << "loading blocked on the FIFO";
  }
}

TEST_F(PrefsStoreTest, AFileThatCannotBeReadNorKeptAsideIsNeverSavedOver) {
  struct Case {
    const char* name;
    std::string file;
    bool needsNonRoot;  // root reads any file whatever its permissions
  };
  // A name so long that no ".damaged-N" name fits beside it, so it cannot be kept aside.
  const std::string longName = folder.File(std::string(250, 'p') + ".json");
  const std::vector<Case> cases = {
      {"a FIFO that cannot be renamed", longName, false},
      {"a file without read permission", folder.File("prefs.json"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && ::geteuid() == 0) {
      std::printf("skipped '%s': running as root\n", c.name);
      continue;
    }
    if (c.needsNonRoot) {
      WriteFile(c.file, "the player's values");
      // Mode 0 takes away reading, but the folder would still allow a rename. The checks below
      // expect the file at its own path all the same, with saving refused.
      ASSERT_EQ(::chmod(c.file.c_str(), 0), 0);
    } else {
      ASSERT_EQ(::mkfifo(c.file.c_str(), 0600), 0);
    }
    // Checks the thing at its original path, since here it must not have moved. The unreadable
    // file is opened up for the comparison and then set back to mode 0, so the check leaves the
    // case as it found it.
    auto intact = [&] {
      if (!c.needsNonRoot) return IsFifo(c.file);
      ::chmod(c.file.c_str(), 0600);
      const bool same = ReadFile(c.file) == "the player's values";
      ::chmod(c.file.c_str(), 0);
      return same;
    };
    FifoGuard guard(c.file);
    Log::ClearCapture();

    PrefsStore store(c.file);
    EXPECT_EQ(store.GetInt("boots", 9), 9);
    EXPECT_TRUE(LoggedAbout(c.file, "cannot read preferences file", LogLevel::Error));
    store.SetInt("boots", 1);
    // Saving would replace the player's file with a store that never saw its values, here a single
    // "boots", so the store has to give up the save instead.
    EXPECT_FALSE(store.Save()) << "a file that could not be read is never saved over";
    EXPECT_TRUE(LoggedAbout(c.file, "not saving", LogLevel::Error));
    EXPECT_EQ(store.Problem(), PrefsProblem::SaveRefused);
    EXPECT_NE(store.ProblemText().find("not saved over"), std::string::npos) << store.ProblemText();
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("boots"), 1) << "values stay in memory";
    EXPECT_TRUE(intact());
    for (const auto& name : folder.Entries()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
    EXPECT_FALSE(guard.Fired()) << "loading blocked on the FIFO";
    // The cases share the fixture's folder, so each one clears its own file away before the next
    // starts.
    std::filesystem::remove(c.file);
  }
}

// Bytes this process has read through read() and similar calls so far.
long long BytesReadByThisProcess() {
  // The kernel lists one "name: value" pair per line here. The rchar count covers bytes returned
  // by read calls even when they come from the page cache or a sparse hole, but not bytes reached
  // through a memory mapping.
  std::ifstream io("/proc/self/io");
  std::string name;
  // Stays -1 when the file is absent or has no rchar line, which the caller takes as a reason to
  // skip.
  long long value = -1;
  while (io >> name >> value)
    if (name == "rchar:") return value;
  return -1;
}

TEST_F(PrefsStoreTest, AHugeFileIsRefusedWithoutReadingItWhole) {
  constexpr off_t HUGE_SIZE = 2LL * 1024 * 1024 * 1024;  // 2 GiB, sparse: no disk used
  {
    const int fd = ::open(PrefsFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // Growing an empty file with ftruncate() sets its length without writing data; the gap reads
    // back as zeros.
    ASSERT_EQ(::ftruncate(fd, HUGE_SIZE), 0);
    ::close(fd);
  }
  const long long before = BytesReadByThisProcess();
  if (before < 0) GTEST_SKIP() << "no /proc/self/io to count the bytes read";

  PrefsStore store(PrefsFile());
  EXPECT_EQ(store.Count(), 0u);
  // The difference also includes the reading of /proc/self/io itself, a tiny amount beside the
  // bound. 64 MiB is 1/32 of the file, so reading it whole cannot pass.
  const long long read = BytesReadByThisProcess() - before;
  EXPECT_LT(read, 64LL * 1024 * 1024) << "the read stops near the size limit, far below the file's size";

  const std::string aside = PrefsFile() + ".damaged-1";
  // The size is still 2147483648 bytes under the new name, so the file was not cut down on the
  // way.
  EXPECT_EQ(std::filesystem::file_size(aside), static_cast<std::uintmax_t>(HUGE_SIZE)) << "kept aside whole";
  EXPECT_TRUE(LoggedAbout(PrefsFile(), "larger than", LogLevel::Warning));
  EXPECT_EQ(store.Problem(), PrefsProblem::KeptAside);
  store.SetInt("boots", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PrefsStore(PrefsFile()).GetInt("boots"), 1);
}

TEST_F(PrefsStoreTest, AnUnwritablePlaceFailsTheSaveAndKeepsTheValues) {
  // Each blocker appears after the store has read its file, as when the disk changes under a
  // running game.
  struct Case {
    const char* name;
    std::string file;
    // block and unblock hold references to the fixture's folder and to readOnly, so they must not
    // outlive this test.
    std::function<void()> block;
    std::function<void()> unblock;
    bool needsNonRoot;  // root writes into read-only folders
  };
  const std::string readOnly = folder.File("read-only");
  const std::vector<Case> cases = {
      {"folder is a plain file", folder.File("data/prefs.json"), [&] { WriteFile(folder.File("data"), "in the way"); },
       [&] { std::filesystem::remove(folder.File("data")); }, false},
      {"file is a folder", folder.File("taken.json"), [&] { std::filesystem::create_directory(folder.File("taken.json")); },
       [&] { std::filesystem::remove(folder.File("taken.json")); }, false},
      {"read-only data folder", readOnly + "/prefs.json",
       [&] {
         // The folder does not exist until now. Mode 0500 then lets its owner list and enter it
         // but not create a file in it.
         std::filesystem::create_directory(readOnly);
         ::chmod(readOnly.c_str(), 0500);
       },
       [&] { ::chmod(readOnly.c_str(), 0700); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && ::geteuid() == 0) {
      std::printf("skipped '%s': running as root\n", c.name);
      continue;
    }
    Log::ClearCapture();
    PrefsStore store(c.file);
    // One value is set before the place is blocked and one after. Both must still be there once
    // the save has failed.
    store.SetInt("level", 4);
    c.block();
    store.SetString("name", "Diver");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("level"), 4) << "values stay in memory";
    EXPECT_EQ(store.GetString("name"), "Diver");
    EXPECT_TRUE(LoggedAbout(c.file, "cannot save", LogLevel::Error)) << "an error tagged prefs names the file";
    EXPECT_EQ(store.Problem(), PrefsProblem::SaveFailed);
    EXPECT_NE(store.ProblemText().find("cannot save preferences file " + c.file), std::string::npos);
    for (const auto& name : folder.Entries()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;

    // Once the way is clear the same store saves what it kept.
    c.unblock();
    // In the first case unblocking removes the plain file "data" and puts nothing in its place, so
    // Save() has to create that folder itself.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(store.Problem(), PrefsProblem::None) << "a save that works clears the failure";
    EXPECT_EQ(PrefsStore(c.file).GetInt("level"), 4);
  }
}

TEST_F(PrefsStoreTest, ASaveBeyondTheSizeLimitLeavesTheFileAsItWas) {
  constexpr std::size_t LIMIT = 4096;
  PrefsStore store(PrefsFile(), LIMIT);
  store.SetString("name", "Diver");
  ASSERT_TRUE(store.Save());
  const std::string saved = ReadFile(PrefsFile());

  // The value alone is 4096 characters. With the format header and the other key around it, the
  // text must exceed the limit.
  store.SetString("notes", std::string(LIMIT, 'n'));
  EXPECT_FALSE(store.Save()) << "the next start would refuse a file this large";
  EXPECT_EQ(store.Problem(), PrefsProblem::SaveFailed);
  EXPECT_TRUE(LoggedAbout(PrefsFile(), "more than the limit of 4096", LogLevel::Error));
  // The size has to be checked before the old file is replaced; otherwise the last good save would
  // be lost together with the refused one.
  EXPECT_EQ(ReadFile(PrefsFile()), saved);

  store.DeleteKey("notes");
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PrefsStore(PrefsFile(), LIMIT).GetString("name"), "Diver");
}

TEST_F(PrefsStoreTest, AValueOfAnotherTypeIsNeverDroppedWithoutAWord) {
  WriteFile(PrefsFile(), R"({"format": "veyra-prefs", "version": 1, "values": {)"
                         R"("boots": {"float": 5.0}, "name": {"int": 3}, "volume": {"string": "loud"}}})");
  PrefsStore store(PrefsFile());
  // Even a float without a fraction is not converted: 5.0 read as an int gives 0, not 5.
  EXPECT_EQ(store.GetInt("boots"), 0) << "another type still gives the default";
  EXPECT_TRUE(LoggedAbout("\"boots\"", "holds a float (5)", LogLevel::Warning)) << "but says so";
  EXPECT_EQ(store.GetString("name", "x"), "x");
  EXPECT_TRUE(LoggedAbout("\"name\"", "holds an int (3)", LogLevel::Warning));
  EXPECT_EQ(store.GetFloat("volume", 0.5f), 0.5f);
  EXPECT_TRUE(LoggedAbout("\"volume\"", "holds a string (\"loud\")", LogLevel::Warning));

  Log::ClearCapture();
  EXPECT_EQ(store.GetInt("boots"), 0);
  EXPECT_FALSE(LoggedAbout("\"boots\"", "holds", LogLevel::Warning)) << "said once, not on every read";

  // Setting an int over the loaded float destroys the 5, so the store names the old value although
  // the earlier read already warned about the type.
  store.SetInt("boots", 1);
  EXPECT_TRUE(LoggedAbout("\"boots\"", "replaces a float (5)", LogLevel::Warning)) << "what is lost is named";
  Log::ClearCapture();
  // Replaces the int 1 with the int 2. Since no type is lost, the log must stay empty at every
  // level, not just free of warnings.
  store.SetInt("boots", 2);
  EXPECT_EQ(store.GetInt("boots"), 2);
  EXPECT_TRUE(Log::Captured().empty()) << "a value of the same type replaces quietly";
}

}  // namespace
