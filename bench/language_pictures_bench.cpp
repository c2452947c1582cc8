// Switching the language of the art's pictures, as the options screen does: the built English
// pictures read, checked and shown in the game's prepared items, and the originals again.
#include <benchmark/benchmark.h>

#include "resources/language_pictures.h"
#include "resources/load_resources.h"

namespace bb {
namespace {

void BM_SwitchLanguagePictures(benchmark::State& state) {
  TPictureCollection images;
  ReadArchiveFile(images, BB_BINARY_DIR);
  images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
  TLanguagePictures pictures;
  for (auto _ : state) {
    pictures.Show(images, BB_BINARY_DIR, "en");
    pictures.Show(images, BB_BINARY_DIR, "");
    benchmark::DoNotOptimize(images.FindImage("title").Picture.Pixels.data());
  }
}
BENCHMARK(BM_SwitchLanguagePictures)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bb
