#include "game/player.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/bomb.h"
#include "game/level.h"
#include "game/picture_sprite.h"
#include "game/saturate.h"
#include "platform/geometry.h"
#include "sprites/pixel_math.h"

namespace bb {

namespace {

// Where a walking player's depth changes row: 16 pixels after leaving a row's top.
constexpr double kDepthRowOffsetPx = 16;
// The figure's first walking picture for each facing (down, right, left, up; right when the
// player has not moved yet).
int32_t FacingBase(uint8_t direction) {
  switch (direction) {
    case kDirUp:
      return 12;
    case kDirDown:
      return 0;
    case kDirLeft:
      return 8;
    default:
      return 4;
  }
}

// The figures of the first two seats are crossed over: the first player shows "player2".
constexpr const char* kFigures[kMaxSeats] = {"player2", "player1", "player3", "player4"};
constexpr const char* kDeadFigures[kMaxSeats] = {"dead", "dead", "dead3", "dead4"};
constexpr const char* kTags[kMaxSeats] = {"Player1", "Player2", "Player3", "Player4"};

// A seat of the match, held to the seats there are.
size_t SeatIndex(int32_t seat) { return size_t(std::clamp(seat, 0, kMaxSeats - 1)); }

TPlayerSprite& MakePlayer(TGameHub& hub, int32_t seat) {
  const TStartingTraits traits = StartingTraits(seat);
  auto* player = NewSprite<TPlayerSprite>(hub.Engine(), hub);
  TPictureCollectionItem& figure = hub.FindImage(FigureOf(seat));
  player->Body->Image = &figure;
  player->Body->Width = figure.Width();
  player->Body->Height = figure.Height();
  player->Body->FrameCount = figure.PatternTotal();
  player->Power = traits.Power;
  player->Speed = traits.Speed;
  player->MaxBombs = traits.MaxBombs;

  // A start position off the grid would put the player, its figure and its bombs off the
  // screen: it is held to the grid's last cell.
  const TPoint start = hub.GetStartPos(seat);
  const int32_t sx = std::clamp<int32_t>(start.X, 0, int32_t(kMaxX - kMinX));
  const int32_t sy = std::clamp<int32_t>(start.Y, 0, int32_t(kMaxY - kMinY));
  // A "P" taller than a cell stands on the cell's bottom edge; no more than a cell, so the
  // player stays on the screen whatever the archive claims.
  const int32_t patternHeight = player->Image->PatternHeight;
  const int32_t rise = patternHeight > kCellPx ? std::min(patternHeight - kCellPx, kCellPx) : 0;
  player->X = sx + kMinX;
  player->Y = sy + kMinY - rise;

  player->Seat = seat;
  player->Stopped = false;
  hub.FPlayerList.push_back({kTags[SeatIndex(seat)], player});
  return *player;
}

}  // namespace

TStartingTraits StartingTraits(int32_t seat) {
  // Odd seats (1, 3) are runners, even seats (2, 4) bombers.
  if (SeatIndex(seat) % 2 == 0) return {kRunnerSpeed, 1, 1};
  return {kBomberSpeed, 2, 1};
}

const char* FigureOf(int32_t seat) { return kFigures[SeatIndex(seat)]; }

const char* DeadFigureOf(int32_t seat) { return kDeadFigures[SeatIndex(seat)]; }

TPoint NearestCell(double x, double y) {
  int32_t col = TruncToPixel(x - kGridLeft) / kCellPx;
  if (x - (kGridLeft + double(kCellPx) * col) > kCellPx / 2) ++col;
  int32_t row = TruncToPixel(y - kGridTop) / kCellPx;
  if (y - (kGridTop + double(kCellPx) * row) > kCellPx / 2) ++row;
  return {col, row};
}

TPlayerSprite::TPlayerSprite(TSprite* parent, TGameHub& hub) : TImageSprite(parent), hub_(hub) {
  SetKindTag(uint8_t(kKind));
  // Every image first: a missing one leaves no half-made figure behind.
  TPictureCollectionItem& figure = hub.FindImage("player2");
  TPictureCollectionItem& shadow = hub.FindImage("shadow");
  TPictureCollectionItem& box = hub.FindImage("P");

  Body = NewSprite<TPictureSprite>(*parent);
  Body->Image = &figure;
  Body->Width = figure.Width();
  Body->Height = figure.Height();
  Body->FrameCount = figure.PatternTotal();
  Body->SetZ(3);

  Shadow = &shadow;
  Image = &box;
  Width = box.Width() - 4;
  Height = box.Height() - 4;
  SetZ(1);
  BombTick = WalkTick = hub.Now();
}

void TPlayerSprite::Step(int32_t lag) {
  // Once the match is over (this player or the other ended it in this update) nobody acts.
  if (Stopped || hub_.FMatchPhase == kMatchOver) return;
  const uint32_t now = hub_.Now();
  if (Defeated) {
    // The delay runs from the dead figure's first showing, never from an unset DeathTick.
    if (DeadShown && MoreThanPassed(now, DeathTick, kDefeatDelayMs) && DecidesTheMatch(now))
      EndMatch();
    return;
  }
  hub_.FStats.BeginUpdate(Seat);
  const TPlayerCommand controls = AilingControls(now);
  StepLength = (Disease == kDiseaseCrawl ? std::min(Speed, kCrawlSpeed) : Speed) / 1000 * lag;
  OldX = X;
  OldY = Y;
  Moving = false;

  if (controls.Up) {
    Direction = kDirUp;
    Y = std::max(Y - StepLength, kMinY);
  } else if (controls.Down) {
    Direction = kDirDown;
    Y = std::min(Y + StepLength, kMaxY);
  } else if (controls.Left) {
    Direction = kDirLeft;
    X = std::max(X - StepLength, kMinX);
  } else if (controls.Right) {
    Direction = kDirRight;
    X = std::min(X + StepLength, kMaxX);
  }
  Moving = controls.Up || controls.Down || controls.Left || controls.Right;

  UpdateDepth(X, Y);
  CheckHits();

  // With the remote, holding the key sets bombs off: a bomb is laid only as the key goes down.
  const bool mayLay = !HasRemote || !BombHeld;
  if (controls.Bomb && mayLay && CanPlaceBomb(X, Y) &&
      MoreThanPassed(now, BombTick, kBombPauseMs) && BombCount < MaxBombs) {
    BombTick = now;
    Bombs.push_back(NewSprite<TBombSprite>(hub_.Engine(), hub_, *this));
    hub_.FStats.CountBombLaid(Seat);
    hub_.Cue(TSoundEvent::BombLaid);
  }
  if (HasRemote || BombHeld) HoldRemote(now, controls.Bomb);
}

TPlayerCommand TPlayerSprite::AilingControls(uint32_t now) {
  TPlayerCommand controls = Command;
  if (Disease == kDiseaseNone) return controls;
  if (MoreThanPassed(now, DiseaseTick, kDiseaseMs)) {
    Disease = kDiseaseNone;
    return controls;
  }
  if (Disease == kDiseaseReversed) {
    std::swap(controls.Up, controls.Down);
    std::swap(controls.Left, controls.Right);
  } else if (Disease == kDiseaseBombs) {
    controls.Bomb = true;
  }
  return controls;
}

void TPlayerSprite::HoldRemote(uint32_t now, bool held) {
  if (!held) {
    BombHeld = false;
    return;
  }
  if (!BombHeld) {
    BombHeld = true;
    BombHeldTick = now;
    return;
  }
  if (!MoreThanPassed(now, BombHeldTick, kRemoteHoldMs - 1)) return;
  // Held on, the next waiting bomb goes off after as long again.
  BombHeldTick = now;
  for (TBombSprite* bomb : Bombs)
    if (bomb && bomb->Remote && !bomb->Exploded) {
      hub_.Cue(TSoundEvent::RemoteDetonated);
      bomb->Explode();
      break;
    }
}

void TPlayerSprite::MeetBomb(TBombSprite& bomb) {
  // A fresh bomb lets everybody over it until its owner has stepped away.
  if (bomb.OwnerNear || PassesBombs) return;
  if (CanKick && Moving && bomb.SlideDirection == kDirNone) {
    const bool ahead =
        (Direction == kDirUp && bomb.Y < OldY) || (Direction == kDirDown && bomb.Y > OldY) ||
        (Direction == kDirLeft && bomb.X < OldX) || (Direction == kDirRight && bomb.X > OldX);
    if (ahead && bomb.Kick(Direction)) hub_.Cue(TSoundEvent::Kicked);
  }
  Block();
}

bool TPlayerSprite::DecidesTheMatch(uint32_t now) const {
  // The fall that leaves at most one player standing decides: this player's, when it and the
  // ones that fell before it (or with it) are all but one of the seats. With two seats every
  // fall is that one.
  const uint32_t age = now - DeathTick;
  int32_t fallen = 0;
  for (const TPlayerSprite* player : hub_.FPlayers)
    if (player->Defeated && player->DeadShown && uint32_t(now - player->DeathTick) >= age) ++fallen;
  return fallen >= hub_.SeatCount() - 1;
}

void TPlayerSprite::EndMatch() {
  // Both players stay in the tree until the program ends: the form, the result screen and the
  // other player's bombs go on reading them, and nothing is stepped or painted after this frame,
  // so the last picture is the one a removed player would have left as well.
  hub_.FMatchPhase = kMatchOver;
  hub_.Cue(TSoundEvent::Result);
}

void TPlayerSprite::Block() {
  X = OldX;
  Y = OldY;
}

bool TPlayerSprite::PushBox(TObjectSprite& body) {
  int32_t dc = 0, dr = 0;
  switch (Direction) {
    case kDirUp:
      dr = -1;
      break;
    case kDirDown:
      dr = 1;
      break;
    case kDirLeft:
      dc = -1;
      break;
    case kDirRight:
      dc = 1;
      break;
    default:
      return false;
  }
  const int32_t c = body.Col, r = body.Row, tc = c + dc, tr = r + dr;
  if (!InGrid(c, r) || !InGrid(tc, tr)) return false;
  TMapCell& from = hub_.FMap[size_t(c)][size_t(r)];
  TMapCell& to = hub_.FMap[size_t(tc)][size_t(tr)];
  // Only an empty cell or a walk-through obstacle takes the box; a negative value counts as
  // occupied.
  if (to.Obstacle != 0 && to.Obstacle != kWalkThroughObstacle) return false;

  const int32_t obstacle = from.Obstacle;
  from.Obstacle = 0;
  from.Pushable = 0;
  from.Breakable = 0;
  TImageSprite& view = *body.View;
  view.SetZ(SaturatedAdd(Body->Z(), -4));
  body.Col = tc;
  body.Row = tr;
  body.X = CellX(tc);
  body.Y = CellY(tr);
  view.X = CellX(tc);
  view.Y = double(CellY(tr) + kCellPx) - (view.Image ? view.Image->Height() : 0);
  to.Obstacle = obstacle;
  to.Pushable = 1;
  to.Breakable = 1;
  return true;
}

void TPlayerSprite::Hit(TSprite& other, bool& /*done*/) {
  if (auto* bomb = KindCast<TBombSprite>(&other)) {
    MeetBomb(*bomb);
    // Still on it after the step: walked onto it, or held there once it closed.
    if (Overlaps(GetBounds(), bomb->GetBounds())) hub_.FStats.StandsOnBomb(Seat, !bomb->OwnerNear);
  } else if (auto* player = KindCast<TPlayerSprite>(&other)) {
    // The disease passes on by touch to a player who has none.
    if (Disease != kDiseaseNone && player->Disease == kDiseaseNone && !player->Defeated &&
        !MoreThanPassed(hub_.Now(), DiseaseTick, kDiseaseMs)) {
      player->Disease = Disease;
      player->DiseaseTick = hub_.Now();
      hub_.Cue(TSoundEvent::Infected);
    }
  } else if (auto* body = KindCast<TObjectSprite>(&other)) {
    const TImageSprite* view = body->View;
    const bool box = view && view->Image && view->Image->Name() == "box";
    if (box && InGrid(body->Col, body->Row) &&
        hub_.FMap[size_t(body->Col)][size_t(body->Row)].Pushable != 0) {
      // The box jumps a whole cell; the player walks on into the space it left.
      if (!PushBox(*body)) Block();
    } else if (!view || view->FirstFrame != kWalkThroughObstacle - 1) {
      Block();
    }
  }
  SlideAroundObject(other);
  Body->X = X - BodyOffsetX;
  Body->Y = Y - kBodyOffsetY;
}

void TPlayerSprite::SlideAroundObject(TSprite& other) {
  auto* body = KindCast<TObjectSprite>(&other);
  if (!body) return;
  // Each nudge is held to the walking bounds: a corner at the grid's edge must not push the
  // player off it.
  auto nudgeX = [&](double by) { X = std::clamp(X + by, kMinX, kMaxX); };
  auto nudgeY = [&](double by) { Y = std::clamp(Y + by, kMinY, kMaxY); };
  auto near = [](double overlap) { return overlap >= 0 && overlap <= kSlideReachPx; };
  switch (Direction) {
    case kDirUp:
    case kDirDown:
      if (near((X + kFootprintPx) - body->X)) nudgeX(-kSlidePx);
      if (near((body->X + body->Width) - X)) nudgeX(kSlidePx);
      break;
    case kDirLeft:
    case kDirRight:
      // Walking sideways eases both ways, measured like the up-and-down case: up when the
      // player's feet catch an obstacle's top, down when its head catches an obstacle's
      // bottom.
      if (near((Y + kFootprintPx) - body->Y)) nudgeY(-kSlidePx);
      if (near((body->Y + body->Height) - Y)) nudgeY(kSlidePx);
      break;
    default:
      break;
  }
}

bool TPlayerSprite::CanPlaceBomb(double x, double y) const {
  const TPoint cell = NearestCell(x, y);
  return std::none_of(Bombs.begin(), Bombs.end(), [&](const TBombSprite* bomb) {
    return bomb && bomb->Col == cell.X && bomb->Row == cell.Y;
  });
}

void TPlayerSprite::UpdateDepth(double /*x*/, double y) {
  const int32_t row = TruncToPixel((y - kDepthRowOffsetPx) / kCellPx);
  SetZ(0);
  Body->SetZ(SaturatedAdd(SaturatedAdd(0, 2 * int64_t(row)), 3));
}

void TPlayerSprite::Elapse() {
  const uint32_t now = hub_.Now();
  if (!Defeated) {
    const int32_t base = FacingBase(Direction);
    Body->FramePos = base;
    if (std::abs(int64_t(WalkFrame) - base) >= 4) WalkFrame = base;
    if (Moving) {
      Body->FramePos = WalkFrame;
      if (MoreThanPassed(now, WalkTick, kWalkPictureMs)) {
        ++WalkFrame;
        WalkTick = now;
      }
    }
  } else if (!DeadShown) {
    TPictureCollectionItem& dead = hub_.FindImage(DeadFigureOf(Seat));
    Body->Image = &dead;
    Body->FrameCount = 2;
    Body->Width = dead.Width();
    Body->Height = dead.Height();
    Body->LoopFrames = true;
    Body->FirstFrame = 0;
    // The walking picture's number is no pattern of the dead figure: start it on its first.
    Body->FramePos = 0;
    Body->FrameSpeed = 0.03;
    DeathTick = now;
    DeadShown = true;
  }
}

void TPlayerSprite::Paint() {
  if (Shadow && Engine() && Engine()->Surface())
    Shadow->DrawPattern(*Engine()->Surface(), TruncToPixel(Body->X),
                        TruncToPixel(Body->Y + kShadowOffsetY), 0);
}

void CreatePlayers(TGameHub& hub) {
  const int32_t seats = int32_t(hub.FStartPos.size());
  if (seats < kMinSeats || seats > kMaxSeats)
    throw ERangeError("A match has " + std::to_string(kMinSeats) + " to " +
                      std::to_string(kMaxSeats) + " seats, not " + std::to_string(seats));
  hub.FPlayers.clear();
  for (int32_t seat = 0; seat < seats; ++seat) hub.FPlayers.push_back(&MakePlayer(hub, seat));
  const TMatchRules& rules = hub.FRules;
  const int32_t hitPoints =
      rules.HitPointCap > 0 ? std::min(kStartHitPoints, rules.HitPointCap) : kStartHitPoints;
  const TPlayerSprite& first = *hub.FPlayers.front();
  for (TPlayerSprite* player : hub.FPlayers) {
    player->HitPoints = hitPoints;
    if (rules.EqualStarts) {
      player->Speed = first.Speed;
      player->Power = first.Power;
      player->MaxBombs = first.MaxBombs;
    }
  }
}

}  // namespace bb
