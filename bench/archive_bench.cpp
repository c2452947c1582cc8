// Loading the image archive: inflating, reading, the colour table and preparing every item for
// the 16-bit display, against the floor of copying the inflated bytes once; and FindImage, which
// the screens call every frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/archive_writer.h"
#include "resources/load_resources.h"
#include "resources/packed_file.h"
#include "resources/picture_collection.h"
#include "resources/zlib_codec.h"

namespace bb {
namespace {

constexpr int kImages = 100;

// 100 sheets of 200 x 80 pixels (ten 40 x 40 patterns), drawn like game art: half of them
// flat-shaded with a keyed background (8-bit when stored), half shaded with gradients (24-bit);
// named like the game's images plus numbered ones.
struct TBenchArchive {
  std::vector<uint8_t> Packed;
  std::vector<uint8_t> Raw;
  std::vector<std::string> Names;

  // Builds the list in memory, then serialises it into Raw and deflates Raw into Packed, so both
  // hold the same archive. Names keeps the item order for the lookup bench.
  TBenchArchive() {
    TPictureCollection list;
    for (int i = 0; i < kImages; ++i) {
      TPictureCollectionItem& item = list.Add();
      // The first 17 items take catalogue names; the rest run from "image17" to "image99".
      const std::string name =
          i < 17 ? std::string(kImageCatalogue[i]) : "image" + std::to_string(i);
      item.SetName(name);
      Names.push_back(name);
      item.PatternWidth = item.PatternHeight = 40;
      item.SetTransparentColor(0xFF00FF);
      item.Picture.Width = 200;
      item.Picture.Height = 80;
      for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 200; ++x) {
          // cx and cy are measured from the pattern's centre and cell numbers the ten patterns 0
          // to 9. Pixel (50, 50) gives cx = cy = -10, cell 6 and r2 = 200, inside the disc.
          const int cx = x % 40 - 20, cy = y % 40 - 20, cell = (y / 40) * 5 + x / 40;
          const int r2 = cx * cx + cy * cy;
          uint32_t pixel = 0xFF00FF;  // background
          if (r2 < 300) {
            // Even images have at most 12 colours: ten cell fills, the rim and the background.
            // Fills may carry between channels, yet the largest (i = 98, cell 9) is 0xF60441,
            // still 24 bits. In odd images the disc limits cx and cy to 17 either way, so red
            // stays within 69 to 171 and green within 32 to 168.
            if (i % 2 == 0)
              pixel = r2 > 250 ? 0x202020 : uint32_t(0x3050A0 + cell * 0x0B0907 + i * 0x010101);
            else
              pixel =
                  (uint32_t(120 + cx * 3) << 16) | (uint32_t(100 + cy * 4) << 8) | uint32_t(r2 / 3);
          }
          item.Picture.Pixels.push_back(pixel & 0xFFFFFF);
        }
    }
    Raw = WriteArchive(list);
    Packed = Deflate(Raw);
  }
};

const TBenchArchive& Archive() {
  // Built on the first call and shared by every bench here. Call it before the timed loop, or the
  // first bench to run also times the building.
  static const TBenchArchive archive;
  return archive;
}

void BM_FloorMemcpyInflated(benchmark::State& state) {
  const auto& raw = Archive().Raw;
  std::vector<uint8_t> copy(raw.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), raw.data(), raw.size());
    // These two calls keep the compiler from dropping a copy whose result nobody reads.
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(raw.size()));
}
BENCHMARK(BM_FloorMemcpyInflated);

void BM_Inflate(benchmark::State& state) {
  const auto& archive = Archive();
  for (auto _ : state) benchmark::DoNotOptimize(Inflate(archive.Packed));
  // Throughput counts inflated bytes, not packed ones, so it compares directly with the memcpy
  // floor.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.Raw.size()));
  state.counters["packedKiB"] = double(archive.Packed.size()) / 1024;
  state.counters["inflatedKiB"] = double(archive.Raw.size()) / 1024;
}
BENCHMARK(BM_Inflate)->Unit(benchmark::kMicrosecond);

void BM_ReadArchive(benchmark::State& state) {
  const auto& raw = Archive().Raw;
  // One list serves all iterations, so only the first load starts from a fresh one.
  TPictureCollection list;
  for (auto _ : state) list.LoadArchive(raw);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(raw.size()));
}
BENCHMARK(BM_ReadArchive)->Unit(benchmark::kMicrosecond);

void BM_BuildColorTable(benchmark::State& state) {
  TPictureCollection list;
  list.LoadArchive(Archive().Raw);
  for (auto _ : state) {
    list.BuildColorTable();
    benchmark::DoNotOptimize(list.ColorTable.data());
  }
}
BENCHMARK(BM_BuildColorTable)->Unit(benchmark::kMicrosecond);

void BM_PrepareAll(benchmark::State& state) {
  TPictureCollection list;
  // Loading stays outside the timing; each iteration prepares the same items again.
  list.LoadArchive(Archive().Raw);
  for (auto _ : state) list.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
}
BENCHMARK(BM_PrepareAll)->Unit(benchmark::kMicrosecond);

// Everything start-up does with the archive, in memory.
void BM_LoadInMemory(benchmark::State& state) {
  const auto& archive = Archive();
  TPictureCollection list;
  for (auto _ : state) {
    // Items must be loaded before they can be prepared, so this order matters.
    list.LoadArchive(Inflate(archive.Packed));
    list.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
    list.BuildColorTable();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(archive.Raw.size()));
}
BENCHMARK(BM_LoadInMemory)->Unit(benchmark::kMicrosecond);

// The same through the packed-file protocol: the file read, the temporary file written, read
// back and deleted.
void BM_LoadFromDisk(benchmark::State& state) {
  // The process id keeps benches running at the same time from sharing a file.
  const auto path =
      std::filesystem::temp_directory_path() / ("bb-bench-" + std::to_string(::getpid()) + ".Dat");
  {
    // The inner scope closes the stream, so all bytes are written out before the first load opens
    // the file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(Archive().Packed.data()),
              std::streamsize(Archive().Packed.size()));
  }
  TPictureCollection list;
  for (auto _ : state) {
    // The list is filled inside the callback, while the inflated bytes are at hand; preparing
    // needs only the list and follows afterwards.
    LoadPackedFile(path, [&](const files::Path&, std::span<const uint8_t> inflated) {
      list.LoadArchive(inflated);
    });
    list.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
    list.BuildColorTable();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

void BM_FindImage(benchmark::State& state) {
  TPictureCollection list;
  list.LoadArchive(Archive().Raw);
  const std::vector<std::string>& names = Archive().Names;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(&list.FindImage(names[i]));
    // 7 shares no factor with 100, so every name is looked up once before any repeats: 0, 7, ...
    // 98, then 5.
    i = (i + 7) % names.size();
  }
}
BENCHMARK(BM_FindImage);

}  // namespace
}  // namespace bb
