// The engine's demo plays while the game's menu is not in the build list, or when asked
// with --demo; once the menu is listed, a plain run leaves it out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/run_command.h"

namespace fs = std::filesystem;

TEST(DemoOption, TheDemoPlaysUntilTheMenuIsListedAndWhenAskedFor) {
  const fs::path dir = fs::temp_directory_path() / ("veyra-demo-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path assets = dir / "assets";
  // The cases rewrite the build list, so they work on a copy and leave the source assets
  // unchanged.
  fs::copy(std::string(std::getenv("VEYRA_SOURCE_DIR")) + "/assets", assets, fs::copy_options::recursive);
  const std::string binary = std::string(std::getenv("VEYRA_BIN_DIR")) + "/veyra-runner";
  auto run = [&](const std::string& extra) {
    return app::testing::RunCommand("'" + binary + "' --headless --frames 30 --assets '" + assets.string() +
                                    "' --data-dir '" + (dir / "data").string() + "' " + extra);
  };
  // Writes the whole list anew for each case, so nothing carries over from the one before. The
  // MainMenu entry points at the Start scene: its name alone has to switch the demo off. With
  // `listed` false the list ends after Boot and Start.
  auto listMenu = [&](bool listed) {
    std::ofstream(assets / "scenes/build-list.json")
        << R"({ "scenes": [ { "name": "Boot", "path": "scenes/Boot.scene.json" },
                            { "name": "Start", "path": "scenes/Start.scene.json" })"
        << (listed ? R"(, { "name": "MainMenu", "path": "scenes/Start.scene.json" })" : "") << "] }";
  };
  struct Case {
    bool menuListed;
    const char* extra;
    bool demo;
  };
  // The last two cases share the same list and differ only in --demo, which shows that the option
  // wins over a listed menu.
  for (const Case& c : {Case{false, "", true}, Case{true, "", false}, Case{true, "--demo", true}}) {
    SCOPED_TRACE(std::string(c.menuListed ? "menu listed " : "no menu ") + c.extra);
    listMenu(c.menuListed);
    app::testing::RunResult r = run(c.extra);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Comparing the search result with the expected flag checks both directions: the text must be
    // there when `demo` is true and must be missing when it is false.
    EXPECT_EQ(r.output.find("demo scene, run") != std::string::npos, c.demo) << r.output;
    EXPECT_EQ(r.output.find("orbs collected") != std::string::npos, c.demo) << "the end line speaks of orbs only with the demo";
  }
  fs::remove_all(dir);
}
