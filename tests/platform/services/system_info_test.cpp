/*
 * Checks the simulated device description: a device id that survives restarts, values a caller can
 * override, and the language and device kind parsed from text. The id is looked up on request,
 * from the device-id file in the data folder if that is usable, and is otherwise made anew and
 * stored there. Reset forgets what is held in memory but leaves the file, so the tests use it to
 * imitate a new run of the program. Both the data folder and the SystemInfo values are static
 * state, which the fixture clears after each test.
 */
#include "platform/engine/services/system_info.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "tests/support/temp_folder.h"

using engine::DeviceType;
using engine::Log;
using engine::LogLevel;
using engine::Paths;
using engine::SystemInfo;
using engine::SystemLanguage;
using engine::testing::ReadFile;
using engine::testing::TempFolder;
using engine::testing::WriteFile;

namespace {

// 32 lowercase hex digits.
bool IsDeviceId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class SystemInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    UseDataFolder("install-a");
    Log::BeginCapture();
  }
  void TearDown() override {
    SystemInfo::Reset();
    Log::EndCapture();
    Paths::SetDataFolder("");
  }
  // A new run of the program on the install whose data lives in `name`.
  void UseDataFolder(const std::string& name) {
    // The folder is switched before the reset, so the next request for the id works with the new
    // folder and not with an id held from the old one.
    Paths::SetDataFolder(folder.File(name));
    SystemInfo::Reset();
  }

  TempFolder folder;
};

TEST_F(SystemInfoTest, UniqueIdentifierIsMadeOnceAndKeptAcrossRuns) {
  std::string first = SystemInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(IsDeviceId(first)) << first;
  // The file holds the id followed by one newline, 33 bytes in all.
  EXPECT_EQ(ReadFile(folder.File("install-a/device-id")), first + "\n");

  UseDataFolder("install-a");  // the next run of the same install
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first);

  UseDataFolder("install-b");  // another install gets its own id
  std::string other = SystemInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(IsDeviceId(other));
  EXPECT_NE(other, first);
}

TEST_F(SystemInfoTest, AStoredIdentifierIsReadAndADamagedOneReplaced) {
  // The folder is made by hand because the file must be in place before the id is first asked for.
  std::filesystem::create_directories(folder.File("install-a"));
  WriteFile(folder.File("install-a/device-id"), "00112233445566778899aabbccddeeff\n");
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "00112233445566778899aabbccddeeff");

  // The write comes before the simulated restart, so the id is looked up again and the damaged
  // text is met. The replacement must also reach the file, or the next run would find the same
  // damage.
  WriteFile(folder.File("install-a/device-id"), "not-an-id; rm -rf /\n");
  UseDataFolder("install-a");
  std::string fresh = SystemInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(IsDeviceId(fresh)) << fresh;
  EXPECT_TRUE(Log::CapturedContains("damaged", LogLevel::Warning));
  EXPECT_EQ(ReadFile(folder.File("install-a/device-id")), fresh + "\n");
}

TEST_F(SystemInfoTest, AnUnwritableDataFolderStillGivesAStableIdentifier) {
  // A data folder below a plain file cannot be made, not even by root.
  WriteFile(folder.File("plain-file"), "x");
  UseDataFolder("plain-file/data");
  std::string first = SystemInfo::deviceUniqueIdentifier();
  EXPECT_TRUE(IsDeviceId(first));
  EXPECT_TRUE(Log::CapturedContains("cannot store the device id", LogLevel::Warning));
  // Nothing could be stored, so a random id would differ after this restart. Equality shows that
  // the fallback is computed again from something that stays the same.
  UseDataFolder("plain-file/data");
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), first) << "derived from the machine, so the same next run";
}

