#include "tools/soundgen/sounds.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/synth.h"

namespace engine::soundgen {
namespace {

// A bright two-note chime, the second a fifth above the first.
std::vector<float> CoinPickup() {
  auto out = Silence(0.45);
  AddNote(out, {.start = 0.0, .hz = 1318.51, .amplitude = 0.8, .attack = 0.002, .decay = 0.07, .harmonics = {0.25}});
  AddNote(out, {.start = 0.07, .hz = 1975.53, .amplitude = 1.0, .attack = 0.002, .decay = 0.12, .harmonics = {0.2, 0.05}});
  Normalize(out, 0.8);
  FadeEdges(out, 0.0, 0.03);
  return out;
}

// Three rising "bloops": sines whose pitch climbs fast, as air bubbles do.
std::vector<float> OxygenBubble() {
  auto out = Silence(0.4);
  AddBubble(out, {.start = 0.0, .hz = 330, .amplitude = 1.0});
  AddBubble(out, {.start = 0.12, .hz = 470, .amplitude = 0.8});
  AddBubble(out, {.start = 0.22, .hz = 620, .amplitude = 0.6});
  Normalize(out, 0.75);
  FadeEdges(out, 0.0, 0.02);
  return out;
}

// An electric hum: 110 Hz with odd-leaning harmonics, a 1 Hz beat and a 4 Hz throb. Every
// component fits a whole number of cycles in the second, so the loop has no seam.
std::vector<float> MagnetHum() {
  auto out = Silence(1.0);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = TimeAt(i);
    double v = 0;
    const double weights[] = {1.0, 0.35, 0.5, 0.15, 0.25, 0.08};
    for (int k = 0; k < 6; ++k) v += weights[k] * std::sin(2 * PI * 110.0 * (k + 1) * t);
    v += 0.4 * std::sin(2 * PI * 111.0 * t);
    double throb = 0.75 + 0.25 * std::sin(2 * PI * 4.0 * t);
    out[i] = static_cast<float>(v * throb);
  }
  Normalize(out, 0.6);
  return out;
}

// Noise through a band-pass whose centre sweeps up and back down, swelling and fading.
std::vector<float> BoostPowerup() {
  auto out = Silence(0.9);
  Noise noise(0xB0057u);
  BandPass band(1.8);
  double rumblePhase = 0;
  const double length = TimeAt(out.size());
  for (size_t i = 0; i < out.size(); ++i) {
    double t = TimeAt(i);
    double x = t / length;                                   // 0..1 over the sound
    double sweep = std::sin(PI * std::pow(x, 0.7));          // rises fast, falls slowly
    double centre = 250.0 * std::pow(14.0, sweep);           // 250 Hz .. 3.5 kHz
    double env = std::pow(std::sin(PI * std::pow(x, 0.6)), 2.0);
    double v = band.Process(noise.Next(), centre);
    v += 0.25 * std::sin(rumblePhase);
    rumblePhase += 2 * PI * (70.0 + 90.0 * sweep) / SAMPLE_RATE;
    out[i] = static_cast<float>(v * env);
  }
  Normalize(out, 0.8);
  FadeEdges(out, 0.005, 0.02);
  return out;
}

// A low thump (a sine falling from 120 to 45 Hz) with a short muffled crack, softly saturated.
std::vector<float> GameOverHit() {
  auto out = Silence(0.5);
  Noise noise(0x7417u);
  LowPass muffle(900.0);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = TimeAt(i);
    double body = Strike(t, 0.001, 0.12) * std::sin(phase);
    phase += 2 * PI * (45.0 + 75.0 * std::exp(-t / 0.05)) / SAMPLE_RATE;
    double crack = Strike(t, 0.0005, 0.025) * muffle.Process(noise.Next());
    out[i] = static_cast<float>(std::tanh(1.6 * (body + 1.5 * crack)));
  }
  Normalize(out, 0.9);
  FadeEdges(out, 0.0, 0.05);
  return out;
}

