#include "platform/engine/prefs/prefs_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <variant>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/engine/core/log.h"
#include "tests/support/temp_folder.h"

using engine::Log;
using engine::LogLevel;
using engine::PrefsStore;
using engine::PrefsType;
using engine::testing::ReadFile;
using engine::testing::TempFolder;
using engine::testing::WriteFile;

namespace {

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

struct RoundTripCase {
  std::string key;
  Stored value;
};

// Floats compare by bits so -0.0 and NaN are checked exactly.
void ExpectStored(const PrefsStore& store, const RoundTripCase& c) {
  if (const int* i = std::get_if<int>(&c.value)) {
    EXPECT_EQ(store.TypeOf(c.key), PrefsType::Int);
    EXPECT_EQ(store.GetInt(c.key, *i == 1 ? 2 : 1), *i);
  } else if (const float* f = std::get_if<float>(&c.value)) {
    EXPECT_EQ(store.TypeOf(c.key), PrefsType::Float);
    float got = store.GetFloat(c.key, 12345.0f);
    EXPECT_EQ(std::memcmp(&got, f, sizeof(float)), 0) << got << " vs " << *f;
  } else {
    EXPECT_EQ(store.TypeOf(c.key), PrefsType::String);
    EXPECT_EQ(store.GetString(c.key, "<default>"), std::get<std::string>(c.value));
  }
}

bool Put(PrefsStore& store, const RoundTripCase& c) {
  if (const int* i = std::get_if<int>(&c.value)) return store.SetInt(c.key, *i);
  if (const float* f = std::get_if<float>(&c.value)) return store.SetFloat(c.key, *f);
  return store.SetString(c.key, std::get<std::string>(c.value));
}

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
    for (const auto& c : cases) ASSERT_TRUE(Put(store, c)) << c.key;
    for (const auto& c : cases) {
      SCOPED_TRACE("in memory: " + c.key);
      ExpectStored(store, c);
    }
    EXPECT_EQ(store.Count(), cases.size());
    ASSERT_TRUE(store.Save());
  }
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
  PrefsStore store(PrefsFile());
  EXPECT_EQ(store.Count(), 0u);
  EXPECT_FALSE(store.HasKey("c"));
}

TEST_F(PrefsStoreTest, ChangesStayInMemoryUntilSave) {
  PrefsStore store(PrefsFile());
  store.SetInt("coins", 10);
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_FALSE(std::filesystem::exists(PrefsFile())) << "nothing is written before Save";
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
  auto inode = [&] {
    struct stat st {};
    ::stat(PrefsFile().c_str(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  PrefsStore store(PrefsFile());
  store.SetInt("a", 1);  // the same value is no change
  EXPECT_FALSE(store.HasUnsavedChanges());
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(inode(), before) << "an unchanged store does not rewrite the file";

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

  nlohmann::json root = nlohmann::json::parse(ReadFile(PrefsFile()), nullptr, false);
  ASSERT_TRUE(root.is_object());
  EXPECT_EQ(root["format"], "veyra-prefs");
  EXPECT_EQ(root["version"], 1);
  EXPECT_EQ(root["values"]["score"], nlohmann::json({{"int", 5}}));
  EXPECT_EQ(root["values"]["volume"], nlohmann::json({{"float", 0.5}}));
  EXPECT_EQ(root["values"]["name"], nlohmann::json({{"string", "Diver"}}));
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
    EXPECT_FALSE(store.SetString("value is bad", text));
    EXPECT_FALSE(store.HasKey(text));
  }
  EXPECT_EQ(store.Keys(), std::vector<std::string>{"good"});
  EXPECT_TRUE(Log::CapturedContains("not valid UTF-8", LogLevel::Warning));
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(PrefsStore(PrefsFile()).GetInt("good"), 1);
}

struct DamagedCase {
  const char* name;
  std::string content;
};

std::string ValidFileText() {
  TempFolder scratch;
  PrefsStore store(scratch.File("prefs.json"));
  for (int i = 0; i < 20; ++i) store.SetString("key " + std::to_string(i), "value " + std::to_string(i));
  store.SetInt("a", 1);
  (void)store.Save();
  return ReadFile(scratch.File("prefs.json"));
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
  };
}

TEST_F(PrefsStoreTest, ADamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
  for (const auto& c : DamagedCases()) {
    SCOPED_TRACE(c.name);
    TempFolder caseFolder;
    const std::string file = caseFolder.File("prefs.json");
    WriteFile(file, c.content);
    Log::ClearCapture();

    PrefsStore store(file);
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

    // The game carries on: it saves, and the next start loads cleanly.
    store.SetInt("a", 7);
    ASSERT_TRUE(store.Save());
    Log::ClearCapture();
    EXPECT_EQ(PrefsStore(file).GetInt("a"), 7);
    EXPECT_FALSE(Log::CapturedContains("damaged"));
  }
}

TEST_F(PrefsStoreTest, EachDamagedFileGetsItsOwnName) {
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
  pid_t deadPid = ::fork();
  if (deadPid == 0) ::_exit(0);
  ASSERT_GT(deadPid, 0);
  ::waitpid(deadPid, nullptr, 0);

  const std::string deadWriter = PrefsFile() + ".tmp-" + std::to_string(deadPid);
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

TEST_F(PrefsStoreTest, AFileThatCannotBeReadIsLeftAloneUntilSomethingChanges) {
  // A FIFO: opening it must not hang the start, and reading it is not possible.
  ASSERT_EQ(::mkfifo(PrefsFile().c_str(), 0600), 0);
  auto isFifo = [&] {
    struct stat st {};
    return ::stat(PrefsFile().c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
  };
  PrefsStore store(PrefsFile());
  EXPECT_EQ(store.GetInt("a", 9), 9);
  EXPECT_TRUE(Log::CapturedContains("cannot read preferences file " + PrefsFile(), LogLevel::Error));
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(isFifo()) << "a save with nothing to write leaves what it could not read";

  store.SetInt("a", 1);
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(isFifo());
  EXPECT_EQ(PrefsStore(PrefsFile()).GetInt("a"), 1);
}

TEST_F(PrefsStoreTest, AnUnwritablePlaceFailsTheSaveAndKeepsTheValues) {
  struct Case {
    const char* name;
    std::string blocker;  // a path made into something that stops the save
    bool blockerIsFolder;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"folder is a plain file", folder.File("data"), false, folder.File("data/prefs.json")},
      {"file is a folder", folder.File("taken.json"), true, folder.File("taken.json")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.blockerIsFolder) std::filesystem::create_directory(c.blocker);
    else WriteFile(c.blocker, "in the way");
    Log::ClearCapture();

    PrefsStore store(c.file);
    store.SetInt("level", 4);
    store.SetString("name", "Diver");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.HasUnsavedChanges());
    EXPECT_EQ(store.GetInt("level"), 4) << "values stay in memory";
    EXPECT_EQ(store.GetString("name"), "Diver");

    bool logged = false;
    for (const auto& e : Log::Captured())
      logged |= e.level == LogLevel::Error && e.tag == "prefs" && e.text.find("cannot save") != std::string::npos &&
                e.text.find(c.file) != std::string::npos;
    EXPECT_TRUE(logged) << "an error tagged prefs names the file";
    for (const auto& name : folder.Entries()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;

    // Once the way is clear the same store saves what it kept.
    std::filesystem::remove_all(c.blocker);
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(PrefsStore(c.file).GetInt("level"), 4);
  }
}

}  // namespace
