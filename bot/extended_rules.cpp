#include "bot/extended_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bot/resting_place.h"
#include "game/bomb.h"
#include "game/level.h"
#include "game/player.h"
#include "game/round_clock.h"

namespace bb::bot {

namespace {

// The first frame k >= 1 in which more than limitMs will have passed since a moment ageMs ago.
int32_t FirstFrameAfter(uint32_t ageMs, uint32_t limitMs) {
  if (ageMs > limitMs) return 1;
  return int32_t((limitMs - ageMs) / uint32_t(kTickMs)) + 1;
}

// The disease still holds in the next frame (the player's step ends it first thing when not).
bool IllNextFrame(const TPlayerSprite& player, uint32_t now) {
  return player.Disease != kDiseaseNone &&
         !MoreThanPassed(now + uint32_t(kTickMs), player.DiseaseTick, kDiseaseMs);
}

TPoint SlideStep(uint8_t direction) {
  switch (direction) {
    case kDirUp:
      return {0, -1};
    case kDirDown:
      return {0, 1};
    case kDirLeft:
      return {-1, 0};
    case kDirRight:
      return {1, 0};
    default:
      return {0, 0};
  }
}

// A sliding bomb goes on into (col, row): the game's own test, an obstacle other than grass, a
// bomb lying or sliding there, or a player's body stopping it.
bool SlidesInto(TGameHub& hub, const TBombSprite& self, int32_t col, int32_t row) {
  if (!InGrid(col, row)) return false;
  const TMapCell& cell = hub.FMap[size_t(col)][size_t(row)];
  if (cell.Obstacle > 0 && cell.Obstacle != kWalkThroughObstacle) return false;
  TSpriteEngine& engine = hub.Engine();
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    const TSprite* sprite = engine.ChildAt(i);
    if (sprite == &self || sprite->IsDead()) continue;
    if (const auto* bomb = KindCast<TBombSprite>(sprite)) {
      const TPoint step = SlideStep(bomb->SlideDirection);
      if ((bomb->Col == col && bomb->Row == row) ||
          (bomb->Col + step.X == col && bomb->Row + step.Y == row))
        return false;
    }
  }
  const double x = CellX(col), y = CellY(row);
  for (const TPlayerSprite* player : hub.FPlayers)
    if (!player->Defeated && player->X < x + kCellPx && player->X + player->Width > x &&
        player->Y < y + kCellPx && player->Y + player->Height > y)
      return false;
  return true;
}

// The cell a sliding bomb bursts on when it goes off in frame burst: where it stops, or where
// it is by then.
int32_t SlideBurstCell(TGameHub& hub, const TBombSprite& bomb, int32_t burst) {
  const TPoint step = SlideStep(bomb.SlideDirection);
  int32_t col = bomb.Col, row = bomb.Row;
  double run = 0;  // pixels from the bomb to (col, row)
  if (bomb.X != CellX(col) || bomb.Y != CellY(row)) {
    col += step.X;
    row += step.Y;
    run = std::abs(CellX(col) - bomb.X) + std::abs(CellY(row) - bomb.Y);
  }
  const double reach = kSlidePxPerLag * burst;
  while (run < reach && SlidesInto(hub, bomb, col + step.X, row + step.Y)) {
    col += step.X;
    row += step.Y;
    run += kCellPx;
  }
  if (run <= reach) return CellIndex(col, row);
  const double back = run - reach;
  return NearestCellIndex(CellX(col) - step.X * back, CellY(row) - step.Y * back);
}

}  // namespace

double WalkSpeed(const TPlayerSprite& player, uint32_t now) {
  if (player.Disease == kDiseaseCrawl && IllNextFrame(player, now))
    return std::min(player.Speed, kCrawlSpeed);
  return player.Speed;
}

