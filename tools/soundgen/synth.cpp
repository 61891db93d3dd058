/*
 * Builds sounds in plain float buffers. A caller takes a zeroed buffer, mixes tones into it or
 * fills it sample by sample from envelopes, noise and filters, then applies finishing passes in
 * place. Mixing adds to what is there, so overlapping tones can exceed 1 and levelling has to come
 * after it. Oscillators and filters carry state from sample to sample, so samples must be produced
 * in time order.
 */
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <cmath>

namespace engine::soundgen {

// Xorshift maps a non-zero state to another non-zero state, and the constructor replaces a zero
// seed, so the sequence cannot stick at zero. Dividing by half of 2^32 - 1 puts the largest state
// at exactly 1.
double Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<double>(state_) / 2147483647.5 - 1.0;
}

void LowPass::SetCutoff(double cutoffHz) {
  a_ = 1.0 - std::exp(-2.0 * PI * std::max(cutoffHz, 1.0) / SAMPLE_RATE);
}

double BandPass::Process(double x, double cutoffHz) {
  // Chamberlin form; the tuning coefficient is kept below 1 for stability at high cutoffs.
  double f = std::min(2.0 * std::sin(PI * std::max(cutoffHz, 1.0) / SAMPLE_RATE), 0.99);
  // The low state advances with the previous band value, and the high part then uses the new low;
  // swapping these steps changes the filter.
  low_ += f * band_;
  double high = x - low_ - damping_ * band_;
  band_ += f * high;
  return band_;
}

std::vector<float> Silence(double seconds) {
  return std::vector<float>(static_cast<size_t>(std::lround(seconds * SAMPLE_RATE)), 0.0f);
}

double Strike(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

double Gate(double t, double attack, double hold, double release) {
  if (t <= 0) return 0;
  if (t < attack) return 0.5 - 0.5 * std::cos(PI * t / attack);
  t -= attack;
  if (t < hold) return 1;
  t -= hold;
  if (t < release) return 0.5 + 0.5 * std::cos(PI * t / release);
  return 0;
}

void AddNote(std::vector<float>& out, const Note& n) {
  size_t first = static_cast<size_t>(std::max<long>(0, std::lround(n.start * SAMPLE_RATE)));
  double phase = 0;
  for (size_t i = first; i < out.size(); ++i) {
    double t = TimeAt(i) - n.start;
    double env = Strike(t, n.attack, n.decay);
    // The attack test keeps the near-zero start of the rise from ending the note. With a decay of
    // 0.07 s the tail stops about 0.64 s after the attack.
    if (t > n.attack && env < 1e-4) break;  // inaudible from here on
    double hz = n.hz * (1.0 + n.vibratoDepth * std::sin(2.0 * PI * n.vibratoHz * t));
    double v = std::sin(phase);
    for (size_t k = 0; k < n.harmonics.size(); ++k) v += n.harmonics[k] * std::sin(phase * static_cast<double>(k + 2));
    out[i] += static_cast<float>(n.amplitude * env * v);
    // Accumulating phase keeps the wave continuous while vibrato moves the pitch.
    phase += 2.0 * PI * hz / SAMPLE_RATE;
  }
}

void AddBubble(std::vector<float>& out, const Bubble& b) {
  double phase = 0;
  for (size_t i = static_cast<size_t>(b.start * SAMPLE_RATE); i < out.size(); ++i) {
    double t = TimeAt(i) - b.start;
    double env = Strike(t, b.attack, b.decay);
    if (t > 0.01 && env < 1e-4) break;
    out[i] += static_cast<float>(b.amplitude * env * std::sin(phase));
    phase += 2 * PI * b.hz * std::exp(t * b.rise) / SAMPLE_RATE;
  }
}

void Soften(std::vector<float>& samples, double cutoffHz) {
  LowPass filter(cutoffHz);
  for (float& v : samples) v = static_cast<float>(filter.Process(v));
}

void Normalize(std::vector<float>& samples, double peak) {
  float largest = 0;
  for (float v : samples) largest = std::max(largest, std::fabs(v));
  if (largest <= 0) return;
  const double scale = peak / largest;
  for (float& v : samples) v = static_cast<float>(v * scale);
}

void FadeEdges(std::vector<float>& samples, double inSeconds, double outSeconds) {
  const size_t n = samples.size();
  const size_t in = std::min(n, static_cast<size_t>(inSeconds * SAMPLE_RATE));
  const size_t out = std::min(n, static_cast<size_t>(outSeconds * SAMPLE_RATE));
  // A zero-length fade skips its loop, so there is no division by zero.
  for (size_t i = 0; i < in; ++i) samples[i] *= static_cast<float>(static_cast<double>(i) / in);
  for (size_t i = 0; i < out; ++i) samples[n - 1 - i] *= static_cast<float>(static_cast<double>(i) / out);
}

void MakeLoop(std::vector<float>& samples, size_t loopFrames) {
  if (samples.size() <= loopFrames) return;
  const size_t tail = std::min(samples.size() - loopFrames, loopFrames);
  // At i = 0 the head takes the whole value of samples[loopFrames], the natural successor of the
  // last sample kept. A 6.5 s take cut to 6 s blends 11025 samples.
  for (size_t i = 0; i < tail; ++i) {
    double w = static_cast<double>(i) / static_cast<double>(tail);  // head weight rises as the tail's falls
    samples[i] = static_cast<float>(samples[i] * w + samples[loopFrames + i] * (1.0 - w));
  }
  samples.resize(loopFrames);
}

}  // namespace engine::soundgen
