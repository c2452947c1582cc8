#include "game/match.h"

#include <string>

#include "game/level.h"
#include "game/player.h"
#include "game/player_marks.h"
#include "game/round_clock.h"

namespace bb {

TMatch::TMatch(TPictureCollection& images, TMatchSetup setup)
    : TMatch(images, std::move(setup), TLaterStart{}) {
  Start();
}

TMatch::TMatch(TPictureCollection& images, TMatchSetup setup, TLaterStart)
    : images_(images), random_(std::move(setup.Random)), now_(setup.StartTick) {
  engine_.SetView(kMatchViewWidth, kMatchViewHeight);
  FMap = setup.Map;
  if (setup.MoreStarts.size() > size_t(kMaxSeats - kMinSeats))
    throw EMatchError("A match has at most " + std::to_string(kMaxSeats) + " seats");
  FStartPos.assign(setup.StartPos.begin(), setup.StartPos.end());
  FStartPos.insert(FStartPos.end(), setup.MoreStarts.begin(), setup.MoreStarts.end());
  FRules = setup.Rules;
  FMatchPhase = kMatchPlaying;
  if (setup.BeforeLevel) setup.BeforeLevel(engine_);
}

void TMatch::Start() {
  BuildLevel(*this);
  CreatePlayers(*this);
  CreatePlayerMarks(*this);
  CreateRoundClock(*this);
}

TMatch::~TMatch() {
  // The lists refer to sprites; the tree goes with the engine.
  FLevelSprites.clear();
  FPlayerList.clear();
  FPlayers.clear();
}

TPictureCollectionItem& TMatch::FindImage(const std::string& name) {
  return images_.FindImage(name);
}

void TMatch::Tick(uint32_t elapsedMs, int32_t lag, std::span<const TPlayerCommand> commands) {
  if (commands.size() != FPlayers.size())
    throw EMatchError("Commands for " + std::to_string(commands.size()) + " seats in a match of " +
                      std::to_string(FPlayers.size()));
  // The last tick's picture goes, and the sprites it still named with it.
  engine_.DropPaintList();
  cues_.clear();
  now_ += elapsedMs;
  ++ticks_;
  for (size_t i = 0; i < FPlayers.size(); ++i) FPlayers[i]->Command = commands[i];
  engine_.Update(lag);
  engine_.TimePass();
  // Killed sprites leave the tree now; those the picture shows are kept until it is drawn.
  engine_.Settle();
}

std::vector<int32_t> TMatch::Places() const {
  // How long ago each seat fell (0 standing); the clock may wrap, the ages do not.
  std::vector<int64_t> fell;
  for (const TPlayerSprite* player : FPlayers)
    fell.push_back(!player->Defeated   ? -1
                   : player->DeadShown ? int64_t(uint32_t(now_ - player->DeathTick))
                                       : 0);
  std::vector<int32_t> places;
  for (const int64_t age : fell) {
    int32_t ahead = 0;
    if (age >= 0)
      for (const int64_t other : fell) ahead += other < age ? 1 : 0;
    places.push_back(1 + ahead);
  }
  return places;
}

void TMatch::Draw(TSurface& canvas) {
  engine_.SetSurface(&canvas);
  // The frame picture goes down first; what the tick showed (fire shown at once during the
  // step, then everything the time pass reached) is painted over it in that order.
  Ground.Draw(canvas, FindImage("Frame"), &engine_);
}

}  // namespace bb
