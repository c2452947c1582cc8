#include "app/match_state.h"

#include <cmath>

#include "game/bomb.h"
#include "game/goods.h"
#include "game/player.h"

namespace bb {

namespace {

int32_t ColumnAt(double x) { return int32_t(std::floor((x - kGridLeft) / kCellPx)); }
int32_t RowAt(double y) { return int32_t(std::floor((y - kGridTop) / kCellPx)); }

TPlayerState PlayerState(const TPlayerSprite* player) {
  TPlayerState state;
  if (!player) return state;
  state.X = player->X;
  state.Y = player->Y;
  state.HitPoints = player->HitPoints;
  state.Defeated = player->Defeated;
  state.Power = player->Power;
  state.BombCount = player->BombCount;
  state.MaxBombs = player->MaxBombs;
  state.Speed = player->Speed;
  state.Direction = player->Direction;
  state.FigurePattern = player->Body ? player->Body->FrameIndex() : 0;
  return state;
}

}  // namespace

TMatchState CaptureMatchState(TMatch* match, uint8_t screen, uint32_t tick, int32_t frame,
                              std::span<const TSoundCue> sounds, std::array<int32_t, 2> score) {
  TMatchState state;
  state.Score = score;
  state.Frame = frame;
  state.State = screen;
  state.Tick = tick;
  state.Sounds.assign(sounds.begin(), sounds.end());
  if (!match) return state;
  TMatch& m = *match;
  state.Players = {PlayerState(m.FPlayer1), PlayerState(m.FPlayer2)};
  TSpriteEngine& engine = m.Engine();
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    TSprite* sprite = engine.ChildAt(i);
    if (sprite->IsDead()) continue;
    if (const auto* bomb = dynamic_cast<const TBombSprite*>(sprite)) {
      const int32_t owner = bomb->Owner == m.FPlayer1 ? 1 : bomb->Owner == m.FPlayer2 ? 2 : 0;
      state.Bombs.push_back({bomb->Col, bomb->Row, owner});
    } else if (const auto* fire = dynamic_cast<const TFireSprite*>(sprite)) {
      state.Fire.push_back({ColumnAt(fire->X), RowAt(fire->Y), fire->FirstFrame});
    } else if (const auto* goods = dynamic_cast<const TGoodsSprite*>(sprite)) {
      state.PowerUps.push_back({ColumnAt(goods->X + goods->Width / 2.0),
                                RowAt(goods->Y + goods->Height / 2.0), goods->Kind, goods->X,
                                goods->Y});
    }
  }
  for (int32_t c = 0; c < kGridColumns; ++c)
    for (int32_t r = 0; r < kGridRows; ++r)
      state.Grid[size_t(c)][size_t(r)] = m.FMap[size_t(c)][size_t(r)].Obstacle;
  return state;
}

}  // namespace bb
