/*
 * Copies a match into plain values and writes such a copy as one line of JSON. CaptureMatchState
 * goes through the players, the engine's sprites and the grid and keeps no pointer to them, so a
 * state can still be compared or printed after the match has moved on. MatchStateLine works from
 * the copy alone. Capturing leaves Rounds unset; the round fields and the held power-ups reach the
 * line only if the caller fills it in.
 */
#include "app/match_state.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "game/bomb.h"
#include "game/goods.h"
#include "game/player.h"
#include "game/power_ups.h"

namespace bb {

namespace {

// Floor, not a plain cast, which rounds towards zero: a point half a cell left of the grid gives
// -0.5 and so column -1, where the cast would claim column 0.
int32_t ColumnAt(double x) { return int32_t(std::floor((x - kGridLeft) / kCellPx)); }
int32_t RowAt(double y) { return int32_t(std::floor((y - kGridTop) / kCellPx)); }

TPlayerState PlayerState(const TPlayerSprite* player) {
  TPlayerState state;
  // An empty seat gives a zero state instead of being skipped, so the index in Players remains the
  // seat.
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
  state.Held = HeldPowerUps(*player);
  return state;
}

}  // namespace

TMatchState CaptureMatchState(TMatch* match, uint8_t screen, uint32_t tick, int32_t frame,
                              std::span<const TSoundCue> sounds, std::span<const int32_t> score) {
  TMatchState state;
  state.Frame = frame;
  state.State = screen;
  state.Tick = tick;
  state.Sounds.assign(sounds.begin(), sounds.end());
  // The players by seat (two zero ones without a match), and a score for each.
  if (match) {
    // The two default zero players must go first, or a match of two would list four.
    state.Players.clear();
    for (const TPlayerSprite* player : match->FPlayers)
      state.Players.push_back(PlayerState(player));
  }
  // Sized by the players, not by the tally handed in: a score of {3} with two seats becomes {3,
  // 0}, and entries past the last seat are dropped.
  state.Score.assign(state.Players.size(), 0);
  std::copy_n(score.begin(), std::min(score.size(), state.Score.size()), state.Score.begin());
  if (!match) return state;
  TMatch& m = *match;
  TSpriteEngine& engine = m.Engine();
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    TSprite* sprite = engine.ChildAt(i);
    if (sprite->IsDead()) continue;
    if (const auto* bomb = KindCast<TBombSprite>(sprite)) {
      // Seat 0 is written as owner 1, which keeps 0 free for a bomb that belongs to no seat.
      state.Bombs.push_back({bomb->Col, bomb->Row, m.SeatOf(bomb->Owner) + 1});
    } else if (const auto* fire = KindCast<TFireSprite>(sprite)) {
      state.Fire.push_back({ColumnAt(fire->X), RowAt(fire->Y), fire->FirstFrame});
    } else if (const auto* goods = KindCast<TGoodsSprite>(sprite)) {
      // Measured from the middle of the picture, since its corner may hang over into a
      // neighbouring cell.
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

std::string MatchStateLine(const TMatchState& state) {
  using nlohmann::ordered_json;
  // The ordered kind of JSON keeps keys as they are inserted; the plain one would sort them by
  // name and change the line.
  ordered_json players = ordered_json::array();
  for (const TPlayerState& p : state.Players) {
    players.push_back({{"x", p.X},
                       {"y", p.Y},
                       {"hitPoints", p.HitPoints},
                       {"defeated", p.Defeated},
                       {"power", p.Power},
                       {"bombs", p.BombCount},
                       {"speed", p.Speed},
                       {"direction", p.Direction},
                       {"bombCount", p.BombCount},
                       {"maxBombs", p.MaxBombs},
                       {"figurePattern", p.FigurePattern}});
    if (state.Rounds) players.back()["held"] = p.Held;
  }
  ordered_json bombs = ordered_json::array();
  for (const TBombState& b : state.Bombs)
    bombs.push_back({{"col", b.Col}, {"row", b.Row}, {"owner", b.Owner}});
  ordered_json fire = ordered_json::array();
  for (const TFireState& f : state.Fire)
    fire.push_back({{"col", f.Col}, {"row", f.Row}, {"pattern", f.Pattern}});
  ordered_json powerups = ordered_json::array();
  for (const TPowerUpState& g : state.PowerUps)
    powerups.push_back({{"col", g.Col}, {"row", g.Row}, {"kind", g.Kind}, {"x", g.X}, {"y", g.Y}});
  ordered_json grid = ordered_json::array();
  // One inner array per column, so a reader of the line indexes the grid by column first, then
  // row.
  for (const auto& column : state.Grid) grid.push_back(column);
  ordered_json sounds = ordered_json::array();
  for (const TSoundCue& cue : state.Sounds) sounds.push_back(SoundEventName(cue.Event));
  // The library makes an object of a list whose elements are all pairs starting with a string, so
  // each entry here must keep that shape.
  ordered_json line = {{"frame", state.Frame}, {"state", state.State}, {"tick", state.Tick},
                       {"players", players},   {"bombs", bombs},       {"fire", fire},
                       {"powerups", powerups}, {"grid", grid},         {"sounds", sounds},
                       {"score", state.Score}};
  // Added after the other fields, so a run without rules prints the same line minus these keys.
  if (state.Rounds) {
    line["round"] = state.Rounds->Round;
    line["roundWins"] = state.Rounds->RoundWins;
    line["timeLeft"] = state.Rounds->TimeLeftMs;
  }
  return line.dump();
}

}  // namespace bb
