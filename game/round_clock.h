#pragma once
// The clock of a round played to a time limit. When the time is up the round ends as a draw, or
// with sudden death the arena closes in: from the outer ring inwards, one cell every
// kClosingStepMs, a fire-proof steel block drops on every cell that is not one already, taking
// every hit point of a player under it, setting off a bomb there and burying a power-up or a box.
// Once every cell is closed nobody is left standing, so a round with a limit always ends. The
// clock is a sprite of the match (invisible, hit by nothing) so that snapshots, rollback and the
// checksum keep it with the rest of the world; a match without a limit has none.
#include <cstdint>

#include "game/game_hub.h"
#include "game/sprite_fields.h"
#include "game/sprite_kind.h"
#include "sprites/image_sprite.h"

namespace bb {

// One cell closes this often once sudden death has begun.
constexpr uint32_t kClosingStepMs = 150;
// The obstacle a closing cell becomes: the steel block, which fire never breaks.
constexpr int32_t kClosingObstacle = 6;

class TRoundClockSprite : public TImageSprite {
 public:
  static constexpr TSpriteKind kKind = TSpriteKind::RoundClock;
  TRoundClockSprite(TSprite* parent, TGameHub& hub, TBlankSprite);
  // A clock whose round starts now.
  TRoundClockSprite(TSprite* parent, TGameHub& hub);

  // When the round began.
  uint32_t StartTick = 0;
  // Sudden death has begun.
  bool Closing = false;
  // Cells of the closing order dealt with so far, and when the last one closed.
  int32_t Closed = 0;
  uint32_t ClosedTick = 0;
  using Fields = fields::List<
      fields::Value<&TRoundClockSprite::StartTick>, fields::Value<&TRoundClockSprite::Closing>,
      fields::Value<&TRoundClockSprite::Closed>, fields::Value<&TRoundClockSprite::ClosedTick>>;

  // The time limit, then sudden death or the draw; stepped after the players, whether or not it
  // is drawn (it never is).
  void Step(int32_t lag) override;
  void Paint() override {}

  // Milliseconds left of the round (0 once the time is up).
  int32_t TimeLeftMs() const;

 private:
  // Drops the block on the next open cell of the closing order; false when none is left.
  bool CloseNextCell();
  void CloseCell(int32_t col, int32_t row);

  TGameHub& hub_;
};

// The round's clock, or none (a match without a time limit).
const TRoundClockSprite* FindRoundClock(TGameHub& hub);
// Milliseconds left of the round; -1 without a time limit.
int32_t RoundTimeLeftMs(TGameHub& hub);
// Whether the arena has begun to close.
bool SuddenDeathBegun(TGameHub& hub);
// Makes the round's clock when the rules set a time limit.
void CreateRoundClock(TGameHub& hub);

// The cells in the order sudden death closes them: the outer ring clockwise from the top-left
// corner, then the next ring, to the middle. Every cell of the grid exactly once.
struct TClosingOrder {
  TPoint Cells[kGridColumns * kGridRows];
};
const TClosingOrder& ClosingOrder();

}  // namespace bb