// A glancing knock: a short thump falling from 220 to 110 Hz and a scrape of band-passed
// noise sliding down, lighter than a frontal hit because the run goes on.
std::vector<float> SideHit() {
  auto out = Silence(0.35);
  Noise noise(0x51DEu);
  BandPass scrape(2.5);
  LowPass dull(3000.0);  // keeps the scrape gritty rather than hissy
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = TimeAt(i);
    double body = Strike(t, 0.001, 0.05) * std::sin(phase);
    phase += 2 * PI * (110.0 + 110.0 * std::exp(-t / 0.04)) / SAMPLE_RATE;
    double grind = Strike(t, 0.004, 0.07) * scrape.Process(noise.Next(), 1800.0 * std::exp(-t / 0.12) + 400.0);
    out[i] = static_cast<float>(dull.Process(std::tanh(1.4 * (body + 1.2 * grind))));
  }
  Normalize(out, 0.85);
  FadeEdges(out, 0.0, 0.04);
  return out;
}

// A dive computer's warning: two soft-edged beeps, high then lower, then a pause, so that
// replaying it back to back (as the game does while oxygen is low) keeps a steady rhythm.
std::vector<float> OxygenAlert() {
  auto out = Silence(0.7);
  const double starts[] = {0.0, 0.18}, pitches[] = {1046.5, 830.6};
  for (int k = 0; k < 2; ++k) {
    for (size_t i = 0; i < out.size(); ++i) {
      double t = TimeAt(i) - starts[k];
      double gate = Gate(t, 0.008, 0.11, 0.02);
      if (gate <= 0) continue;
      double w = 2 * PI * pitches[k] * t;
      out[i] += static_cast<float>(gate * (std::sin(w) + 0.2 * std::sin(3 * w) + 0.06 * std::sin(5 * w)));
    }
  }
  Normalize(out, 0.8);
  return out;
}

// Running out of air: a last few bubbles, each lower and quieter, over a falling, muffled
// groan.
std::vector<float> NoOxygen() {
  auto out = Silence(1.4);
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = TimeAt(i);
    double groan = Gate(t, 0.05, 0.6, 0.6) * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase));
    phase += 2 * PI * (180.0 * std::exp(-t / 1.2)) / SAMPLE_RATE;
    out[i] = static_cast<float>(0.5 * groan);
  }
  const double starts[] = {0.0, 0.14, 0.3, 0.5, 0.75};
  for (int k = 0; k < 5; ++k)
    AddBubble(out, {.start = starts[k], .hz = 620.0 - 90.0 * k, .amplitude = 0.9 - 0.14 * k, .decay = 0.05, .rise = 7.0});
  Soften(out, 2500.0);
  Normalize(out, 0.8);
  FadeEdges(out, 0.005, 0.1);
  return out;
}

// A magnetic "zing": a tone gliding up two octaves, then ringing with slightly detuned,
// bell-like partials.
std::vector<float> MagnetPickup() {
  auto out = Silence(0.6);
  double phase = 0;
  const double glide = 0.14;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = TimeAt(i);
    double hz = 440.0 * std::pow(4.0, std::min(t / glide, 1.0));
    double env = Strike(t, 0.01, 0.16);
    double v = std::sin(phase) + 0.35 * std::sin(2.76 * phase) + 0.2 * std::sin(1.005 * phase + 0.5);
    out[i] = static_cast<float>(env * v);
    phase += 2 * PI * hz / SAMPLE_RATE;
  }
  Normalize(out, 0.75);
  FadeEdges(out, 0.0, 0.05);
  return out;
}

// A very short tick: a 1.8 kHz ping with a breath of noise.
std::vector<float> UiClick() {
  auto out = Silence(0.05);
  Noise noise(0xC11Cu);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = TimeAt(i);
    double ping = Strike(t, 0.0005, 0.006) * std::sin(2 * PI * 1800.0 * t);
    double breath = 0.3 * Strike(t, 0.0002, 0.002) * noise.Next();
    out[i] = static_cast<float>(ping + breath);
  }
  Normalize(out, 0.6);
  FadeEdges(out, 0.0, 0.01);
  return out;
}

// A rising major arpeggio (C E G C), the top note held with a little vibrato.
std::vector<float> LevelUp() {
  auto out = Silence(1.1);
  const double notes[] = {523.25, 659.25, 783.99};
  for (int k = 0; k < 3; ++k)
    AddNote(out, {.start = 0.1 * k, .hz = notes[k], .amplitude = 0.7, .attack = 0.005, .decay = 0.16,
                  .harmonics = {0.25, 0.12}});
  AddNote(out, {.start = 0.3, .hz = 1046.5, .amplitude = 0.9, .attack = 0.008, .decay = 0.3,
                .harmonics = {0.25, 0.12}, .vibratoHz = 6.0, .vibratoDepth = 0.006});
  Normalize(out, 0.8);
  FadeEdges(out, 0.0, 0.08);
  return out;
}