void ReadPlayerExtras(const TPlayerSprite& player, uint32_t now, TBoardPlayer& out) {
  out.CanKick = player.CanKick;
  out.HasRemote = player.HasRemote;
  out.PassesBombs = player.PassesBombs;
  out.Shielded = player.Shielded;
  out.Disease = 0;
  out.DiseaseFrames = 0;
  if (IllNextFrame(player, now)) {
    out.Disease = player.Disease;
    out.DiseaseFrames = int32_t((kDiseaseMs - (now - player.DiseaseTick)) / uint32_t(kTickMs));
  }
  out.HoldFireFrame =
      player.BombHeld ? FirstFrameAfter(now - player.BombHeldTick, kRemoteHoldMs - 1) : 0;
}

void ReadBombExtras(TGameHub& hub, const TBombSprite& bomb, const TBoard& board, TBoardBomb& out) {
  out.FuseFrame = out.ExplodeFrame;
  if (bomb.Remote) {
    out.Remote = true;
    const int32_t last = FirstFrameAfter(board.Now - bomb.PlacedTick, kRemoteFuseMs);
    int32_t first = last;
    const TPlayerSprite* owner = bomb.Owner;
    if (owner && !owner->Defeated) {
      // The owner's hold sets off its waiting bombs oldest first, one a hold.
      int32_t rank = 0;
      for (const TBombSprite* other : owner->Bombs) {
        if (other == &bomb) break;
        if (other && other->Remote && !other->Exploded) ++rank;
      }
      out.RemoteRank = rank;
      const TBoardPlayer& holder = board.Players[size_t(out.Owner)];
      const int32_t next = holder.HoldFireFrame > 0 ? holder.HoldFireFrame : kRemotePressFrames;
      first = std::min(last, next + rank * kRemoteHoldFrames);
    }
    out.ExplodeFrame = first;
    out.WaitFrames = last - first;
  }
  if (bomb.SlideDirection != kDirNone) {
    out.SlideFrom = out.Cell;
    out.Cell = SlideBurstCell(hub, bomb, out.ExplodeFrame);
  }
}

void ReadClosing(TGameHub& hub, TBoard& out) {
  out.Closing = false;
  if (!hub.FRules.SuddenDeath || hub.FRules.TimeLimitS <= 0) return;
  const TRoundClockSprite* clock = FindRoundClock(hub);
  if (!clock) return;
  // The clock steps once a frame: the first block drops in the first frame the time is up, the
  // next ones each in the first frame more than 149 ms after the one before.
  const int32_t every = FirstFrameAfter(0, kClosingStepMs - 1);
  int32_t frame = 1;
  if (clock->Closing) {
    frame = FirstFrameAfter(out.Now - clock->ClosedTick, kClosingStepMs - 1);
  } else {
    const uint32_t passed = out.Now - clock->StartTick, limit = hub.FRules.TimeLimitMs();
    if (passed < limit)
      frame = int32_t((limit - passed + uint32_t(kTickMs) - 1) / uint32_t(kTickMs));
  }
  if (frame > kClosingSightFrames) return;
  out.Closing = true;
  out.ClosingFrame.fill(kForever);
  const TClosingOrder& order = ClosingOrder();
  for (int32_t i = std::max(clock->Closed, 0); i < kCells && frame <= kClosingSightFrames; ++i) {
    const TPoint c = order.Cells[i];
    const TMapCell& m = hub.FMap[size_t(c.X)][size_t(c.Y)];
    // A cell fire cannot open is passed over without a block.
    if (m.Obstacle > 0 && m.Breakable == 0 && m.Obstacle != kWalkThroughObstacle) continue;
    out.ClosingFrame[size_t(CellIndex(c.X, c.Y))] = frame;
    frame += every;
  }
}

bool PassesBombs(const TBoard& board, int32_t seat) {
  return seat >= 0 && seat < kMaxSeats && board.Players[size_t(seat)].PassesBombs;
}

bool EnterableFor(const TBoard& board, int32_t col, int32_t row, int32_t seat) {
  if (!PassesBombs(board, seat)) return Enterable(board, col, row);
  if (!InGrid(col, row)) return false;
  const TTerrain t = board.At(CellIndex(col, row)).Terrain;
  return t == TTerrain::Free || t == TTerrain::WalkThrough;
}

}  // namespace bb::bot
