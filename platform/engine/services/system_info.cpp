#include "platform/engine/services/system_info.h"

#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/engine/core/log.h"
#include "platform/engine/core/paths.h"
#include "platform/engine/services/stable_hash.h"

namespace engine {
namespace {

constexpr const char* TAG = "system";
constexpr const char* DEVICE_ID_FILE = "device-id";

// Each value is either set by the program or tests, or worked out once on first read.
struct Values {
  // An empty optional means "not set or read yet", which differs from an empty string: after
  // set_deviceName("") the name stays "" and the host name is not looked up.
  std::optional<std::string> deviceModel, deviceName, uniqueId, operatingSystem, graphicsDevice;
  std::optional<SystemLanguage> language;
  std::optional<DeviceType> deviceType;
  std::optional<bool> gyroscope, accelerometer;
  std::optional<int> processors, memoryMb;
};

Values& State() {
  static Values values;
  return values;
}

// Accepts only the form that RandomDeviceId and StableHexDigest128 produce. Uppercase digits are
// refused too, so a file edited that way counts as damaged and gets a new id.
bool IsDeviceId(const std::string& text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// A missing file and an empty first line both give "", which LoadOrCreateDeviceId takes as a first
// run without a warning. Trailing carriage returns and spaces are cut so that they don't fail the
// 32-character check.
std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  if (in) std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// Writes a sibling file and renames it over the target, so a reader finds either the old content
// or the complete new one. The temporary file sits in the same folder because rename cannot move a
// file between file systems.
bool WriteAtomically(const std::string& path, const std::string& text) {
  std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The call stands before "&& ok" here and in the next two steps so that it runs even after an
  // earlier failure; otherwise a short write would skip fclose and leak the handle.
  ok = std::fflush(f) == 0 && ok;
  // The data must reach the disk before the rename, or a power cut could leave the final name
  // pointing at an empty file.
  ok = fsync(fileno(f)) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

// Gives 32 lowercase hex digits from 16 random bytes, or an empty string when the system call
// fails; the caller then falls back to MachineDerivedId.
std::string RandomDeviceId() {
  unsigned char bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    // The call may deliver fewer bytes than asked, so the loop goes on from where the last one
    // stopped.
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof bytes) return {};
  static const char* DIGITS = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    // High half first: the byte 0xa7 becomes "a7", and 0x05 keeps its zero as "05".
    out.push_back(DIGITS[b >> 4]);
    out.push_back(DIGITS[b & 0xf]);
  }
  return out;
}

std::string MachineDerivedId() {
  std::string machine = ReadFirstLine("/etc/machine-id");
  // The second path is read only when the first gives nothing. The text hashed below, prefix
  // included, decides the id, so changing it changes every derived id.
  if (machine.empty()) machine = ReadFirstLine("/var/lib/dbus/machine-id");
  // Hashed with the program's name so the raw machine id never leaves the machine.
  return StableHexDigest128("veyra-runner-device:" + machine);
}

std::string LoadOrCreateDeviceId() {
  std::string path = Paths::Join(Paths::DataFolder(), DEVICE_ID_FILE);
  std::string stored = ReadFirstLine(path);
  if (IsDeviceId(stored)) return stored;
  if (!stored.empty()) Log::Warning(TAG, "device id file " + path + " is damaged; making a new id");
  std::string fresh = RandomDeviceId();
  if (fresh.empty()) fresh = MachineDerivedId();
  Paths::EnsureFolder(Paths::DataFolder());  // asking for the folder does not make it
  if (WriteAtomically(path, fresh + "\n")) return fresh;
  // An id that changes every run is worse than one shared by installs on one machine.
  Log::Warning(TAG, "cannot store the device id in " + path + "; deriving it from the machine id");
  return MachineDerivedId();
}

std::string HostName() {
  char buf[256] = {};
  // The buffer starts zeroed and its last byte is held back from gethostname, so a name cut short
  // still ends in a null.
  if (gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "localhost";
  return buf;
}

std::string KernelRelease() {
  utsname u{};
  if (uname(&u) != 0) return "unknown";
  return u.release;
}

std::string LocaleFromEnvironment() {
  // POSIX order: LC_ALL overrides LC_MESSAGES overrides LANG.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset: with LC_ALL="" and LANG="de_DE.UTF-8" the result
    // is "de_DE.UTF-8".
    if (v && *v) return v;
  }
  return {};
}

struct LanguageCode {
  const char* code;
  SystemLanguage language;
};

// Codes must be lowercase, since the locale's language part is lowered before the comparison.
// Several codes may share a language, as the older "iw" and "in" do with "he" and "id". Chinese is
// absent because LanguageFromLocale settles it earlier by territory.
constexpr LanguageCode LANGUAGE_CODES[] = {
    {"af", SystemLanguage::Afrikaans},  {"ar", SystemLanguage::Arabic},     {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian}, {"bg", SystemLanguage::Bulgarian},  {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},      {"da", SystemLanguage::Danish},     {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},    {"et", SystemLanguage::Estonian},   {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},    {"fr", SystemLanguage::French},     {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},      {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},  {"is", SystemLanguage::Icelandic},  {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian}, {"it", SystemLanguage::Italian},    {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},     {"lv", SystemLanguage::Latvian},    {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},  {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},     {"pt", SystemLanguage::Portuguese}, {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},    {"sh", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},  {"es", SystemLanguage::Spanish},    {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},       {"tr", SystemLanguage::Turkish},    {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese}, {"hi", SystemLanguage::Hindi},
};

// Changes ASCII letters only and ignores the C locale, so codes compare the same under any
// language setting.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

// The enum value is the index, so the names must stand in the enum's order and Unknown must stay
// last. The assertion checks the count alone; two swapped names would still compile.
const char* SystemLanguageName(SystemLanguage language) {
  static const char* NAMES[] = {
      "Afrikaans", "Arabic",   "Basque",    "Belarusian", "Bulgarian", "Catalan",   "Chinese",
      "Czech",     "Danish",   "Dutch",     "English",    "Estonian",  "Faroese",   "Finnish",
      "French",    "German",   "Greek",     "Hebrew",     "Hungarian", "Icelandic", "Indonesian",
      "Italian",   "Japanese", "Korean",    "Latvian",    "Lithuanian", "Norwegian", "Polish",
      "Portuguese", "Romanian", "Russian",  "SerboCroatian", "Slovak", "Slovenian", "Spanish",
      "Swedish",   "Thai",     "Turkish",   "Ukrainian",  "Vietnamese", "ChineseSimplified",
      "ChineseTraditional", "Hindi", "Unknown"};
  static_assert(sizeof NAMES / sizeof NAMES[0] == static_cast<size_t>(SystemLanguage::Unknown) + 1,
                "every SystemLanguage needs a name");
  return NAMES[static_cast<size_t>(language)];
}

const char* DeviceTypeName(DeviceType type) {
  switch (type) {
    case DeviceType::Unknown: return "Unknown";
    case DeviceType::Handheld: return "Handheld";
    case DeviceType::Console: return "Console";
    case DeviceType::Desktop: return "Desktop";
  }
  return "Unknown";
}

SystemLanguage SystemInfo::LanguageFromLocale(std::string_view locale) {
  if (locale.empty()) return SystemLanguage::Unknown;
  // "C.UTF-8" has to be caught here; further down it would be cut to "c", which no table entry
  // matches.
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return SystemLanguage::English;
  // language[_territory][.codeset][@modifier]
  size_t end = locale.find_first_of("_.@-");
  // "pt_BR.UTF-8" is cut at index 2 to "pt". Without a separator, end is npos and substr takes the
  // whole text, so a bare "de" works too.
  std::string language = Lower(locale.substr(0, end));
  if (language == "zh") {
    std::string territory;
    // Only "_" or "-" introduces a territory: "zh_TW.UTF-8" gives "tw" and Traditional, "zh_CN"
    // gives Simplified, and "zh.UTF-8" has none and gives plain Chinese.
    if (end != std::string_view::npos && (locale[end] == '_' || locale[end] == '-')) {
      std::string_view rest = locale.substr(end + 1);
      territory = Lower(rest.substr(0, rest.find_first_of(".@")));
    }
    if (territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant")
      return SystemLanguage::ChineseTraditional;
    if (territory.empty()) return SystemLanguage::Chinese;
    return SystemLanguage::ChineseSimplified;
  }
  for (const auto& entry : LANGUAGE_CODES)
    if (language == entry.code) return entry.language;
  return SystemLanguage::Unknown;
}

// Ignores case. On false, *out is left untouched; a null out is allowed when the caller only wants
// to test the word.
bool SystemInfo::ParseDeviceType(std::string_view word, DeviceType* out) {
  std::string w = Lower(word);
  DeviceType type;
  if (w == "handheld" || w == "phone") type = DeviceType::Handheld;
  else if (w == "desktop") type = DeviceType::Desktop;
  else if (w == "console" || w == "tv") type = DeviceType::Console;
  else return false;
  if (out) *out = type;
  return true;
}

std::string SystemInfo::deviceModel() { return State().deviceModel.value_or("Veyra Simulated Phone"); }
void SystemInfo::set_deviceModel(const std::string& value) { State().deviceModel = value; }

std::string SystemInfo::deviceName() {
  auto& v = State().deviceName;
  // Looked up once, so a later change of host name shows only after Reset.
  if (!v) v = HostName();
  return *v;
}
void SystemInfo::set_deviceName(const std::string& value) { State().deviceName = value; }

// The first read may create the id file. A value set beforehand prevents that, and the setter
// changes memory only, never the file.
std::string SystemInfo::deviceUniqueIdentifier() {
  auto& v = State().uniqueId;
  if (!v) v = LoadOrCreateDeviceId();
  return *v;
}
void SystemInfo::set_deviceUniqueIdentifier(const std::string& value) { State().uniqueId = value; }

std::string SystemInfo::operatingSystem() {
  auto& v = State().operatingSystem;
  if (!v) v = "Android OS 13 / API-33 (simulated on Linux " + KernelRelease() + ")";
  return *v;
}
void SystemInfo::set_operatingSystem(const std::string& value) { State().operatingSystem = value; }

SystemLanguage SystemInfo::systemLanguage() {
  auto& v = State().language;
  // Unknown is cached like any other answer, so changing the environment later has no effect until
  // Reset.
  if (!v) v = LanguageFromLocale(LocaleFromEnvironment());
  return *v;
}
void SystemInfo::set_systemLanguage(SystemLanguage value) { State().language = value; }

DeviceType SystemInfo::deviceType() { return State().deviceType.value_or(DeviceType::Handheld); }
void SystemInfo::set_deviceType(DeviceType value) { State().deviceType = value; }

bool SystemInfo::supportsGyroscope() { return State().gyroscope.value_or(true); }
void SystemInfo::set_supportsGyroscope(bool value) { State().gyroscope = value; }
bool SystemInfo::supportsAccelerometer() { return State().accelerometer.value_or(true); }
void SystemInfo::set_supportsAccelerometer(bool value) { State().accelerometer = value; }

std::string SystemInfo::graphicsDeviceName() { return State().graphicsDevice.value_or("Null Device"); }
void SystemInfo::set_graphicsDeviceName(const std::string& value) { State().graphicsDevice = value; }

int SystemInfo::processorCount() {
  auto& v = State().processors;
  if (!v) {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell, which becomes 1 so that callers may divide by the
    // count.
    v = n > 0 ? static_cast<int>(n) : 1;
  }
  return *v;
}
void SystemInfo::set_processorCount(int value) { State().processors = value < 1 ? 1 : value; }

int SystemInfo::systemMemorySize() {
  auto& v = State().memoryMb;
  if (!v) {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // The product is formed in long long because a 32-bit long would overflow: 1,048,576 pages of
    // 4,096 bytes are 4 GiB, giving 4096.
    v = pages > 0 && pageSize > 0
            ? static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024))
            : 0;
  }
  return *v;
}
void SystemInfo::set_systemMemorySize(int value) { State().memoryMb = value < 0 ? 0 : value; }

// The device-id file stays, so with a stored id the next read returns the same one.
void SystemInfo::Reset() { State() = Values{}; }

}  // namespace engine
