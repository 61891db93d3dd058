// Small synthesis kit for the game's sounds: deterministic noise, envelopes, filters and the
// finishing steps (normalising, edge fades, seamless loops). Everything is plain arithmetic
// on doubles, so the same program writes the same samples every run.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::soundgen {

/// Rate of every generated sound (22050 Hz keeps the files small; the effects are mostly below 8 kHz).
constexpr int SAMPLE_RATE = 22050;
constexpr double PI = 3.14159265358979323846;

/// White noise in -1..1 from a fixed seed (xorshift32): the same numbers everywhere.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  /// The next value, -1..1.
  double Next();
  /// A value in 0..1.
  double Uniform() { return 0.5 * (Next() + 1.0); }

 private:
  uint32_t state_;
};

/// One-pole low-pass filter.
class LowPass {
 public:
  /// `cutoffHz` is the -3 dB point (usually a few hundred to a few thousand Hz).
  explicit LowPass(double cutoffHz) { SetCutoff(cutoffHz); }
  void SetCutoff(double cutoffHz);
  double Process(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_ = 1, y_ = 0;
};

/// State-variable band-pass filter (the cutoff may move per sample).
class BandPass {
 public:
  /// `q` sets the width (usually 0.7 to 5; higher is narrower).
  explicit BandPass(double q) : damping_(1.0 / q) {}
  double Process(double x, double cutoffHz);

 private:
  double damping_, low_ = 0, band_ = 0;
};

/// Zeroed samples for `seconds` at SAMPLE_RATE.
[[nodiscard]] std::vector<float> Silence(double seconds);
/// Seconds at sample index `i`.
[[nodiscard]] inline double TimeAt(size_t i) { return static_cast<double>(i) / SAMPLE_RATE; }
/// Linear rise over `attack` seconds, then exponential fall with time constant `decay` (0 before t = 0).
[[nodiscard]] double Strike(double t, double attack, double decay);
/// A held envelope: raised-cosine rise over `attack`, 1 for `hold`, raised-cosine fall over
/// `release` (seconds; 0 outside).
[[nodiscard]] double Gate(double t, double attack, double hold, double release);
/// Adds `amplitude` x a sine note of `hz` starting at `start`, shaped by Strike, with
/// `harmonics` extra partials at 2x, 3x... (weights given) and vibrato of `vibratoDepth` (fraction).
struct Note {
  double start = 0, hz = 440, amplitude = 1, attack = 0.005, decay = 0.2;
  std::vector<double> harmonics;
  double vibratoHz = 0, vibratoDepth = 0;
};
void AddNote(std::vector<float>& out, const Note& note);
/// Adds an air bubble: a sine starting at `hz` whose pitch climbs by e^(rise x t), struck at
/// `start` with the given attack and decay (seconds).
struct Bubble {
  double start = 0, hz = 400, amplitude = 1, attack = 0.003, decay = 0.045, rise = 11.0;
};
void AddBubble(std::vector<float>& out, const Bubble& bubble);
/// Runs every sample through a one-pole low-pass at `cutoffHz` (takes the edge off a tone).
void Soften(std::vector<float>& samples, double cutoffHz);
/// Scales so the largest magnitude is `peak` (silence is left alone).
void Normalize(std::vector<float>& samples, double peak);
/// Fades in over `inSeconds` and out over `outSeconds` (removes clicks at the ends).
void FadeEdges(std::vector<float>& samples, double inSeconds, double outSeconds);
/// Makes a loop of `loopFrames` from a longer take: the extra tail is cross-faded onto the
/// head, so the last sample runs on into the first without a jump.
void MakeLoop(std::vector<float>& samples, size_t loopFrames);

}  // namespace engine::soundgen
