// --headset: the preset every rig starts with, by its exact name; anything else is refused
// with the choices and the program's bad-command-line exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "stereo/lens_controller.h"
#include "stereo/stereo_components.h"

namespace Veyra {
namespace {

TEST(HeadsetOption, NamesThePresetRigsStartWith) {
  struct Case {
    const char* value;
    bool taken;
    Device device;
  };
  const Case cases[] = {{"CARDBOARD", true, Device::CARDBOARD}, {"FIREFLY", true, Device::FIREFLY},
                        {"ALTERGAZE", true, Device::ALTERGAZE}, {"DEFAULT", true, Device::DEFAULT},
                        {"cardboard", false, Device::DEFAULT},  {"", false, Device::DEFAULT},
                        {"OCULUS", false, Device::DEFAULT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    const std::optional<Device> device = ParseHeadsetOption(c.value, error);
    EXPECT_EQ(device.has_value(), c.taken);
    if (device) EXPECT_EQ(*device, c.device);
    if (!c.taken)
      EXPECT_EQ(error, std::string("unknown headset '") + c.value + "': choose DEFAULT, ALTERGAZE, CARDBOARD or FIREFLY");
    else
      EXPECT_TRUE(error.empty());
  }
}

TEST(EyeScaleOption, ReadsAScaleFromAQuarterToTwoOrSaysTheRange) {
  const struct {
    const char* value;
    bool taken;
    float scale;
  } cases[] = {{"1", true, 1},     {"0.75", true, 0.75f}, {"0.5", true, 0.5f}, {"0.25", true, 0.25f},
               {"2", true, 2},     {"0.2", false, 0},     {"3", false, 0},     {"half", false, 0},
               {"0.5x", false, 0}, {"", false, 0},        {"nan", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    std::string error;
    const std::optional<float> scale = ParseEyeScaleOption(c.value, error);
    EXPECT_EQ(scale.has_value(), c.taken);
    if (scale) {
      EXPECT_FLOAT_EQ(*scale, c.scale);
      EXPECT_TRUE(error.empty());
    } else {
      EXPECT_EQ(error, std::string("--eye-scale needs a scale from 0.25 to 2, not '") + c.value + "'");
    }
  }
}

// Runs the program with `args`; its exit code, its standard error in `err`.
int RunProgram(const std::string& args, std::string& err) {
  const std::string command = "'" + std::string(VEYRA_TEST_BIN_DIR) + "/veyra-runner' " + args + " 2>&1 >/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) err += buffer;
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HeadsetOption, TheProgramRefusesAnUnknownHeadsetWithExitCode2) {
  std::string err;
  EXPECT_EQ(RunProgram("--headset Daydream", err), 2);
  EXPECT_NE(err.find("unknown headset 'Daydream': choose DEFAULT, ALTERGAZE, CARDBOARD or FIREFLY"), std::string::npos) << err;
  err.clear();
  EXPECT_EQ(RunProgram("--headset", err), 2);
  EXPECT_NE(err.find("--headset needs a headset name"), std::string::npos) << err;
  err.clear();
  EXPECT_EQ(RunProgram("--eye-scale 5", err), 2);
  EXPECT_NE(err.find("--eye-scale needs a scale from 0.25 to 2, not '5'"), std::string::npos) << err;
  err.clear();
  EXPECT_EQ(RunProgram("--help", err), 0);
}

}  // namespace
}  // namespace Veyra
