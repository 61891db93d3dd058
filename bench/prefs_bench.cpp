// Preferences load: a file of many keys read from disk, duplicate keys checked, every value
// typed. The time should grow with the number of keys, not with its square.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "platform/engine/prefs/prefs_store.h"

namespace {

// A prefs file of `keys` int values in a fresh folder; its path.
std::string WritePrefsFile(int keys) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("veyra-prefs-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / ("prefs-" + std::to_string(keys) + ".json")).string();
  std::ofstream out(path, std::ios::trunc);
  out << "{\"format\": \"veyra-prefs\", \"version\": 1, \"values\": {";
  for (int i = 0; i < keys; ++i) out << (i ? "," : "") << "\"level_" << i << "_time_to_unlock\": {\"int\": " << i << "}";
  out << "}}\n";
  return path;
}

void BM_PrefsLoad(benchmark::State& state) {
  const int keys = static_cast<int>(state.range(0));
  const std::string path = WritePrefsFile(keys);
  for (auto _ : state) {
    engine::PrefsStore store(path);
    if (store.Count() != static_cast<std::size_t>(keys)) throw std::runtime_error("prefs bench: keys lost");
    benchmark::DoNotOptimize(store.GetInt("level_0_time_to_unlock"));
  }
  state.SetComplexityN(keys);
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsLoad)
    ->Name("prefs_load")
    ->RangeMultiplier(4)
    ->Range(1250, 80000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
