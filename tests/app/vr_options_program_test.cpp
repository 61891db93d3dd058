// The program's VR options as a user types them: the runtime a run gets from the device
// kind, the profile or --vr-runtime, and the exit code 2 for a runtime it does not know.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;

namespace {

using app::testing::Binary;

TEST(VROptionsProgram, TheRunsVRRuntimeComesFromTheDeviceTheProfileOrTheCommandLine) {
  const fs::path dir = fs::temp_directory_path() / ("veyra-vr-options-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* args;
    const char* system;
  };
  const Case cases[] = {{"", "VR system: lensvr"},
                        {"--device-kind desktop", "VR system: none"},
                        {"--device-kind desktop --vr-runtime split --no-gyro", "VR system: split"},
                        {"--vr-runtime emulator", "VR system: lensvr"},
                        {"--vr-runtime NONE", "VR system: none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const fs::path log = dir / "run.log";
    fs::remove(log);
    app::testing::RunResult r = app::testing::RunCommand("'" + Binary() + "' --headless --seconds 1 " + c.args +
                                                         " --data-dir '" + dir.string() + "' --log '" + log.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find(c.system), std::string::npos) << text.str().substr(0, 4000);
  }
  fs::remove_all(dir);

  for (const char* bad : {"--vr-runtime warp", "--vr-runtime daydream", "--vr-runtime"}) {
    SCOPED_TRACE(bad);
    app::testing::RunResult r = app::testing::RunCommand("'" + Binary() + "' --headless --frames 1 " + std::string(bad));
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("none, lensvr, cardboard, oculus, split or emulator"), std::string::npos) << r.output;
  }
}

}  // namespace
