#include "app/match_session.h"

#include "app/net_match.h"
#include "game/player.h"
#include "resources/map_file.h"

namespace bb {

TMatchSession::TMatchSession(TPictureCollection& images, const TBindings& bindings,
                             int32_t syncTestDepth)
    : images_(images), bindings_(bindings), syncTestDepth_(syncTestDepth) {}

TMatchSession::~TMatchSession() {
  closingNet_.reset();
  net_.reset();
  End();
}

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
  if (net_ && net_->Started()) return NetFrame(now, devices, canvas);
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

bool TMatchSession::NetFrame(uint32_t now, const TInput& devices, TSurface* canvas) {
  // This side's seat reads its input; the other side's comes through the driver.
  uint8_t command = 0;
  for (const auto& seat : seats_)
    if (seat) command |= seat->Command(devices, *match_).Bits();
  const int64_t before = net_->Peer().Session().Rollback().Tick();
  net_->Step(now, command, canvas);
  lastCommands_ = {};
  for (const TSoundCue& cue : net_->TakeCues()) frameCues_.push_back(cue);
  if (net_->Finished() && !netDecided_) {
    netDecided_ = true;
    Decided();
  }
  return net_->Peer().Session().Rollback().Tick() > before;
}

bool TMatchSession::ResultIn() const {
  if (net_ && net_->Started()) return net_->Finished();
  return match_ && match_->Over();
}

void TMatchSession::StartNet(const TNetMatchOptions& options, uint32_t now) {
  netDecided_ = false;
  net_->Start(*match_, options, now);
}

void TMatchSession::Connect(std::unique_ptr<TNetMatch> net) { net_ = std::move(net); }

void TMatchSession::DropNet() { closingNet_.reset(); }

void TMatchSession::CloseNet(uint32_t now) {
  if (!net_) return;
  net_->Close(now);
  closingNet_ = std::move(net_);
}

void TMatchSession::ServiceNet(uint32_t now) {
  if (closingNet_ && closingNet_->Closed(now)) closingNet_.reset();
}

void TMatchSession::SetPaused(bool paused) {
  if (!match_ || match_->Over() || net_) return;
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