TEST_F(SystemInfoTest, EveryValueCanBeSetAndResetForgetsIt) {
  // The defaults are read without asking for the unique id. That request would create the
  // device-id file and break the check further down that a set id is not stored.
  EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Handheld) << "a simulated phone by default";
  EXPECT_TRUE(SystemInfo::supportsGyroscope());
  EXPECT_TRUE(SystemInfo::supportsAccelerometer());
  EXPECT_GE(SystemInfo::processorCount(), 1);
  EXPECT_GT(SystemInfo::systemMemorySize(), 0);
  EXPECT_FALSE(SystemInfo::deviceName().empty());
  EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Null Device");

  SystemInfo::set_deviceModel("Amazon AFTMM");
  SystemInfo::set_deviceName("Living room");
  SystemInfo::set_deviceUniqueIdentifier("ffeeddccbbaa99887766554433221100");
  SystemInfo::set_operatingSystem("Android OS 9 / API-28");
  SystemInfo::set_systemLanguage(SystemLanguage::German);
  SystemInfo::set_deviceType(DeviceType::Console);
  SystemInfo::set_supportsGyroscope(false);
  SystemInfo::set_supportsAccelerometer(false);
  SystemInfo::set_graphicsDeviceName("llvmpipe");
  // Zero is taken as a request for the minimum, so it reads back as 1.
  SystemInfo::set_processorCount(0);
  SystemInfo::set_systemMemorySize(2048);
  EXPECT_EQ(SystemInfo::deviceModel(), "Amazon AFTMM");
  EXPECT_EQ(SystemInfo::deviceName(), "Living room");
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), "ffeeddccbbaa99887766554433221100");
  EXPECT_EQ(SystemInfo::operatingSystem(), "Android OS 9 / API-28");
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::German);
  EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Console);
  EXPECT_FALSE(SystemInfo::supportsGyroscope());
  EXPECT_FALSE(SystemInfo::supportsAccelerometer());
  EXPECT_EQ(SystemInfo::graphicsDeviceName(), "llvmpipe");
  EXPECT_EQ(SystemInfo::processorCount(), 1) << "never fewer than one processor";
  EXPECT_EQ(SystemInfo::systemMemorySize(), 2048);
  EXPECT_FALSE(std::filesystem::exists(folder.File("install-a/device-id"))) << "a set id is not stored";

  // Forgets the overrides, so the getters fall back to the simulated phone.
  SystemInfo::Reset();
  EXPECT_EQ(SystemInfo::deviceModel(), "Veyra Simulated Phone");
  EXPECT_EQ(SystemInfo::deviceType(), DeviceType::Handheld);
  EXPECT_TRUE(SystemInfo::supportsGyroscope());
}

TEST_F(SystemInfoTest, LanguageComesFromTheLocale) {
  struct Case {
    const char* locale;
    SystemLanguage language;
  };
  // The language code is read without regard to letter case, and an encoding such as .UTF-8 does
  // not change the result. For zh the region decides: CN gives simplified, TW and HK give
  // traditional, and no region gives plain Chinese. C and POSIX count as English, while a full
  // word such as english is not a language code.
  const Case cases[] = {
      {"en_US.UTF-8", SystemLanguage::English},   {"de_DE.UTF-8", SystemLanguage::German},
      {"fr", SystemLanguage::French},             {"pt_BR", SystemLanguage::Portuguese},
      {"nb_NO.UTF-8", SystemLanguage::Norwegian}, {"sr_RS@latin", SystemLanguage::SerboCroatian},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
      {"zh_HK", SystemLanguage::ChineseTraditional}, {"zh", SystemLanguage::Chinese},
      {"ES_es", SystemLanguage::Spanish},         {"C", SystemLanguage::English},
      {"C.UTF-8", SystemLanguage::English},       {"POSIX", SystemLanguage::English},
      {"", SystemLanguage::Unknown},              {"xx_YY", SystemLanguage::Unknown},
      {"english", SystemLanguage::Unknown},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SystemInfo::LanguageFromLocale(c.locale), c.language) << "locale '" << c.locale << "'";
  EXPECT_STREQ(engine::SystemLanguageName(SystemLanguage::ChineseSimplified), "ChineseSimplified");
  EXPECT_STREQ(engine::SystemLanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST_F(SystemInfoTest, LanguageFollowsTheEnvironmentInPosixOrder) {
  // The optional tells a variable that was not set from one set to an empty text, so both can be
  // restored exactly. The value is copied because later setenv calls may invalidate the pointer
  // from getenv.
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved[] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
  for (auto& s : saved)
    if (const char* v = getenv(s.name)) s.value = v;

  // Values from the shell that runs the tests would take precedence over LANG, so they are removed
  // first.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "it_IT.UTF-8", 1);
  SystemInfo::Reset();
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Italian);
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  // Forgets the Italian result, so the language is taken from the environment again.
  SystemInfo::Reset();
  EXPECT_EQ(SystemInfo::systemLanguage(), SystemLanguage::Japanese) << "LC_ALL wins over LANG";

  // The checks above use EXPECT and not ASSERT, so a failure still reaches this loop and later
  // tests see the original environment.
  for (auto& s : saved) {
    if (s.value) setenv(s.name, s.value->c_str(), 1);
    else unsetenv(s.name);
  }
}

TEST_F(SystemInfoTest, DeviceKindWordsFromTheCommandLine) {
  struct Case {
    const char* word;
    bool ok;
    DeviceType type;
  };
  const Case cases[] = {
      {"handheld", true, DeviceType::Handheld}, {"Desktop", true, DeviceType::Desktop},
      {"console", true, DeviceType::Console},   {"tv", true, DeviceType::Console},
      {"", false, DeviceType::Unknown},         {"tablet", false, DeviceType::Unknown},
  };
  for (const auto& c : cases) {
    // The kind comes back through the pointer and success through the return value. A refused word
    // must leave Unknown here. Letter case is ignored, and tv is a second word for Console.
    DeviceType type = DeviceType::Unknown;
    EXPECT_EQ(SystemInfo::ParseDeviceType(c.word, &type), c.ok) << c.word;
    EXPECT_EQ(type, c.type) << c.word;
  }
}

}  // namespace
