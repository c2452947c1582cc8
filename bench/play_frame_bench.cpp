// The real game's frame, with the real art and a real level, against the floor of one memcpy of
// the 960,000-byte frame measured in the same run:
//  - composing one busy play frame on the memory back buffer (the Frame picture, the level's
//    tiles and obstacles, two players with shadows, 10 bombs, 30 fire pieces, 10 power-ups,
//    the help texts, both hit-point blocks and the cursor);
//  - the whole frame tick (the same, plus the comparison with the last frame and handing it over);
//  - one engine Update of that match, per sprite;
//  - a headless match in which both players walk and bomb, rendering on, as a multiple of real
//    time (16 ms a frame).
// The counter "rasterised" says how many strings the font renderer had to draw during the timed
// loop: every text of the frame is cached, so it stays 0 for a frame that repeats.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "app/headless_game.h"
#include "bench/bench_floor.h"
#include "game/bomb.h"
#include "game/goods.h"
#include "game/level.h"
#include "game/player.h"
#include "platform/keys.h"

namespace bb {
namespace {

constexpr const char* kBusyLevel = "Warehouse";

// A match on the busy level, one frame in; data from the build tree.
std::unique_ptr<THeadlessGame> StartBusyMatch() {
  THeadlessOptions options;
  options.DataDir = BB_BINARY_DIR;
  auto game = std::make_unique<THeadlessGame>(options);
  game->Start();
  game->StartMatch("玩家一", "玩家二", kBusyLevel);
  game->RunFrame();
  return game;
}

int32_t CountObstacles(const TGameHub& hub) {
  int32_t n = 0;
  for (const auto& entry : hub.FLevelSprites) n += entry.Sprite && entry.Tag == "os";
  return n;
}

// Empty cells at least three cells (along either axis) away from both players, row by row.
std::vector<TPoint> FreeCellsAwayFromPlayers(const TGameHub& hub) {
  std::vector<TPoint> cells;
  const TPoint p1 = NearestCell(hub.Player(0)->X, hub.Player(0)->Y);
  const TPoint p2 = NearestCell(hub.Player(1)->X, hub.Player(1)->Y);
  const auto near = [](TPoint a, TPoint b) {
    return std::abs(a.X - b.X) < 3 && std::abs(a.Y - b.Y) < 3;
  };
  for (int32_t r = 0; r < kGridRows; ++r)
    for (int32_t c = 0; c < kGridColumns; ++c)
      if (hub.FMap[size_t(c)][size_t(r)].Obstacle == 0 && !near({c, r}, p1) && !near({c, r}, p2))
        cells.push_back({c, r});
  return cells;
}

// Lays 10 bombs, 30 fire pieces and 10 power-ups on free cells, none touching another or a
// player, so that with the clock held nothing explodes, burns out or is taken: every frame
// composes the same busy picture. Returns false when the level has too few free cells.
bool MakeBusy(TFormMain& form) {
  TMatch& match = *form.Match();
  const std::vector<TPoint> cells = FreeCellsAwayFromPlayers(match);
  if (cells.size() < 50) return false;
  size_t next = 0;
  for (int i = 0; i < 10; ++i, ++next) {
    auto* bomb = NewSprite<TBombSprite>(match.Engine(), match, *match.Player(0));
    bomb->Col = cells[next].X;
    bomb->Row = cells[next].Y;
    bomb->X = CellX(bomb->Col);
    bomb->Y = CellY(bomb->Row);
    bomb->OwnerNear = false;
    bomb->TileSprite->X = bomb->X - 2;
    bomb->TileSprite->Y = bomb->Y - 2;
  }
  for (int i = 0; i < 30; ++i, ++next) {
    auto* fire = NewSprite<TFireSprite>(match.Engine(), match);
    fire->X = CellX(cells[next].X);
    fire->Y = CellY(cells[next].Y);
    fire->FirstFrame = i % 3 == 0 ? kFireCentre : i % 3 == 1 ? kFireVertical : kFireHorizontal;
    fire->SetZ(kFireZ);
  }
  for (int i = 0; i < 10; ++i, ++next) {
    auto* goods = NewSprite<TGoodsSprite>(match.Engine(), match);
    goods->X = CellX(cells[next].X);
    goods->Y = CellY(cells[next].Y);
    goods->SetZ(ObstacleZ(cells[next].Y));
  }
  // The cursor in the middle of the field, as during play.
  form.DXDrawMouseMove(400, 300);
  return true;
}

struct TBusyFrame {
  std::unique_ptr<THeadlessGame> Game;
  bool Ready = false;
  TBusyFrame() : Game(StartBusyMatch()) { Ready = MakeBusy(Game->Form()); }
};

void ReportScene(benchmark::State& state, TFormMain& form) {
  state.counters["sprites"] = form.Engine().SpriteCount;
  state.counters["obstacles"] = CountObstacles(*form.Match());
  state.counters["painted"] = form.Engine().PaintCount;
}

// What the frame tick draws in play, without presenting. The engine's Update is measured on its
// own (BM_BusyEngineUpdate): the compose bench holds the tree still (see BM_BusyPlayFrameCompose).
// No clear to black first: the tick leaves it out under the opaque full-screen Frame picture.
void ComposePlayFrame(TFormMain& form) {
  form.DrawPlayFrame(1);
  form.FCursor->Paint();
}

void ComposeBusyFrames(benchmark::State& state, bool keepGround) {
  TBusyFrame busy;
  if (!busy.Ready) {
    state.SkipWithError("the busy level has too few free cells");
    return;
  }
  TFormMain& form = busy.Game->Form();
  form.Match()->Ground.Enabled = keepGround;
  TFontRenderer& fonts = form.DXDraw.Canvas().Fonts();
  // A root that does not move steps nobody: the play screen's drawing alone.
  form.Engine().Moves = false;
  ComposePlayFrame(form);  // every text of the frame is drawn once before timing
  const size_t rasterisedBefore = fonts.RasterisedCount();
  for (auto _ : state) {
    ComposePlayFrame(form);
    benchmark::DoNotOptimize(std::as_const(form.DXDraw.Surface()).Pixels());
    benchmark::ClobberMemory();
  }
  ReportScene(state, form);
  state.counters["rasterised"] = double(fonts.RasterisedCount() - rasterisedBefore);
  // Frames that began by putting back only what the last one drew over the kept picture.
  state.counters["partial"] = benchmark::Counter(double(form.Match()->Ground.PartialFrames()),
                                                 benchmark::Counter::kAvgIterations);
  state.counters["memcpy_frames"] = MemcpyFramesCounter();
}

void BM_BusyPlayFrameCompose(benchmark::State& state) { ComposeBusyFrames(state, true); }
BENCHMARK(BM_BusyPlayFrameCompose)->Unit(benchmark::kMicrosecond);

// The same frame with the frame picture and the floor tiles drawn again every time.
void BM_BusyPlayFrameComposeGroundRedrawn(benchmark::State& state) {
  ComposeBusyFrames(state, false);
}
BENCHMARK(BM_BusyPlayFrameComposeGroundRedrawn)->Unit(benchmark::kMicrosecond);

// The frame tick as the timer raises it: compose, compare with the last frame, hand it to the
// (headless) backend, keep it.
void BM_BusyPlayFrameTick(benchmark::State& state) {
  TBusyFrame busy;
  if (!busy.Ready) {
    state.SkipWithError("the busy level has too few free cells");
    return;
  }
  TFormMain& form = busy.Game->Form();
  for (auto _ : state) {
    form.DXTimerTimer(1);
    benchmark::ClobberMemory();
  }
  ReportScene(state, form);
  state.counters["memcpy_frames"] = MemcpyFramesCounter();
}
BENCHMARK(BM_BusyPlayFrameTick)->Unit(benchmark::kMicrosecond);

void BM_BusyEngineUpdate(benchmark::State& state) {
  TBusyFrame busy;
  if (!busy.Ready) {
    state.SkipWithError("the busy level has too few free cells");
    return;
  }
  TFormMain& form = busy.Game->Form();
  for (auto _ : state) form.Engine().Update(1);
  ReportScene(state, form);
  // Seconds per sprite per Update.
  state.counters["per_sprite"] = benchmark::Counter(
      double(form.Engine().SpriteCount),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BusyEngineUpdate)->Unit(benchmark::kMicrosecond);

// Both players walk the field in turns of 24 frames and lay bombs whenever they can; whoever
// runs low on hit points is healed, so the match stays busy for as long as it is timed.
class TBusyPlayers {
 public:
  explicit TBusyPlayers(THeadlessGame& game) : game_(game) {}

  void Drive(int64_t frame) {
    static constexpr uint16_t kWalk1[4] = {vk::Letter('G'), vk::Letter('F'), vk::Letter('D'),
                                           vk::Letter('R')};
    static constexpr uint16_t kWalk2[4] = {vk::Left, vk::Up, vk::Right, vk::Down};
    THeadlessBackend& backend = game_.Backend();
    const size_t turn = size_t(frame / 24) % 4;
    for (size_t i = 0; i < 4; ++i) {
      backend.SetKey(kWalk1[i], i == turn);
      backend.SetKey(kWalk2[i], i == (turn + size_t(frame / 96)) % 4);
    }
    backend.SetKey(vk::Letter('A'), frame % 8 < 4);
    backend.SetKey(vk::Slash, frame % 8 >= 4);
    TFormMain& form = game_.Form();
    for (TPlayerSprite* player : form.Match()->FPlayers)
      if (player && player->HitPoints < 5 && !player->Defeated) player->HitPoints = kStartHitPoints;
  }

 private:
  THeadlessGame& game_;
};

void BM_HeadlessBusyMatch(benchmark::State& state) {
  auto game = StartBusyMatch();
  TBusyPlayers players(*game);
  int64_t frame = 0, painted = 0;
  for (auto _ : state) {
    players.Drive(frame++);
    if (!game->RunFrame() || game->Form().FGameState != kStatePlaying) {
      state.SkipWithError("the match ended");
      return;
    }
    painted += game->Form().Engine().PaintCount;
  }
  state.counters["sprites"] = game->Form().Engine().SpriteCount;
  state.counters["painted_avg"] = double(painted) / double(std::max<int64_t>(frame, 1));
  // Frames of 16 ms simulated per second of running: the multiple of real time.
  state.counters["x_realtime"] =
      benchmark::Counter(0.016, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["rasterised"] = double(game->Form().DXDraw.Canvas().Fonts().RasterisedCount());
}
BENCHMARK(BM_HeadlessBusyMatch)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace bb
