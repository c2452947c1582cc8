#include "app/match_session.h"

#include "game/player.h"
#include "resources/map_file.h"

namespace bb {

TMatchSession::TMatchSession(TPictureCollection& images, const TBindings& bindings,
                             int32_t syncTestDepth)
    : images_(images), bindings_(bindings), syncTestDepth_(syncTestDepth) {}

TMatchSession::~TMatchSession() { End(); }

void TMatchSession::Begin(const TMatchPlan& plan, uint32_t startTick, const TRandom& random,
                          std::function<void(TSpriteEngine&)> beforeLevel) {
  End();
  plan_ = plan;
  try {
    TMatchSetup setup;
    LoadMapFile(plan_.LevelFile, setup.Map, setup.StartPos, &levelMusic_);
    setup.StartTick = startTick;
    setup.Random = random;
    setup.BeforeLevel = std::move(beforeLevel);
    paused_ = false;
    match_ = std::make_unique<TMatch>(images_, std::move(setup));
    int32_t people = 0;
    for (const std::string& kind : plan_.Players) people += IsPersonKind(kind) ? 1 : 0;
    for (size_t seat = 0; seat < seats_.size(); ++seat)
      seats_[seat] = MakePlayerInput(
          plan_.Players[seat],
          TSeatContext{int32_t(seat), &bindings_, people, random.SeedValue(), &feed_});
  } catch (...) {
    End();
    throw;
  }
}

void TMatchSession::Rematch(uint32_t now, const TRandom& random,
                            std::function<void(TSpriteEngine&)> beforeLevel) {
  const TMatchPlan plan = plan_;
  End();
  Begin(plan, GameTime(now), random, std::move(beforeLevel));
}

void TMatchSession::End() {
  syncTest_.reset();
  syncGame_.reset();
  seats_ = {};
  match_.reset();
}

std::array<TPlayerCommand, 2> TMatchSession::SeatCommands(const TInput& devices) {
  std::array<TPlayerCommand, 2> commands{};
  for (size_t seat = 0; seat < seats_.size(); ++seat)
    if (seats_[seat]) commands[seat] = seats_[seat]->Command(devices, *match_);
  return commands;
}

bool TMatchSession::Frame(uint32_t now, int32_t lag, const TInput& devices, TSurface* canvas) {
  if (!match_) return false;
  if (paused_) {
    // The match clock keeps its time.
    clockOffset_ = now - match_->Now();
    return false;
  }
  lastCommands_ = SeatCommands(devices);
  const uint32_t elapsed = GameTime(now) - match_->Now();
  if (syncTestDepth_ > 0) {
    if (!syncGame_) {
      syncGame_ = std::make_unique<TMatchRollback>(*match_);
      syncTest_ = std::make_unique<net::TSyncTest>(*syncGame_, syncTestDepth_);
    }
    syncGame_->NextTick(elapsed, lag);
    syncTest_->Tick(lastCommands_[0].Bits(), lastCommands_[1].Bits());
  } else {
    match_->Tick(elapsed, lag, lastCommands_);
  }
  if (canvas) match_->Draw(*canvas);
  frameCues_.insert(frameCues_.end(), match_->Cues().begin(), match_->Cues().end());
  if (match_->Over()) Decided();
  return true;
}

void TMatchSession::SetPaused(bool paused) {
  if (!match_ || match_->Over()) return;
  for (const auto& seat : seats_)
    if (seat && !seat->Pausable()) return;
  paused_ = paused;
}

void TMatchSession::Decided() {
  const bool oneDown = match_->Player(0) && match_->Player(0)->Defeated;
  const bool twoDown = match_->Player(1) && match_->Player(1)->Defeated;
  if (oneDown != twoDown) ++tally_[oneDown ? 1 : 0];
  // Nobody acts once the result is in.
  for (TPlayerSprite* player : match_->FPlayers) player->Stopped = true;
}

}  // namespace bb
