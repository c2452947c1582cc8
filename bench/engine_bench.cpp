// The sprite engine's frame: stepping and painting a screenful of keyed, animated image sprites
// on an 800 x 600 memory surface, measured against the floor of one whole-frame memcpy. The
// counter "memcpy_frames" says how many such copies one engine frame costs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/bench_floor.h"
#include "platform/color.h"
#include "platform/surface.h"
#include "sprites/image_sprite.h"

namespace bb {
namespace {

constexpr int32_t kFrameWidth = 800, kFrameHeight = 600;

// Four 40 x 40 frames: a disc on a key-coloured (magenta) background, so about a fifth of every
// pattern is left out by the key.
TPictureCollectionItem MakeDiscStrip() {
  TPictureCollectionItem item;
  item.Picture.ClassName = "TDIB";
  item.Picture.Width = 160;
  item.Picture.Height = 40;
  item.Picture.BitCount = 24;
  item.Picture.Pixels.resize(160 * 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 160; ++x) {
      const int32_t dx = x % 40 - 20, dy = y - 20;
      const bool inside = dx * dx + dy * dy < 400;
      item.Picture.Pixels[size_t(y) * 160 + size_t(x)] =
          inside ? 0x00204080u + uint32_t(x / 40) * 0x100000u : 0x00FF00FFu;
    }
  item.PatternWidth = item.PatternHeight = 40;
  item.SetTransparentColor(RGB(255, 0, 255));
  item.Prepare();
  return item;
}

void BM_EngineFrame(benchmark::State& state) {
  const int32_t count = int32_t(state.range(0));
  TPictureCollectionItem image = MakeDiscStrip();
  TSurface backBuffer(kFrameWidth, kFrameHeight);
  TSpriteEngine engine;
  engine.SetSurface(&backBuffer);
  for (int32_t i = 0; i < count; ++i) {
    auto* s = NewSprite<TImageSprite>(engine);
    s->Image = &image;
    s->Width = s->Height = 40;
    // Spread over the screen on a 20-pixel lattice, some hanging over the edges.
    s->X = (i * 37) % (kFrameWidth + 40) - 20;
    s->Y = (i * 53) % (kFrameHeight + 40) - 20;
    s->SetZ(i % 7);
    s->FrameCount = image.PatternTotal();
    s->LoopFrames = true;
    s->FrameSpeed = 0.1 + 0.01 * (i % 5);
    s->Wrap = i % 3 == 0;
  }
  for (auto _ : state) {
    engine.Update(1);
    engine.RenderAll();
    benchmark::DoNotOptimize(backBuffer.Pixels());
    benchmark::ClobberMemory();
  }
  state.counters["painted"] = engine.PaintCount;
  // (time per frame) / (time of one memcpy of the frame).
  state.counters["memcpy_frames"] = MemcpyFramesCounter();
}
BENCHMARK(BM_EngineFrame)->Arg(400);

void BM_FrameMemcpyFloor(benchmark::State& state) {
  std::vector<uint16_t> from(kFrameBytes / 2, 0x1234), to(kFrameBytes / 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_FrameMemcpyFloor);

}  // namespace
}  // namespace bb
