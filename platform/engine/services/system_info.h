// SystemInfo: what the device is — model, name, a unique id, operating system, language,
// kind (handheld, desktop, console), sensors, graphics device, processors and memory.
// Values come from the machine where it has them (hostname, processors, memory, LANG) and
// from the simulated phone otherwise; the program and tests can set every value.
// The unique id is stable per install: 32 hex digits generated once and kept in the data
// folder ("device-id"); when that folder cannot be written it is derived from
// /etc/machine-id (hashed, never shown as is).
#pragma once
#include <string>
#include <string_view>

namespace engine {

/// The kind of device.
enum class DeviceType { Unknown, Handheld, Console, Desktop };

/// The user's language, as the platform reports it.
enum class SystemLanguage {
  Afrikaans, Arabic, Basque, Belarusian, Bulgarian, Catalan, Chinese, Czech, Danish, Dutch,
  English, Estonian, Faroese, Finnish, French, German, Greek, Hebrew, Hungarian, Icelandic,
  Indonesian, Italian, Japanese, Korean, Latvian, Lithuanian, Norwegian, Polish, Portuguese,
  Romanian, Russian, SerboCroatian, Slovak, Slovenian, Spanish, Swedish, Thai, Turkish,
  Ukrainian, Vietnamese, ChineseSimplified, ChineseTraditional, Hindi, Unknown
};

class SystemInfo {
 public:
  /// Model name, usually "Veyra Simulated Phone".
  [[nodiscard]] static std::string deviceModel();
  static void set_deviceModel(const std::string& value);
  /// The user-visible device name, usually the machine's host name.
  [[nodiscard]] static std::string deviceName();
  static void set_deviceName(const std::string& value);
  /// 32 lowercase hex digits, the same on every run of this install.
  [[nodiscard]] static std::string deviceUniqueIdentifier();
  static void set_deviceUniqueIdentifier(const std::string& value);
  /// Operating system text, e.g. "Android OS 13 / API-33 (simulated on Linux 6.1.0)".
  [[nodiscard]] static std::string operatingSystem();
  static void set_operatingSystem(const std::string& value);
  /// Language from LC_ALL, LC_MESSAGES or LANG (usually English).
  [[nodiscard]] static SystemLanguage systemLanguage();
  static void set_systemLanguage(SystemLanguage value);
  /// Device kind, usually Handheld (the simulated phone); the command line may say otherwise.
  [[nodiscard]] static DeviceType deviceType();
  static void set_deviceType(DeviceType value);
  /// Gyroscope present (usually true on the simulated phone).
  [[nodiscard]] static bool supportsGyroscope();
  static void set_supportsGyroscope(bool value);
  /// Accelerometer present (usually true on the simulated phone).
  [[nodiscard]] static bool supportsAccelerometer();
  static void set_supportsAccelerometer(bool value);
  /// Graphics device name; "Null Device" until a renderer sets its own.
  [[nodiscard]] static std::string graphicsDeviceName();
  static void set_graphicsDeviceName(const std::string& value);
  /// Logical processors of the machine (at least 1).
  [[nodiscard]] static int processorCount();
  static void set_processorCount(int value);
  /// Physical memory in megabytes (0 when unknown).
  [[nodiscard]] static int systemMemorySize();
  static void set_systemMemorySize(int value);

  /// Forgets every set and cached value, as a new run of the program would (tests).
  static void Reset();

  /// Language of a POSIX locale name ("de_DE.UTF-8" gives German, "C" English, "" Unknown).
  [[nodiscard]] static SystemLanguage LanguageFromLocale(std::string_view locale);
  /// Device kind from a command-line word: handheld, desktop, console or tv (a TV box
  /// reports Console); false for anything else.
  [[nodiscard]] static bool ParseDeviceType(std::string_view word, DeviceType* out);
};

/// The language's name as the platform spells it ("English", "ChineseSimplified").
[[nodiscard]] const char* SystemLanguageName(SystemLanguage language);
/// The kind's name ("Handheld").
[[nodiscard]] const char* DeviceTypeName(DeviceType type);

}  // namespace engine
