// The autopilot's figures, novice beside expert: for each skill, four headless sessions of
// an hour of game time each (seeds 1 to 4, run side by side), their runs pooled from the
// run reports: how many runs, the median run length, the share of runs longer than 10 s,
// the median score, and the shortest of the four seeds' medians. The novice plays as a
// first-time player (short sight, late reactions, key taps), so its figures are the game's
// forgiveness; the expert's are what a practised player gets. The time reported is the real
// time the four sessions took together.
// Run: build/bin/veyra-bench --benchmark_filter=Autopilot --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/program_run.h"

namespace {

constexpr int SEEDS = 4;
constexpr int SESSION_SECONDS = 3600;

struct Run {
  double seconds = 0;
  int score = 0;
  bool hit = false;
};

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The runs of one run report; false when a line is not a run.
bool ReadReport(const std::filesystem::path& path, std::vector<Run>& runs) {
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.contains("seconds") || !j.contains("score")) return false;
    runs.push_back({j["seconds"].get<double>(), j["score"].get<int>(), j.value("cause", "") == "hit"});
  }
  return true;
}

// Argument: 0 expert, 1 novice.
void BM_AutopilotFigures(benchmark::State& state) {
  const bool novice = state.range(0) == 1;
  const std::string program = bench::ProgramPath();
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("veyra-autopilot-" + std::to_string(getpid()) + (novice ? "-novice" : "-expert"));
  for (auto _ : state) {
    std::filesystem::remove_all(root);
    std::vector<pid_t> sessions;
    const auto start = std::chrono::steady_clock::now();
    for (int seed = 1; seed <= SEEDS; ++seed) {
      const std::filesystem::path data = root / ("seed" + std::to_string(seed));
      std::filesystem::create_directories(data);
      std::vector<std::string> args = {program, "--headless", "--autopilot", "--autopilot-skill",
                                       novice ? "novice" : "expert", "--seed", std::to_string(seed), "--seconds",
                                       std::to_string(SESSION_SECONDS), "--data-dir", data.string(), "--run-report",
                                       (data / "runs.jsonl").string()};
      const pid_t pid = bench::SpawnProgram(args, false);
      if (pid == 0) break;
      sessions.push_back(pid);
    }
    bool clean = sessions.size() == SEEDS;
    for (pid_t pid : sessions) {
      int status = 0;
      waitpid(pid, &status, 0);
      clean = clean && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!clean) {
      state.SkipWithError("a session could not start or did not end cleanly");
      break;
    }
    std::vector<Run> all;
    double worstSeedMedian = 1e9;
    for (int seed = 1; seed <= SEEDS; ++seed) {
      std::vector<Run> runs;
      if (!ReadReport(root / ("seed" + std::to_string(seed)) / "runs.jsonl", runs) || runs.empty()) {
        state.SkipWithError("a run report is missing, empty or not runs");
        break;
      }
      std::vector<double> lengths;
      for (const Run& r : runs) lengths.push_back(r.seconds);
      worstSeedMedian = std::min(worstSeedMedian, Median(lengths));
      all.insert(all.end(), runs.begin(), runs.end());
    }
    if (all.empty()) break;
    std::vector<double> lengths, scores;
    int over10 = 0, hits = 0;
    for (const Run& r : all) {
      lengths.push_back(r.seconds);
      scores.push_back(r.score);
      over10 += r.seconds > 10 ? 1 : 0;
      hits += r.hit ? 1 : 0;
    }
    const double n = static_cast<double>(all.size());
    state.counters["runs"] = n;
    state.counters["median_s"] = Median(lengths);
    state.counters["over10s_pct"] = 100.0 * over10 / n;
    state.counters["median_score"] = Median(scores);
    state.counters["worst_seed_median_s"] = worstSeedMedian;
    state.counters["hit_pct"] = 100.0 * hits / n;
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_AutopilotFigures)->ArgName("novice")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