// A falling line (G, F#, F, then a long E) in a reedy, filtered tone.
std::vector<float> GameOver() {
  auto out = Silence(1.8);
  const double notes[] = {392.0, 369.99, 349.23, 329.63};
  const std::vector<double> reedy = {0.5, 0.33, 0.25, 0.2, 0.16, 0.14};
  for (int k = 0; k < 3; ++k)
    AddNote(out, {.start = 0.25 * k, .hz = notes[k], .amplitude = 0.8, .attack = 0.01, .decay = 0.12,
                  .harmonics = reedy});
  AddNote(out, {.start = 0.75, .hz = notes[3], .amplitude = 1.0, .attack = 0.02, .decay = 0.45,
                .harmonics = reedy, .vibratoHz = 5.0, .vibratoDepth = 0.012});
  Soften(out, 1800.0);
  Normalize(out, 0.8);
  FadeEdges(out, 0.0, 0.1);
  return out;
}

// Six seconds of deep water: a slow drone, a murmur of filtered noise that swells and
// ebbs, and now and then a distant bubble. Drone and swell repeat exactly in six seconds;
// the noise and the bubbles are made a little longer and cross-faded into a seamless loop.
std::vector<float> AmbientUnderwater() {
  const double loopSeconds = 6.0, extra = 0.5;
  auto out = Silence(loopSeconds + extra);
  Noise noise(0xA3B1u);
  LowPass murmur1(380.0), murmur2(380.0);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = TimeAt(i);
    double drone = 0.5 * std::sin(2 * PI * 55.0 * t) + 0.3 * std::sin(2 * PI * 82.5 * t) +
                   0.12 * std::sin(2 * PI * 110.0 * t);
    drone *= 0.8 + 0.2 * std::sin(2 * PI * t / 3.0);
    double swell = 0.6 + 0.4 * std::sin(2 * PI * t / loopSeconds);
    double water = murmur2.Process(murmur1.Process(noise.Next())) * 3.0 * swell;
    out[i] = static_cast<float>(drone + water);
  }
  Noise timing(0xB0B1u);
  for (double start = 0.3; start < loopSeconds + extra - 0.3; start += 0.45 + 0.9 * timing.Uniform()) {
    double hz = 500.0 + 500.0 * timing.Uniform();
    double amplitude = 0.08 + 0.1 * timing.Uniform();
    AddBubble(out, {.start = start, .hz = hz, .amplitude = amplitude, .attack = 0.004, .decay = 0.04, .rise = 9.0});
  }
  MakeLoop(out, static_cast<size_t>(loopSeconds * SAMPLE_RATE));
  Normalize(out, 0.5);
  return out;
}

}  // namespace

const std::vector<SoundRecipe>& Recipes() {
  static const std::vector<SoundRecipe> recipes = {
      {"coin-pickup.wav", "coin pick-up chime", false, &CoinPickup},
      {"oxygen-bubble.wav", "oxygen pick-up bubbles", false, &OxygenBubble},
      {"magnet-pickup.wav", "magnet pick-up zing", false, &MagnetPickup},
      {"magnet-hum.wav", "magnet power-up hum (loop)", true, &MagnetHum},
      {"boost-powerup.wav", "boost whoosh", false, &BoostPowerup},
      {"game-over-hit.wav", "frontal hit thud that ends the run", false, &GameOverHit},
      {"side-hit.wav", "glancing side hit", false, &SideHit},
      {"oxygen-alert.wav", "low-oxygen warning beeps (replayed while low)", false, &OxygenAlert},
      {"no-oxygen.wav", "out of oxygen", false, &NoOxygen},
      {"ui-click.wav", "menu button click", false, &UiClick},
      {"level-up.wav", "level-up jingle", false, &LevelUp},
      {"game-over.wav", "game-over sting", false, &GameOver},
      {"ambient-underwater.wav", "underwater ambience (loop)", true, &AmbientUnderwater},
  };
  return recipes;
}

}  // namespace engine::soundgen
