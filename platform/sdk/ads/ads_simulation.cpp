/*
 * Turns simulation JSON into an AdsSimulation and refuses keys it does not know.
 * ParseAdsSimulation checks the top-level keys, reads the values that are present and hands each
 * entry of the waterfall to ReadNetwork, which relies on the number and range readers above it. An
 * optional key that is left out keeps the default from its struct. The first problem ends the
 * whole read with a message that names the place, such as networks[1].revenue[0]. Results gather
 * in a local value that is moved out at the end, so a failed read leaves the caller's simulation
 * as it was.
 */
#include "platform/sdk/ads/ads_simulation.h"

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/engine/core/paths.h"
#include "platform/engine/io/file_read.h"
#include "platform/engine/io/json_read.h"
#include "platform/engine/io/text_excerpt.h"

namespace sdk::ads {
namespace {

using nlohmann::json;

// Each reader returns false with `error` naming the key path.
bool ReadNumber(const json& j, const std::string& path, double lo, double hi, double& out, std::string& error) {
  // The comma operator stores the message first and then yields false, so one return statement
  // does both; the other readers use the same form.
  if (!j.is_number()) return error = path + ": a number is expected", false;
  double v = j.get<double>();
  // Both bounds are allowed: within 0..1 the values 0 and 1 pass, while 1.5 fails with "1.5 is
  // outside 0..1".
  if (v < lo || v > hi) {
    std::ostringstream s;
    s << path << ": " << v << " is outside " << lo << ".." << hi;
    return error = s.str(), false;
  }
  out = v;
  return true;
}

// Accepts 2 as the fixed range 2..2 and [1, 3] as 1..3; [3, 1] is an error rather than being
// swapped. Values below 0 are refused, and `out` is written only once both ends have passed.
bool ReadRange(const json& j, const std::string& path, double hi, SimRange& out, std::string& error) {
  SimRange r;
  if (j.is_number()) {
    if (!ReadNumber(j, path, 0, hi, r.min, error)) return false;
    r.max = r.min;
  } else if (j.is_array() && j.size() == 2) {
    if (!ReadNumber(j[0], path + "[0]", 0, hi, r.min, error)) return false;
    if (!ReadNumber(j[1], path + "[1]", 0, hi, r.max, error)) return false;
    if (r.min > r.max) return error = path + ": the first value is above the second", false;
  } else {
    return error = path + ": a number or a pair [min, max] is expected", false;
  }
  out = r;
  return true;
}

bool CheckKeys(const json& j, const std::string& path, const std::set<std::string>& known, std::string& error) {
  // An empty path stands for the top level, which has no key of its own to name in a message.
  if (!j.is_object()) return error = (path.empty() ? std::string("the document") : path) + ": an object is expected", false;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!known.count(it.key()))
      return error = (path.empty() ? "" : path + ".") + engine::Excerpt(it.key(), 40) + ": unknown key", false;
  return true;
}

bool ReadNetwork(const json& j, const std::string& path, SimNetwork& n, std::string& error) {
  static const std::set<std::string> KNOWN = {"name", "formats", "fillRate", "loadLatency", "revenue",
                                              "displayTime", "displayFailRate", "clickRate", "reward"};
  // Runs before any value is read, so a misspelt key such as "fillrate" is reported instead of
  // quietly leaving the default in force.
  if (!CheckKeys(j, path, KNOWN, error)) return false;
  // contains() has to come first: on a const json, operator[] with a missing key is undefined
  // behaviour. The optional keys below are guarded the same way.
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    return error = path + ".name: a non-empty text is expected", false;
  n.name = j["name"].get<std::string>();
  if (j.contains("formats")) {
    const json& f = j["formats"];
    if (!f.is_array()) return error = path + ".formats: a list is expected", false;
    // A given list replaces the defaults instead of adding to them: ["rewarded"] turns
    // interstitials off, and an empty list leaves a network that Load skips for both formats.
    n.interstitial = n.rewarded = false;
    for (size_t i = 0; i < f.size(); ++i) {
      std::string p = path + ".formats[" + std::to_string(i) + "]";
      if (!f[i].is_string()) return error = p + ": \"interstitial\" or \"rewarded\" is expected", false;
      std::string v = f[i].get<std::string>();
      if (v == "interstitial") n.interstitial = true;
      else if (v == "rewarded") n.rewarded = true;
      else return error = p + ": \"" + engine::Excerpt(v, 40) + "\" is not a format (interstitial, rewarded)", false;
    }
  }
  // One day in seconds, the upper limit for times.
  constexpr double DAY = 86400;
  if (j.contains("fillRate") && !ReadNumber(j["fillRate"], path + ".fillRate", 0, 1, n.fillRate, error)) return false;
  if (j.contains("loadLatency") && !ReadRange(j["loadLatency"], path + ".loadLatency", DAY, n.loadLatency, error)) return false;
  if (j.contains("revenue") && !ReadRange(j["revenue"], path + ".revenue", 1e6, n.revenue, error)) return false;
  if (j.contains("displayTime") && !ReadNumber(j["displayTime"], path + ".displayTime", 0, DAY, n.displayTime, error)) return false;
  if (j.contains("displayFailRate") &&
      !ReadNumber(j["displayFailRate"], path + ".displayFailRate", 0, 1, n.displayFailRate, error))
    return false;
  if (j.contains("clickRate") && !ReadNumber(j["clickRate"], path + ".clickRate", 0, 1, n.clickRate, error)) return false;
  if (j.contains("reward")) {
    const json& r = j["reward"];
    if (!CheckKeys(r, path + ".reward", {"label", "amount"}, error)) return false;
    if (r.contains("label")) {
      if (!r["label"].is_string()) return error = path + ".reward.label: a text is expected", false;
      n.rewardLabel = r["label"].get<std::string>();
    }
    if (r.contains("amount")) {
      // nlohmann keeps 10 and 10.0 as different number types, so 10.0 is refused here although it
      // has no fraction.
      if (!r["amount"].is_number_integer()) return error = path + ".reward.amount: a whole number is expected", false;
      n.rewardAmount = r["amount"].get<int>();
    }
  }
  return true;
}

}  // namespace

