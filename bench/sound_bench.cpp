// Sound costs with the built sources (Sounds/ and Music/ of this build tree): rendering every
// effect and reading every song (the background work of start-up), the board's cost on the
// game's thread, the music synthesized per second of play, and the whole device (SDL_mixer's
// channels, the music, the limiter) per second of play, measured as process CPU while it plays.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/audio_limiter.h"
#include "platform/sdl_audio.h"
#include "sound/music_stream.h"
#include "sound/sound_board.h"
#include "sound/sound_library.h"

namespace bb {
namespace {

const TSoundLibrary& Library() {
  static const TSoundLibrary library = [] {
    std::ostringstream warnings;
    return LoadSoundLibrary(BB_BINARY_DIR, warnings);
  }();
  return library;
}

// The background part of start-up: every source read, every effect rendered.
void BM_SoundLibraryLoad(benchmark::State& state) {
  std::ostringstream warnings;
  for (auto _ : state) benchmark::DoNotOptimize(LoadSoundLibrary(BB_BINARY_DIR, warnings));
  size_t bytes = 0;
  for (const auto& [name, effect] : Library().Effects)
    bytes += effect.Samples.size() * sizeof(float);
  state.counters["effects"] = double(Library().Effects.size());
  state.counters["effect_kib"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_SoundLibraryLoad)->Unit(benchmark::kMillisecond);

// What the game's thread pays at start-up: making the board (the loading runs on its thread).
void BM_SoundBoardStartOnGameThread(benchmark::State& state) {
  std::ostringstream warnings;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TSoundBoard board(
        BB_BINARY_DIR, [] { return std::make_unique<TSilentAudioDevice>(); }, warnings);
    board.Start();
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    board.WaitReady();
  }
}
BENCHMARK(BM_SoundBoardStartOnGameThread)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Music synthesized in device-sized blocks; the counter is CPU milliseconds per second of play.
void BM_MusicPerSecondOfPlay(benchmark::State& state, const char* theme) {
  const auto song = Library().Songs.at(theme);
  TMusicStream stream(song);
  std::vector<float> block(kAudioBufferFrames);
  for (auto _ : state) {
    for (int32_t i = 0; i < kAudioRate / kAudioBufferFrames; ++i)
      stream.Render(block.data(), block.size());
    benchmark::ClobberMemory();
  }
  state.counters["cpu_ms_per_s"] = benchmark::Counter(
      double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_MusicPerSecondOfPlay, title, "title")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicPerSecondOfPlay, field, "field")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MusicPerSecondOfPlay, night, "night")->Unit(benchmark::kMillisecond);

// The limiter over a second of stereo.
void BM_LimiterPerSecondOfPlay(benchmark::State& state) {
  std::vector<float> second(2 * kAudioRate, 0.5f);
  TPeakLimiter limiter;
  for (auto _ : state) {
    limiter.Process(second.data(), kAudioRate, 2, 1.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LimiterPerSecondOfPlay)->Unit(benchmark::kMicrosecond);

// The real device on SDL's dummy driver (which mixes in real time and plays nowhere) with every
// effect loaded: a match's worst second, four explosions every 100 ms on the play music, as
// process CPU per second, and the resident memory the device and its samples add.
// Resident memory of the process in KiB.
double ResidentKib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

void BM_DeviceMixingPerSecondOfPlay(benchmark::State& state) {
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  Library();
  const double residentBefore = ResidentKib();
  std::unique_ptr<IAudioDevice> device;
  try {
    device = OpenSdlAudioDevice();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  int32_t explosion = -1;
  for (const auto& [name, effect] : Library().Effects) {
    const int32_t sample = device->AddSample(effect.Samples);
    if (name == "explosion") explosion = sample;
  }
  device->SetMusic(std::make_unique<TSongAudioStream>(Library().Songs.at("field")));
  for (auto _ : state) {
    const std::clock_t cpu = std::clock();
    for (int tick = 0; tick < 10; ++tick) {
      for (int i = 0; i < 4; ++i) device->Play(explosion, 1.0f, 3);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    state.SetIterationTime(double(std::clock() - cpu) / CLOCKS_PER_SEC);
  }
  // Every effect loaded on the device, the music playing: what sound adds to the game.
  state.counters["added_rss_kib"] = ResidentKib() - residentBefore;
  state.SetLabel(device->Name());
}
BENCHMARK(BM_DeviceMixingPerSecondOfPlay)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bb
