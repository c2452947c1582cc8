// Start-up with the built data (Data/gameRes.Dat of this build tree): everything LoadResources
// does with the archive (the file read and inflated, the temporary file written, read back and
// deleted, the archive read, every image prepared, the colour table), against the floor of one
// memcpy of the inflated bytes; and its steps on their own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "resources/load_resources.h"
#include "resources/packed_file.h"
#include "resources/picture_collection.h"
#include "resources/zlib_codec.h"

namespace bb {
namespace {

files::Path BuiltArchive() { return ArchivePath(BB_BINARY_DIR); }

struct TBuiltArchive {
  std::vector<uint8_t> Packed;
  std::vector<uint8_t> Raw;
  TBuiltArchive()
      : Packed(files::ReadAll(BuiltArchive(), kPackedFileLimits.FileBytes)), Raw(Inflate(Packed)) {}
};

const TBuiltArchive& Archive() {
  static const TBuiltArchive archive;
  return archive;
}

// Seconds for one memcpy of the inflated archive: the best of many rounds.
double InflatedMemcpySeconds() {
  static const double floor = [] {
    const auto& raw = Archive().Raw;
    std::vector<uint8_t> copy(raw.size());
    double best = 1.0;
    for (int round = 0; round < 50; ++round) {
      const auto start = std::chrono::steady_clock::now();
      std::memcpy(copy.data(), raw.data(), raw.size());
      benchmark::ClobberMemory();
      best = std::min(
          best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
  }();
  return floor;
}

void Load(TPictureCollection& list) {
  LoadPackedFile(BuiltArchive(), [&](const files::Path&, std::span<const uint8_t> inflated) {
    list.LoadArchive(inflated);
  });
  list.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  list.BuildColorTable();
}

void BM_BuiltArchiveFloorMemcpy(benchmark::State& state) {
  const auto& raw = Archive().Raw;
  std::vector<uint8_t> copy(raw.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), raw.data(), raw.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.counters["inflatedKiB"] = double(raw.size()) / 1024;
  state.counters["packedKiB"] = double(Archive().Packed.size()) / 1024;
}
BENCHMARK(BM_BuiltArchiveFloorMemcpy)->Unit(benchmark::kMicrosecond);

// What start-up does with the archive, each time into a fresh collection as the game has.
void BM_BuiltArchiveLoad(benchmark::State& state) {
  int64_t images = 0;
  for (auto _ : state) {
    TPictureCollection list;
    Load(list);
    images = list.Count();
    benchmark::DoNotOptimize(list.ColorTable.data());
  }
  state.counters["images"] = double(images);
  // (time of one load) / (time of one memcpy of the inflated bytes).
  state.counters["memcpy_inflated"] =
      benchmark::Counter(InflatedMemcpySeconds(), benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}
BENCHMARK(BM_BuiltArchiveLoad)->Unit(benchmark::kMillisecond);

void BM_BuiltArchiveInflate(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Inflate(Archive().Packed).data());
}
BENCHMARK(BM_BuiltArchiveInflate)->Unit(benchmark::kMillisecond);

void BM_BuiltArchiveRead(benchmark::State& state) {
  for (auto _ : state) {
    TPictureCollection list;
    list.LoadArchive(Archive().Raw);
  }
}
BENCHMARK(BM_BuiltArchiveRead)->Unit(benchmark::kMillisecond);

void BM_BuiltArchivePrepare(benchmark::State& state) {
  TPictureCollection list;
  list.LoadArchive(Archive().Raw);
  for (auto _ : state) list.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
}
BENCHMARK(BM_BuiltArchivePrepare)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bb