AdsSimulation DefaultAdsSimulation() {
  AdsSimulation s;
  SimNetwork n;
  n.name = "AppLovin";
  s.networks.push_back(n);
  return s;
}

bool ParseAdsSimulation(const std::string& jsonText, AdsSimulation& out, std::string& error) {
  json j;
  engine::JsonReadOptions options;
  options.allowComments = true;
  if (!engine::ParseJson(jsonText, j, error, options)) return false;
  static const std::set<std::string> KNOWN = {"initLatency", "consentFlowUserGeography", "countryCode",
                                              "consentFlowTime", "consentFlowFails", "networks"};
  if (!CheckKeys(j, "", KNOWN, error)) return false;
  // Filled in place of `out`, which keeps its old content through every early return below.
  AdsSimulation s;
  constexpr double DAY = 86400;
  if (j.contains("initLatency") && !ReadNumber(j["initLatency"], "initLatency", 0, DAY, s.initLatency, error)) return false;
  if (j.contains("consentFlowUserGeography")) {
    const json& g = j["consentFlowUserGeography"];
    // A value that is not a text becomes one that matches none of the three names, so it ends in
    // the same error as an unknown name.
    std::string v = g.is_string() ? g.get<std::string>() : "";
    if (v == "gdpr") s.consentFlowUserGeography = ConsentFlowUserGeography::Gdpr;
    else if (v == "other") s.consentFlowUserGeography = ConsentFlowUserGeography::Other;
    else if (v == "unknown") s.consentFlowUserGeography = ConsentFlowUserGeography::Unknown;
    else return error = "consentFlowUserGeography: \"gdpr\", \"other\" or \"unknown\" is expected", false;
  }
  if (j.contains("countryCode")) {
    if (!j["countryCode"].is_string()) return error = "countryCode: a text is expected", false;
    s.countryCode = j["countryCode"].get<std::string>();
  }
  if (j.contains("consentFlowTime") &&
      !ReadNumber(j["consentFlowTime"], "consentFlowTime", 0, DAY, s.consentFlowTime, error))
    return false;
  if (j.contains("consentFlowFails")) {
    if (!j["consentFlowFails"].is_boolean()) return error = "consentFlowFails: true or false is expected", false;
    s.consentFlowFails = j["consentFlowFails"].get<bool>();
  }
  if (j.contains("networks")) {
    const json& list = j["networks"];
    if (!list.is_array()) return error = "networks: a list is expected", false;
    // The order of the list is kept, because Load asks the networks from first to last. Without
    // any networks the waterfall is empty and each load ends in no fill.
    for (size_t i = 0; i < list.size(); ++i) {
      SimNetwork n;
      if (!ReadNetwork(list[i], "networks[" + std::to_string(i) + "]", n, error)) return false;
      s.networks.push_back(std::move(n));
    }
  }
  out = std::move(s);
  return true;
}

bool LoadAdsSimulationFile(const std::string& path, AdsSimulation& out, std::string& error) {
  engine::FileReadResult file = engine::ReadRegularFile(path);
  if (!file.ok()) return error = file.error, false;
  // The parser's message is kept apart so the path can go in front of it, as in "sim.json:
  // initLatency: a number is expected".
  std::string why;
  if (!ParseAdsSimulation(file.bytes, out, why)) return error = path + ": " + why, false;
  return true;
}

std::string DefaultAdsSimulationPath() { return engine::Paths::Join(engine::Paths::AssetsFolder(), "ads/ads-simulation.json"); }

}  // namespace sdk::ads
